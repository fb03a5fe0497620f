/*
 * Turns the simulator's command line into a checked SimOptions, stopping at the first problem with
 * a message for the user. Syntax is checked first, then help, then each value in turn; the later
 * checks read fields that the earlier ones filled, so their order matters. An option that is not
 * given leaves the default from SimOptions or sets the field to the same value. The bind check and
 * the catalogue's port list are free functions that work without a parser.
 */
#include "SimOptions.h"

#include "catalogue/ProductInfo.h"

#include <QCommandLineParser>
#include <QNetworkInterface>

#include <algorithm>

namespace {

// Sorted without regard to case for the list shown in the error message; the lookup in
// ParseSimOptions does not depend on the order.
QStringList ProductNames() {
    QStringList names;
    for (const auto& product : BuildCatalogue())
        names << product->displayName;
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

// Keeps the order of the protocols, so the first entry is the product's first port. Protocols with
// ports 7000, 0, 7000 and 7001 give 7000 and 7001; a product with no positive port gives an empty
// list.
QList<quint16> CatalogueUdpPorts(const ProductInfo& product) {
    QList<quint16> ports;
    for (const auto& protocol : product.ProtocolsOf(Ethernet))
        if (protocol->productPort > 0 && !ports.contains(static_cast<quint16>(protocol->productPort)))
            ports << static_cast<quint16>(protocol->productPort);
    return ports;
}

// The reason is the rest of a sentence: the caller puts the option and the address in front of it.
QString CheckBindAddress(const QHostAddress& address, bool allowRemote) {
    if (address.isNull())
        return QStringLiteral("is not an IP address");
    if (!address.isLoopback() && !allowRemote)
        return QStringLiteral("is not a loopback address; add --allow-remote to answer other machines");
    if (address.isLoopback() || address == QHostAddress::AnyIPv4 || address == QHostAddress::Any)
        return {};
    if (!QNetworkInterface::allAddresses().contains(address))
        return QStringLiteral("is not an address of this machine");
    return {};
}

// Fills options as it goes, so after a false return they may be half set and must not be used.
// Pass a fresh SimOptions: ports are appended to the list already there.
bool ParseSimOptions(const QStringList& arguments, SimOptions& options, QString& error, bool& helpShown,
                     QString& helpText) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays one Vesk product on a pseudo-terminal and on UDP, so the terminal has something to talk to."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption product(QStringLiteral("product"),
                                     QStringLiteral("The product to play (its catalogue name)."),
                                     QStringLiteral("name"));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Make a symbolic link to the serial device at this path."),
                                  QStringLiteral("path"));
    const QCommandLineOption bind(QStringLiteral("bind"),
                                  QStringLiteral("Listen for UDP on this address (default 127.0.0.1)."),
                                  QStringLiteral("address"));
    const QCommandLineOption allowRemote(
        QStringLiteral("allow-remote"),
        QStringLiteral("Allow --bind to an address other machines can reach."));
    const QCommandLineOption udpPort(
        QStringLiteral("udp-port"),
        QStringLiteral("Listen on this UDP port instead of the product's (repeatable)."),
        QStringLiteral("port"));
    const QCommandLineOption noSerial(QStringLiteral("no-serial"),
                                      QStringLiteral("Do not create a serial device."));
    const QCommandLineOption noUdp(QStringLiteral("no-udp"), QStringLiteral("Do not listen on UDP."));
    const QCommandLineOption noMedia(QStringLiteral("no-media"),
                                     QStringLiteral("Behave as if the media card were missing (E11)."));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Print every request and reply with a time stamp."));
    const QCommandLineOption tcpPort(
        QStringLiteral("tcp-port"),
        QStringLiteral(
            "Also serve the serial device over raw TCP on 127.0.0.1 at this port (0 takes a free one)."),
        QStringLiteral("port"));
    const QCommandLineOption devices(
        QStringLiteral("devices"),
        QStringLiteral(
            "Play N products at once, one UDP port each, consecutive from the first --udp-port (or "
            "the product's first port), all on the --bind address; the serial device is the "
            "first one's."),
        QStringLiteral("N"));
    parser.addOptions(
        {help, product, link, bind, allowRemote, udpPort, noSerial, noUdp, noMedia, log, tcpPort, devices});

    // parse() takes the first entry for the program name and skips it, hence the added one. Unlike
    // process(), it reports errors to the caller instead of ending the program.
    if (!parser.parse(QStringList{QStringLiteral("VeskSim")} + arguments)) {
        error = parser.errorText();
        return false;
    }
    helpText = parser.helpText();
    helpShown = parser.isSet(help);
    // Returns before the required --product is checked, so --help works alone; options are then
    // still untouched.
    if (helpShown)
        return true;
    // Catches a name with a space left unquoted: in --product Foo Bar, the word Bar ends up here.
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first());
        return false;
    }
    options.product = parser.value(product);
    const QStringList names = ProductNames();
    // The match is exact, including case.
    if (!names.contains(options.product)) {
        error =
            (options.product.isEmpty() ? QStringLiteral("--product is required.")
                                       : QStringLiteral("no product named \"%1\".").arg(options.product)) +
            QStringLiteral(" Products: ") + names.join(QStringLiteral(", "));
        return false;
    }
    options.link = parser.value(link);
    options.allowRemote = parser.isSet(allowRemote);
    if (parser.isSet(bind)) {
        options.bind = QHostAddress(parser.value(bind));
        // Needs allowRemote already read, so the two options may come in either order on the
        // command line. Text that is no address becomes a null QHostAddress, which is refused
        // here.
        const QString reason = CheckBindAddress(options.bind, options.allowRemote);
        if (!reason.isEmpty()) {
            error = QStringLiteral("--bind %1 %2").arg(parser.value(bind), reason);
            return false;
        }
    }
    for (const QString& text : parser.values(udpPort)) {
        bool ok = false;
        const uint port = text.toUInt(&ok);
        // The range is checked before the cast to 16 bits, which would turn 70000 into 4464.
        if (!ok || port > 65535) {
            error =
                QStringLiteral("--udp-port %1 is not a port number (0-65535; 0 takes a free one)").arg(text);
            return false;
        }
        options.udpPorts << static_cast<quint16>(port);
    }
    if (parser.isSet(devices)) {
        bool ok = false;
        options.devices = parser.value(devices).toInt(&ok);
        if (!ok || options.devices < 1 || options.devices > kMaxSimDevices) {
            error = QStringLiteral("--devices %1 is not a number of devices (1-%2)")
                        .arg(parser.value(devices))
                        .arg(kMaxSimDevices);
            return false;
        }
        // The fallback of 1 only stands for "not 0": without --udp-port the list is empty and the
        // check passes. A single device may still take port 0.
        if (options.devices > 1 && options.udpPorts.value(0, 1) == 0) {
            error = QStringLiteral("--devices needs a first port other than 0: the ports are consecutive");
            return false;
        }
        if (options.devices > 1 && options.udpPorts.size() > 1) {
            error = QStringLiteral("--devices takes one --udp-port, the first of the consecutive ports");
            return false;
        }
    }
    options.serial = !parser.isSet(noSerial);
    if (parser.isSet(tcpPort)) {
        bool ok = false;
        const uint port = parser.value(tcpPort).toUInt(&ok);
        if (!ok || port > 65535) {
            error = QStringLiteral("--tcp-port %1 is not a port number (0-65535; 0 takes a free one)")
                        .arg(parser.value(tcpPort));
            return false;
        }
        // Relies on options.serial being set just above.
        if (!options.serial) {
            error = QStringLiteral("--tcp-port serves the serial device: it cannot go with --no-serial");
            return false;
        }
        // Stored as int because 0 is a valid request for a free port, and the default of -1 means
        // no TCP.
        options.tcpPort = int(port);
    }
    options.udp = !parser.isSet(noUdp);
    options.mediaPresent = !parser.isSet(noMedia);
    options.log = parser.isSet(log);
    return true;
}
