// Real runs of the program inside a private network namespace (unshare -n): there the product's
// default address 192.168.0.254 and the fixed ports 2638/2639 can be used and held without touching
// the machine's network or any other program.
#include "catalogue/ProductInfo.h"
#include "settings/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Binds UDP ports on an address, says "ready", then prints every datagram the first one receives.
const char* const kUdpHelper = R"(
import socket, sys
host = sys.argv[1]
sockets = []
for port in sys.argv[2:]:
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((host, int(port)))
    sockets.append(s)
print('ready', flush=True)
while True:
    data = sockets[0].recv(65536)
    print('RECEIVED ' + data.decode('latin-1').encode('unicode_escape').decode(), flush=True)
)";

// lo up with the product's default address; the helper bound first; then each run of the program
// ("$@"), its status printed; then what the helper heard is in $HEARD.
const char* const kScript = R"(
ip link set lo up && ip addr add 192.168.0.254/24 dev lo || exit 90
/usr/bin/python3 -c "$UDP_HELPER" $HELPER_HOST $HELPER_PORTS > "$HEARD" 2>&1 &
helper=$!
i=0
while ! grep -q ready "$HEARD"; do
    sleep 0.05; i=$((i+1)); [ $i -gt 200 ] && exit 91
done
run=0
while [ $run -lt "$RUNS" ]; do
    "$@"; echo "STATUS $?"; run=$((run+1))
done
sleep 0.5
kill $helper
wait $helper 2>/dev/null
exit 0
)";

struct NamespaceRun {
    QList<int> statuses; ///< one per run of the program
    QString err;         ///< the program's stderr, all runs
    QString heard;       ///< what the helper received, one "RECEIVED ..." line per datagram
};

class PrivateNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!PrivateNetworkPossible(&why))
            SKIP_OR_FAIL_ON_CI(why.toStdString());
    }

    /// Runs the program `runs` times inside one private network, with the helper bound to host:ports.
    NamespaceRun Run(const QStringList& arguments, const QString& host, const QStringList& ports,
                     int runs = 1) {
        QProcessEnvironment env = JobEnvironment(m_home.path(), settings);
        env.insert("UDP_HELPER", kUdpHelper);
        env.insert("HELPER_HOST", host);
        env.insert("HELPER_PORTS", ports.join(' '));
        env.insert("HEARD", m_home.filePath("heard"));
        env.insert("RUNS", QString::number(runs));
        QProcess shell;
        shell.setProcessEnvironment(env);
        shell.start("unshare", QStringList{"-n", "sh", "-c", kScript, "sh", QStringLiteral(VESKTERM_BINARY)} +
                                   arguments);
        NamespaceRun result;
        EXPECT_TRUE(shell.waitForStarted());
        if (!shell.waitForFinished(60000)) {
            shell.kill();
            shell.waitForFinished();
            ADD_FAILURE() << "the runs did not end";
            return result;
        }
        EXPECT_EQ(shell.exitCode(), 0) << "the namespace set-up failed";
        const QString out = QString::fromUtf8(shell.readAllStandardOutput());
        for (const QRegularExpressionMatch& m : QRegularExpression("STATUS (\\d+)").globalMatch(out))
            result.statuses.append(m.captured(1).toInt());
        result.err = QString::fromUtf8(shell.readAllStandardError());
        QFile heard(m_home.filePath("heard"));
        if (heard.open(QIODevice::ReadOnly))
            result.heard = QString::fromUtf8(heard.readAll());
        return result;
    }

    /// Sonnet, last used over Ethernet with the given protocol, to the product's default address.
    void StoreSonnetOnEthernet(const QString& protocol, int productPort, int localPort) {
        SettingsStore store(settings);
        store.BeginBatch();
        store.WriteDword("CheckUpdateOnLaunch", 0);
        store.WriteDword("Product", quint32(ProductPosition("Sonnet")));
        store.WriteDword("Connection", 1);
        store.WriteString("Protocol", protocol);
        store.WriteString("BaudRate", "9600");
        store.WriteString("ProductIPAddress", "192.168.0.254");
        store.WriteDword("ProductUDPPort", quint32(productPort));
        store.WriteDword("LocalUDPPort", quint32(localPort));
        ASSERT_TRUE(store.EndBatch());
    }

    QTemporaryDir m_home;
    const QString settings = FreshSettingsPath();
};

const QRegularExpression kTimeHeard("RECEIVED [0-2]\\d:[0-5]\\d:[0-5]\\dTI\\\\r\n");

// -Serial naming a port that does not open: nothing reaches a listener on the product's default
// address, whether the settings are new or last used over Ethernet to it; stderr names the port and
// the status is 3. Without the switch the same settings do reach the listener, so it was listening.
TEST_F(PrivateNetwork, SerialPortThatDoesNotOpenSendsNothingAnywhere) {
    const QString missing = QStringLiteral("/dev/veskterm-no-such-port");
    const QStringList sendTime = {"-SendPCTime", "-Exit"};
    struct Case {
        const char* what;
        bool storedOnEthernet;
        bool namePort;
    };
    const Case cases[] = {
        {"new settings", false, true},
        {"last used over Ethernet", true, true},
        {"last used over Ethernet, no switch", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(settings);
        if (c.storedOnEthernet)
            StoreSonnetOnEthernet("Pioneer", 2638, 2639);
        const QStringList arguments = c.namePort ? QStringList{"-Serial", missing} + sendTime : sendTime;
        const NamespaceRun run = Run(arguments, "192.168.0.254", {"2638"});
        ASSERT_EQ(run.statuses.size(), 1) << run.err.toStdString();
        if (c.namePort) {
            EXPECT_EQ(run.statuses[0], 3);
            EXPECT_TRUE(run.heard.trimmed() == "ready") << run.heard.toStdString();
            EXPECT_TRUE(run.err.contains("VeskTerm: -Serial " + missing + ": the port could not be opened ("))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("VeskTerm: Message not sent! Unable to open selected port!\n"))
                << run.err.toStdString();
        } else {
            EXPECT_EQ(run.statuses[0], 0) << run.err.toStdString();
            EXPECT_TRUE(kTimeHeard.match(run.heard).hasMatch()) << run.heard.toStdString();
        }
    }
}

// The start-up check binds the stored local port, not the usual 2639: with 2639 held by another
// socket and 2640 stored, Ethernet stays the connection over two starts. With 2640 held as well the
// run falls back to serial, but that fallback is not saved: the next start tries Ethernet again.
TEST_F(PrivateNetwork, StoredLocalPortDecidesEthernetAndAFallbackIsNotSaved) {
    struct Case {
        const char* what;
        QStringList held;
    };
    const Case cases[] = {
        {"2639 held", {"2639"}},
        {"2639 and the stored 2640 held", {"2639", "2640"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(settings);
        StoreSonnetOnEthernet("Pioneer(VeskNet)", 2639, 2640);
        const NamespaceRun run = Run({"-Exit"}, "0.0.0.0", c.held, 2);
        EXPECT_EQ(run.statuses, (QList<int>{0, 0})) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Failed to open UDP Port")) << run.err.toStdString();

        SettingsStore saved(settings);
        EXPECT_EQ(saved.ReadDword("Connection").value, 1u);
        EXPECT_EQ(saved.ReadString("Protocol"), QStringLiteral("Pioneer(VeskNet)"));
        EXPECT_EQ(saved.ReadDword("Product").value, quint32(ProductPosition("Sonnet")));
        EXPECT_EQ(saved.ReadDword("LocalUDPPort").value, 2640u);
    }
}

} // namespace
