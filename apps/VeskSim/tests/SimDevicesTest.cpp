// VeskSim --devices: several products in one process, one UDP port each, each with its own state.
#include "SimOptions.h"

#include <QNetworkDatagram>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The count must be a number of devices, and the consecutive ports need a first one.
TEST(SimDevices, OptionsAreChecked) {
    // Each refused case gives the full error text, so the wording is checked too. The limits are
    // tried from both sides: 0 and 4097 are outside 1-4096.
    const struct {
        QStringList arguments;
        const char* error; ///< empty: accepted
    } cases[] = {
        {{"--devices", "3", "--udp-port", "40000"}, ""},
        {{"--devices", "1", "--udp-port", "0"}, ""},
        {{"--devices", "0"}, "--devices 0 is not a number of devices (1-4096)"},
        {{"--devices", "many"}, "--devices many is not a number of devices (1-4096)"},
        {{"--devices", "4097"}, "--devices 4097 is not a number of devices (1-4096)"},
        {{"--devices", "2", "--udp-port", "0"},
         "--devices needs a first port other than 0: the ports are consecutive"},
        {{"--devices", "2", "--udp-port", "5000", "--udp-port", "6000"},
         "--devices takes one --udp-port, the first of the consecutive ports"},
    };
    for (const auto& c : cases) {
        // Fresh options for each case, so that nothing parsed earlier carries over.
        SimOptions options;
        QString error, help;
        bool helpShown = false;
        const bool ok = ParseSimOptions(QStringList{"--product", "Sarabande"} + c.arguments, options, error,
                                        helpShown, help);
        // An empty expected text means the arguments must be accepted, and then the error must
        // have stayed empty as well.
        EXPECT_EQ(ok, *c.error == '\0') << c.arguments.join(' ').toStdString();
        EXPECT_EQ(error.toStdString(), c.error);
        if (ok) {
            // In every case the count is the second argument, right after "--devices".
            EXPECT_EQ(options.devices, c.arguments[1].toInt());
        }
    }
}

// Three products on consecutive ports: each holds the time it was given and answers from its own port.
TEST(SimDevices, EachProductHasItsPortAndItsState) {
    QProcess sim;
    quint16 base = 0;
    QString output;
    // The three ports must be free together and the simulator cannot choose them itself, so other
    // bases are tried until one run gets as far as "Ready".
    for (int attempt = 0; attempt < 40 && base == 0; ++attempt) {
        // Gives 20000 to 49999, so the two ports after it are valid too. The process id keeps
        // parallel test runs apart: for id 1000 the first try is 43000 and the second 43991.
        const quint16 tried = quint16(20000 + (::getpid() * 173 + attempt * 991) % 30000);
        output.clear();
        sim.start(QStringLiteral(VESKSIM_BIN), {"--product", "Sarabande", "--devices", "3", "--udp-port",
                                                QString::number(tried), "--no-serial"});
        ASSERT_TRUE(sim.waitForStarted(5000));
        // Also ends when the simulator exits because a port is taken, as no more output can come
        // then.
        while (!output.contains("Ready\n") && sim.waitForReadyRead(5000))
            output += QString::fromLatin1(sim.readAllStandardOutput());
        if (output.contains("Ready\n"))
            base = tried;
        else
            sim.waitForFinished(2000);
    }
    ASSERT_NE(base, 0);
    EXPECT_TRUE(output.contains(QStringLiteral("UDP: 127.0.0.1:%1\nUDP: 127.0.0.1:%2\nUDP: 127.0.0.1:%3\n")
                                    .arg(base)
                                    .arg(base + 1)
                                    .arg(base + 2)))
        << output.toStdString();
    QUdpSocket terminal;
    ASSERT_TRUE(terminal.bind(QHostAddress::LocalHost, 0));
    // Returns a telling text instead of failing, so that the comparison at the call shows whether
    // the answer was missing or came from the wrong port.
    const auto ask = [&](int device, const QByteArray& request) {
        terminal.writeDatagram(request, QHostAddress::LocalHost, quint16(base + device));
        if (!QTest::qWaitFor([&] { return terminal.hasPendingDatagrams(); }, 3000))
            return QByteArray("(no answer)");
        const QNetworkDatagram answer = terminal.receiveDatagram();
        return answer.senderPort() == base + device ? answer.data() : QByteArray("(from another port)");
    };
    // All three times are set before the first is read back. If the devices shared their state,
    // each would answer 10:00:02, the last one set.
    for (int device = 0; device < 3; ++device)
        EXPECT_EQ(ask(device, "10:00:0" + QByteArray::number(device) + "TI\r"), "R\r");
    for (int device = 0; device < 3; ++device)
        EXPECT_EQ(ask(device, "TI\r"), "10:00:0" + QByteArray::number(device) + "\r");
    sim.terminate();
    sim.waitForFinished(5000);
}

} // namespace
