// The connection a command line names, run for real inside a private network namespace (unshare -n)
// where the product's default address 192.168.0.254 exists and is listened on: what each side received,
// the exit status and the stderr line, for named connections, switches missing their argument and an
// unknown product; and runs started side by side that name their own pty.
#include "app/VeskTermApp.h"
#include "catalogue/ProductInfo.h"
#include "settings/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/PtyPair.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Listens on UDP 2638 at the product's default address and at 127.0.0.1, says "ready", then prints
// each datagram with the address it was sent to.
const char* const kUdpHelper = R"(
import select, socket
sockets = {}
for host in ('192.168.0.254', '127.0.0.1'):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((host, 2638))
    sockets[s] = host
print('ready', flush=True)
while True:
    for s in select.select(list(sockets), [], [])[0]:
        data = s.recv(65536)
        print('AT ' + sockets[s] + ' ' + data.hex(), flush=True)
)";

// lo up with the product's default address, the helper bound, then the program ("$@") once.
const char* const kOneRun = R"(
ip link set lo up && ip addr add 192.168.0.254/24 dev lo || exit 90
/usr/bin/python3 -c "$UDP_HELPER" > "$HEARD" 2>&1 &
helper=$!
i=0
while ! grep -q ready "$HEARD"; do
    sleep 0.05; i=$((i+1)); [ $i -gt 200 ] && exit 91
done
"$@"
echo "STATUS $?"
sleep 0.3
kill $helper
wait $helper 2>/dev/null
exit 0
)";

// Six programs at once, each with its own pty ($PTY1..$PTY6) and settings file, for $ROUNDS rounds.
const char* const kSideBySide = R"(
ip link set lo up || exit 90
round=1
while [ $round -le "$ROUNDS" ]; do
    for i in 1 2 3 4 5 6; do
        eval "pty=\$PTY$i"
        VESKTERM_SETTINGS="$FOLDER/round$round-run$i.conf" "$BINARY" -Serial "$pty" -SendPCTime -Exit &
        eval "pid$i=$!"
    done
    for i in 1 2 3 4 5 6; do
        eval "wait \$pid$i"
        echo "STATUS $round $i $?"
    done
    echo "ROUND $round"
    # Each round's bytes are read before the next starts.
    while [ ! -e "$FOLDER/read$round" ]; do sleep 0.02; done
    round=$((round+1))
done
)";

/// What a run stored before it: last used on Ethernet to the default address, or on serial on the pty.
enum class Stored { Ethernet, Serial };

struct NamedCase {
    const char* name;
    Stored stored;
    QStringList arguments; ///< {pty} stands for the pty
    /// What each side received: the pty, and the datagrams sent to 127.0.0.1 and to 192.168.0.254.
    /// {time} and {date} stand for the clock's "HH:MM:SSTI\r" and "MM.DD.YYYYDA\r".
    QByteArray pty;
    QByteArray at127;
    QByteArray atDefault;
    int status;
    const char* stderrLine; ///< a whole line of stderr; empty: none but the no-display notice
};

void PrintTo(const NamedCase& c, std::ostream* os) {
    *os << c.name;
}

/// The bytes as a pattern: the clock's fields stand for any digits.
QRegularExpression Pattern(const QByteArray& bytes) {
    QString pattern = QRegularExpression::escape(QString::fromLatin1(bytes));
    pattern.replace(QLatin1String("\\{time\\}"), QLatin1String("[0-2]\\d:[0-5]\\d:[0-5]\\dTI\\r"))
        .replace(QLatin1String("\\{date\\}"), QLatin1String("[01]\\d\\.[0-3]\\d\\.\\d{4}DA\\r"));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

class NamedConnection : public ::testing::TestWithParam<NamedCase> {
protected:
    void SetUp() override {
        QString why;
        if (!PrivateNetworkPossible(&why))
            SKIP_OR_FAIL_ON_CI(why.toStdString());
    }
};

// A named connection is in place before anything on the line is sent, and is the only one used; a
// second one takes over for the sends after it. A switch without its argument or an unknown product is
// a command-line error: stderr says so, the status is 2, and nothing goes anywhere.
TEST_P(NamedConnection, SendsOnlyWhereTheLineSaysOrNothing) {
    const NamedCase& c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir home;
    const QString settings = FreshSettingsPath();
    {
        SettingsStore store(settings);
        store.BeginBatch();
        store.WriteDword("CheckUpdateOnLaunch", 0);
        store.WriteDword("Product", quint32(ProductPosition("Sonnet")));
        store.WriteDword("Connection", c.stored == Stored::Ethernet ? 1 : 0);
        store.WriteString("Protocol", "Pioneer");
        store.WriteString("ComPort", pty.SlavePath());
        store.WriteString("BaudRate", "9600");
        store.WriteString("ProductIPAddress", "192.168.0.254");
        store.WriteDword("ProductUDPPort", 2638);
        store.WriteDword("LocalUDPPort", 0);
        ASSERT_TRUE(store.EndBatch());
    }
    QStringList arguments;
    for (const QString& a : c.arguments)
        arguments << (a == "{pty}" ? pty.SlavePath() : a);

    QProcessEnvironment env = JobEnvironment(home.path(), settings);
    env.insert("UDP_HELPER", kUdpHelper);
    env.insert("HEARD", home.filePath("heard"));
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.start("unshare",
                QStringList{"-n", "sh", "-c", kOneRun, "sh", QStringLiteral(VESKTERM_BINARY)} + arguments);
    ASSERT_TRUE(shell.waitForStarted());
    const bool ended = shell.waitForFinished(60000);
    if (!ended)
        shell.kill();
    ASSERT_TRUE(ended) << "the run did not end";
    ASSERT_EQ(shell.exitCode(), 0) << "the namespace set-up failed";
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    const QRegularExpressionMatch status =
        QRegularExpression("STATUS (\\d+)").match(QString::fromUtf8(shell.readAllStandardOutput()));
    ASSERT_TRUE(status.hasMatch());

    // The program has ended: what it wrote to the pty is there already.
    const QByteArray onThePty = pty.Drain(100);
    QFile heardFile(home.filePath("heard"));
    ASSERT_TRUE(heardFile.open(QIODevice::ReadOnly));
    QByteArray at127, atDefault;
    for (const QByteArray& line : heardFile.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == "AT")
            (parts[1] == "127.0.0.1" ? at127 : atDefault) += QByteArray::fromHex(parts[2]);
    }

    EXPECT_EQ(status.captured(1).toInt(), c.status) << err.toStdString();
    EXPECT_TRUE(Pattern(c.pty).match(QString::fromLatin1(onThePty)).hasMatch())
        << "the pty received \"" << onThePty.toStdString() << "\"";
    EXPECT_TRUE(Pattern(c.at127).match(QString::fromLatin1(at127)).hasMatch())
        << "127.0.0.1 received \"" << at127.toStdString() << "\"";
    EXPECT_TRUE(Pattern(c.atDefault).match(QString::fromLatin1(atDefault)).hasMatch())
        << "192.168.0.254 received \"" << atDefault.toStdString() << "\"";
    // The program's own lines, but for the notices of a run without a display.
    QStringList lines = err.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^VeskTerm: "));
    lines.removeAll("VeskTerm: no display could be opened; running without a window.");
    lines.removeAll("VeskTerm: no display: ending once the switches have run, as with -Exit.");
    const QString expected =
        *c.stderrLine ? QStringLiteral("VeskTerm: ") + QString::fromUtf8(c.stderrLine) : QString();
    EXPECT_EQ(lines.join('\n').toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NamedConnection,
    ::testing::Values(
        NamedCase{"SerialNamedAfterTheSendWithEthernetStored",
                  Stored::Ethernet,
                  {"-SendPCTime", "-Serial", "{pty}", "-Exit"},
                  "{time}",
                  "",
                  "",
                  CVeskTermApp::kExitEverythingSent,
                  ""},
        NamedCase{"EthernetNamedAfterTheSendWithSerialStored",
                  Stored::Serial,
                  {"-SendPCTime", "-Ethernet", "127.0.0.1", "-Exit"},
                  "",
                  "{time}",
                  "",
                  CVeskTermApp::kExitEverythingSent,
                  ""},
        NamedCase{"TwoNamedEachForTheSendsAfterIt",
                  Stored::Ethernet,
                  {"-SendPCTime", "-Serial", "{pty}", "-SendPCDate", "-Ethernet", "127.0.0.1", "-SendPCTime",
                   "-Exit"},
                  "{time}{date}",
                  "{time}",
                  "",
                  CVeskTermApp::kExitEverythingSent,
                  ""},
        NamedCase{"SerialWithoutItsPort",
                  Stored::Serial,
                  {"-Send", "\"?V\" h0D", "-Expect", "VeskSim", "-Serial"},
                  "",
                  "",
                  "",
                  CVeskTermApp::kExitCommandLineError,
                  "Command Line Error: command line: argument 5: -Serial needs a port name"},
        NamedCase{"EthernetWithoutItsAddress",
                  Stored::Serial,
                  {"-SendPCTime", "-Ethernet"},
                  "",
                  "",
                  "",
                  CVeskTermApp::kExitCommandLineError,
                  "Command Line Error: command line: argument 2: -Ethernet needs a dotted IPv4 address"},
        NamedCase{"ProductWithoutItsName",
                  Stored::Ethernet,
                  {"-Serial", "{pty}", "-SendPCTime", "-Product"},
                  "",
                  "",
                  "",
                  CVeskTermApp::kExitCommandLineError,
                  "Command Line Error: command line: argument 4: -Product needs a product name"},
        NamedCase{"UnknownProduct",
                  Stored::Ethernet,
                  {"-Product", "Lantrn HD", "-Serial", "{pty}", "-SendPCTime", "-Exit"},
                  "",
                  "",
                  "",
                  CVeskTermApp::kExitCommandLineError,
                  "Command Line Error: command line: argument 2: -Product Lantrn HD: no product is called "
                  "\"Lantrn HD\" (VeskTerm --list-products lists them)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Six scheduled jobs in the same minute, each naming its own pty, with no settings file (so no local
// UDP port stored): a named serial connection needs no UDP port, so none can take it from another,
// and every run exits 0 with the time delivered, five rounds out of five.
TEST(SideBySideRuns, EachNamingItsPtyAllExitZeroWithTheTimeDelivered) {
    QString why;
    if (!PrivateNetworkPossible(&why))
        SKIP_OR_FAIL_ON_CI(why.toStdString());
    constexpr int kRuns = 6;
    constexpr int kRounds = 5;
    std::array<std::unique_ptr<PtyPair>, kRuns> ptys;
    QTemporaryDir folder;
    QProcessEnvironment env = JobEnvironment(folder.path(), folder.filePath("unused.conf"));
    for (int i = 0; i < kRuns; ++i) {
        ptys[i] = std::make_unique<PtyPair>();
        ASSERT_TRUE(ptys[i]->IsValid());
        env.insert(QStringLiteral("PTY%1").arg(i + 1), ptys[i]->SlavePath());
    }
    env.insert("FOLDER", folder.path());
    env.insert("BINARY", QStringLiteral(VESKTERM_BINARY));
    env.insert("ROUNDS", QString::number(kRounds));
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.start("unshare", {"-n", "sh", "-c", kSideBySide});
    ASSERT_TRUE(shell.waitForStarted());
    QString out;
    const QRegularExpression time("^[0-2]\\d:[0-5]\\d:[0-5]\\dTI\r$");
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(QStringLiteral("round %1").arg(round).toStdString());
        const QString ended = QStringLiteral("ROUND %1\n").arg(round);
        while (!out.contains(ended) && shell.state() == QProcess::Running && shell.waitForReadyRead(60000))
            out += QString::fromUtf8(shell.readAllStandardOutput());
        ASSERT_TRUE(out.contains(ended)) << "the round did not end: " << out.toStdString();
        for (int i = 0; i < kRuns; ++i) {
            EXPECT_TRUE(out.contains(QStringLiteral("STATUS %1 %2 0\n").arg(round).arg(i + 1)))
                << "run " << i + 1 << ": " << out.toStdString();
            const QByteArray wire = ptys[i]->Drain(50);
            EXPECT_TRUE(time.match(QString::fromLatin1(wire)).hasMatch())
                << "run " << i + 1 << " put \"" << wire.toStdString() << "\" on its pty";
        }
        QFile read(folder.filePath(QStringLiteral("read%1").arg(round)));
        ASSERT_TRUE(read.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0);
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    EXPECT_FALSE(err.contains("Failed to open UDP Port")) << err.toStdString();
    EXPECT_FALSE(err.contains("Message not sent")) << err.toStdString();
}

} // namespace
