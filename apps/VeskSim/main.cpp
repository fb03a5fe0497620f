// VeskSim: plays one catalogue product for the terminal, over a pseudo-terminal and loopback UDP.
#include "SimOptions.h"
#include "SimProduct.h"
#include "SimServer.h"
#include "SimTcpBridge.h"
#include "catalogue/ProductInfo.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A connected socket pair: the signal handler writes to [1] and the event loop watches [0].
int g_signalPipe[2] = {-1, -1};

// Only passes the signal on: write may be called in a signal handler, whereas quitting the
// application may not. The result is dropped because nothing could be done about it here.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    SimOptions options;
    QString error;
    QString helpText;
    bool helpShown = false;
    // Exit code 2 stands for arguments that were refused, 1 further down for a pty or port that
    // could not be opened.
    if (!ParseSimOptions(app.arguments().mid(1), options, error, helpShown, helpText)) {
        err << "VeskSim: " << error << Qt::endl;
        return 2;
    }
    if (helpShown) {
        out << helpText << Qt::flush;
        return 0;
    }

    std::unique_ptr<ProductInfo> productInfo;
    // Moves the chosen entry out of the temporary catalogue, and the others are freed when the
    // loop ends. The dereference after it needs options.product to be the exact display name of an
    // entry.
    for (auto& product : BuildCatalogue())
        if (product->displayName == options.product)
            productInfo = std::move(product);
    SimProduct product(*productInfo);
    product.SetMediaPresent(options.mediaPresent);
    SimServer server(product, out, options.log);
    // The further products of --devices: each its own state and its own port.
    std::vector<std::unique_ptr<SimProduct>> moreProducts;
    // Declared after the products, so the servers, which hold references to them, are destroyed
    // first.
    std::vector<std::unique_ptr<SimServer>> moreServers;
    // Starts at 1 because the first device is the server above: --devices 3 adds two here.
    for (int i = 1; i < options.devices; ++i) {
        moreProducts.push_back(std::make_unique<SimProduct>(*productInfo));
        moreProducts.back()->SetMediaPresent(options.mediaPresent);
        moreServers.push_back(std::make_unique<SimServer>(*moreProducts.back(), out, options.log));
    }

    out << "VeskSim playing " << options.product << Qt::endl;
    if (options.serial) {
        if (!server.OpenSerial(options.link, &error)) {
            err << "VeskSim: " << error << Qt::endl;
            return 1;
        }
        out << "Serial: " << server.SerialPath() << Qt::endl;
        if (!options.link.isEmpty())
            out << "Serial link: " << options.link << Qt::endl;
    }
    SimTcpBridge tcp;
    // A negative port means that no bridge was asked for, while 0 takes a free port. The bridge
    // opens the pty by its path, so OpenSerial has to come before.
    if (options.tcpPort >= 0) {
        const quint16 port = tcp.Listen(server.SerialPath(), quint16(options.tcpPort), &error);
        if (port == 0) {
            err << "VeskSim: " << error << Qt::endl;
            return 1;
        }
        out << "TCP: 127.0.0.1:" << port << Qt::endl;
    }
    if (options.udp) {
        const QList<quint16> ports =
            options.udpPorts.isEmpty() ? CatalogueUdpPorts(*productInfo) : options.udpPorts;
        if (ports.isEmpty())
            out << "UDP: none (" << options.product << " has no Ethernet protocol)" << Qt::endl;
        for (quint16 port : ports) {
            const quint16 bound = server.OpenUdp(options.bind, port, &error);
            if (bound == 0) {
                err << "VeskSim: " << error << Qt::endl;
                return 1;
            }
            out << "UDP: " << options.bind.toString() << ':' << bound << Qt::endl;
            if (options.devices > 1) {
                server.SetLabel(QStringLiteral("[%1]").arg(bound));
                break; // one port each
            }
        }
        for (size_t i = 0; i < moreServers.size() && !ports.isEmpty(); ++i) {
            // Computed as int so that a port past 65535 is seen instead of wrapping round. With
            // first port 40000, i = 0 is device 2 on port 40001.
            const int port = int(ports.front()) + int(i) + 1;
            const quint16 bound =
                port > 65535 ? 0 : moreServers[i]->OpenUdp(options.bind, quint16(port), &error);
            if (bound == 0) {
                err << "VeskSim: device " << i + 2 << ": "
                    << (port > 65535 ? QStringLiteral("port %1 is beyond 65535").arg(port) : error)
                    << Qt::endl;
                return 1;
            }
            moreServers[i]->SetLabel(QStringLiteral("[%1]").arg(bound));
            out << "UDP: " << options.bind.toString() << ':' << bound << Qt::endl;
        }
    }
    // Printed last and flushed: a program that started the simulator can wait for this line and
    // then find all paths and ports above it.
    out << "Ready" << Qt::endl;

    // SIGINT/SIGTERM end the event loop, so the link is removed on the way out.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
        // One activation ends the loop, so the byte is not read.
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        // Installed only once the pair exists; if it could not be made, the signals keep their
        // default effect.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        std::signal(SIGHUP, OnSignal);
    }
    return app.exec();
}
