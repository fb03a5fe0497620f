// A site over real channels: products played by VeskSim on loopback UDP, a serial device on a pty.
#include "site/Site.h"

#include "session/LogText.h"
#include "support/FixedClock.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

/// VeskSim playing several products on consecutive loopback ports, logging what each received.
class SimSite {
public:
    /// Tries first ports until devices consecutive ones are free (or given, for a restart).
    explicit SimSite(int devices, const QString& product = QStringLiteral("Sarabande"), quint16 base = 0)
        : m_devices(devices), m_product(product) {
        for (int attempt = 0; attempt < 40 && m_base == 0; ++attempt) {
            const quint16 tried =
                base != 0 ? base : quint16(20000 + (::getpid() * 131 + attempt * 997) % 30000);
            if (Start(tried))
                m_base = tried;
            else if (base != 0)
                QTest::qWait(100);
        }
    }
    ~SimSite() { Stop(); }
    void Stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    bool IsRunning() const { return m_base != 0 && m_process.state() == QProcess::Running; }
    quint16 Port(int device) const { return quint16(m_base + device); }
    /// What the product on that port received, one request a line, as VeskSim prints it ("?V<0D>").
    QStringList Requests(int device) {
        m_output += QString::fromLatin1(m_process.readAllStandardOutput());
        QStringList requests;
        const QRegularExpression line(QStringLiteral("\\[%1\\] \\S+ <- (.*)\n").arg(Port(device)));
        for (auto it = line.globalMatch(m_output); it.hasNext();)
            requests << it.next().captured(1);
        return requests;
    }

private:
    bool Start(quint16 base) {
        m_output.clear();
        m_process.start(QStringLiteral(VESKSIM_BINARY),
                        {"--product", m_product, "--no-serial", "--devices", QString::number(m_devices),
                         "--udp-port", QString::number(base), "--log"});
        if (!m_process.waitForStarted(5000))
            return false;
        while (!m_output.contains(QLatin1String("Ready\n")) && m_process.state() == QProcess::Running &&
               m_process.waitForReadyRead(5000))
            m_output += QString::fromLatin1(m_process.readAllStandardOutput());
        if (m_output.contains(QLatin1String("Ready\n")))
            return true;
        m_process.waitForFinished(2000);
        return false;
    }

    int m_devices;
    QString m_product;
    quint16 m_base = 0;
    QProcess m_process;
    QString m_output;
};

SiteDeviceEntry UdpDevice(const QString& name, quint16 port,
                          const QString& product = QStringLiteral("Sarabande")) {
    SiteDeviceEntry entry;
    entry.name = name;
    entry.product = product;
    entry.kind = Ethernet;
    entry.ethernet = QStringLiteral("127.0.0.1");
    entry.udpPort = port;
    return entry;
}

SiteDeviceEntry SerialDevice(const QString& name, const QString& port, std::optional<int> unit = {}) {
    SiteDeviceEntry entry;
    entry.name = name;
    entry.product = QStringLiteral("Gigue");
    entry.kind = Serial;
    entry.serial = port;
    entry.unit = unit;
    return entry;
}

std::unique_ptr<PcClockInfo> StoppedClock() {
    return std::make_unique<PcClockInfo>(
        FixedClock::At(QTimeZone("UTC"), QDate(2011, 7, 3), QTime(14, 5, 9)));
}

QString Text(const LogDocument& log) {
    return log.Text();
}

class SiteTest : public ::testing::Test {
protected:
    ScriptedPrompter prompter;
};

// Opening a site file from somebody else reads it and opens its connections: not one byte goes to
// any device, over UDP or serial, until someone sends.
TEST_F(SiteTest, OpeningASiteSendsNothing) {
    SimSite sims(2);
    ASSERT_TRUE(sims.IsRunning());
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    SiteDescription description;
    description.devices = {UdpDevice("Lobby video", sims.Port(0)), UdpDevice("Foyer sign", sims.Port(1)),
                           SerialDevice("Booth player", pty.SlavePath())};
    QTemporaryDir dir;
    const QString path = dir.filePath("show.vesksite");
    ASSERT_FALSE(SiteFile::Save(path, description));

    Site site(prompter);
    const SiteFileRead read = site.Load(path);
    ASSERT_FALSE(read.error);
    ASSERT_EQ(site.DeviceCount(), 3);
    QList<int> changed; // the Devices list hears of each device's new state
    QObject::connect(&site, &Site::DeviceChanged, [&](int index) { changed << index; });
    site.OpenConnections(0);
    EXPECT_EQ(changed, (QList<int>{0, 1, 2}));
    EXPECT_NE(site.LocalUdpPort(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(site.Device(i).GetState(), SiteDevice::State::Open) << i;
    EXPECT_TRUE(pty.Silence().isEmpty());
    EXPECT_TRUE(sims.Requests(0).isEmpty());
    EXPECT_TRUE(sims.Requests(1).isEmpty());
    EXPECT_FALSE(site.Watching());
    EXPECT_EQ(site.Description(), description);
    EXPECT_EQ(site.Device(1).StatusLines(),
              (QStringList{"Protocol:\t Pioneer", "Product IP:\t 127.0.0.1",
                           QStringLiteral("Product Port:\t %1").arg(sims.Port(1)),
                           QStringLiteral("Local Port:\t %1").arg(site.LocalUdpPort())}));
    EXPECT_EQ(site.Device(2).StatusLines().value(2), "Settings:\t 9600-8-N-1");
}

// Group Send and Set Clock go to exactly the devices selected, byte for byte, each entry in its own log
// and labelled in the All devices log; an unreachable one is named in the summary and the others still
// get theirs. The replies come back to the device they came from.
TEST_F(SiteTest, GroupCommandsReachExactlyTheSelectedDevices) {
    SimSite sims(2);
    ASSERT_TRUE(sims.IsRunning());
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    Site site(prompter, StoppedClock());
    SiteDescription description;
    description.devices = {UdpDevice("Lobby video", sims.Port(0)), UdpDevice("Foyer sign", sims.Port(1)),
                           SerialDevice("Booth player", pty.SlavePath()),
                           SerialDevice("Gone", QStringLiteral("/dev/no-such-port-for-the-site-test"))};
    ASSERT_TRUE(site.SetDescription(description).empty());
    site.OpenConnections(0);
    EXPECT_EQ(site.Device(3).GetState(), SiteDevice::State::Failed);
    SiteDevice& lobby = site.Device(0);
    SiteDevice& foyer = site.Device(1);
    SiteDevice& booth = site.Device(2);

    site.SetSelection({&lobby, &booth});
    const GroupOutcome sent = site.SendCustomStringToSelected(QStringLiteral("\"?V\" h0D"));
    EXPECT_EQ(sent.summary, "Send: 2 of 2 devices");
    EXPECT_EQ(pty.Read(3), "?V\r");
    pty.Write("Booth 1.0\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(lobby.LogDoc()).contains("VeskSim"); }, 3000))
        << Text(lobby.LogDoc()).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(booth.LogDoc()).contains("Booth 1.0"); }, 3000));
    EXPECT_EQ(sims.Requests(0), QStringList{"?V<0D>"});
    EXPECT_TRUE(sims.Requests(1).isEmpty());
    EXPECT_TRUE(Text(foyer.LogDoc()).isEmpty());
    EXPECT_FALSE(Text(booth.LogDoc()).contains("VeskSim"));

    site.SetSelection({&foyer, &booth, &site.Device(3)});
    const GroupOutcome clock = site.SetClockOnSelected();
    EXPECT_EQ(clock.reached, 2);
    EXPECT_EQ(clock.summary.toStdString(),
              "Set clock: 2 of 3 devices; Gone: Message not sent! Unable to open selected port!");
    EXPECT_EQ(pty.Read(24), "14:05:09TI\r07.03.2011DA\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sims.Requests(1).size() == 2; }, 3000));
    EXPECT_EQ(sims.Requests(1), (QStringList{"14:05:09TI<0D>", "07.03.2011DA<0D>"}));
    EXPECT_EQ(sims.Requests(0), QStringList{"?V<0D>"});
    EXPECT_TRUE(Text(foyer.LogDoc()).contains("Sent (127.0.0.1):  14:05:09TI"))
        << Text(foyer.LogDoc()).toStdString();

    // Every line of the All devices log is a device's (labelled) or the site's own summary.
    QTest::qWait(200);
    const QStringList lines = Text(site.AllDevicesLog()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith("Lobby video: ") || line.startsWith("Foyer sign: ") ||
                    line.startsWith("Booth player: ") || line.startsWith("Gone: ") ||
                    line.startsWith("Send: ") || line.startsWith("Set clock: "))
            << line.toStdString();
    // A page's button goes to every selected device of the page's product, and to no other.
    site.SetSelection({&lobby, &foyer, &booth});
    CommandTarget& sarabandePages = site.PageTarget(lobby.Product());
    EXPECT_EQ(sarabandePages.CurrentProtocol(), lobby.CurrentProtocol());
    sarabandePages.SendCommand("PL", true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sims.Requests(0).size() == 2 && sims.Requests(1).size() == 3; }, 3000));
    EXPECT_EQ(sims.Requests(0).last(), "PL<0D>");
    EXPECT_EQ(sims.Requests(1).last(), "PL<0D>");
    EXPECT_TRUE(pty.Silence().isEmpty());
    EXPECT_EQ(site.Selection().size(), 3u);
    EXPECT_TRUE(Text(site.AllDevicesLog()).contains("Send: 2 of 2 devices\r\n"));
    EXPECT_TRUE(lines.contains("Booth player: Received (" + pty.SlavePath() + "): Booth 1.0<0D>") ||
                lines.contains("Booth player: Received (" + pty.SlavePath() + "): Booth 1.0"))
        << Text(site.AllDevicesLog()).toStdString();
}

// Two units on one line share its channel: each message carries its unit address, and a reply goes to
// the device last sent to.
TEST_F(SiteTest, UnitsOnOneLineShareItAndRepliesGoToTheLastSentTo) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    Site site(prompter);
    SiteDescription description;
    description.devices = {SerialDevice("Unit one", pty.SlavePath(), 1),
                           SerialDevice("Unit two", pty.SlavePath(), 2)};
    ASSERT_TRUE(site.SetDescription(description).empty());
    site.OpenConnections(0);
    SiteDevice& one = site.Device(0);
    SiteDevice& two = site.Device(1);
    ASSERT_EQ(one.GetState(), SiteDevice::State::Open);
    ASSERT_EQ(two.GetState(), SiteDevice::State::Open);

    one.SendCommand("?V", true);
    EXPECT_EQ(pty.Read(5), "1@?V\r");
    pty.Write("first\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(one.LogDoc()).contains("first"); }, 3000));
    two.SendCommand("?V", true);
    EXPECT_EQ(pty.Read(5), "2@?V\r");
    pty.Write("second\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(two.LogDoc()).contains("second"); }, 3000));
    EXPECT_FALSE(Text(one.LogDoc()).contains("second"));
    EXPECT_FALSE(Text(two.LogDoc()).contains("first"));
}

// The watch asks the units of one line in turn, so each answer is the asked unit's: a unit that
// answers stays open, a silent one beside it is marked not answering.
TEST_F(SiteTest, WatchAsksTheUnitsOfALineInTurn) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    Site site(prompter);
    SiteDescription description;
    description.options.watchSeconds = 1;
    description.devices = {SerialDevice("Unit one", pty.SlavePath(), 1),
                           SerialDevice("Unit two", pty.SlavePath(), 2)};
    ASSERT_TRUE(site.SetDescription(description).empty());
    site.OpenConnections(0);
    QStringList stateLines;
    QObject::connect(&site, &Site::StateLine, [&](SiteDevice*, const QString& line) { stateLines << line; });
    site.SetWatching(true);
    // Unit one answers each of its queries at once; unit two never does.
    QByteArray heard;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            heard += pty.Drain(10);
            for (qsizetype at; (at = heard.indexOf("1@?V\r")) >= 0;) {
                heard.remove(0, at + 5);
                pty.Write("Unit one 1.0\r");
            }
            return !stateLines.isEmpty();
        },
        6000));
    QTest::qWait(1200);
    ASSERT_EQ(stateLines.size(), 1) << stateLines.join('\n').toStdString();
    EXPECT_TRUE(stateLines[0].endsWith(" Unit two: not answering")) << stateLines[0].toStdString();
    EXPECT_EQ(site.Device(0).GetState(), SiteDevice::State::Open);
    EXPECT_TRUE(Text(site.Device(0).LogDoc()).isEmpty()) << Text(site.Device(0).LogDoc()).toStdString();
}

// Units behind one address and port (a gateway to a bus): each message carries its unit address, and a
// reply goes to the unit sent to last.
TEST_F(SiteTest, UnitsBehindOneAddressGetTheRepliesToTheirOwnSends) {
    QUdpSocket gateway;
    ASSERT_TRUE(gateway.bind(QHostAddress::LocalHost, 0));
    Site site(prompter);
    SiteDescription description;
    SiteDeviceEntry one = UdpDevice("Unit one", gateway.localPort());
    one.unit = 1;
    SiteDeviceEntry two = UdpDevice("Unit two", gateway.localPort());
    two.unit = 2;
    description.devices = {one, two};
    ASSERT_TRUE(site.SetDescription(description).empty());
    site.OpenConnections(0);
    for (int unit : {2, 1}) {
        SiteDevice& device = site.Device(unit - 1);
        device.SendCommand("?V", true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.hasPendingDatagrams(); }, 3000));
        const QNetworkDatagram request = gateway.receiveDatagram();
        EXPECT_EQ(request.data(), QByteArray::number(unit) + "@?V\r");
        gateway.writeDatagram("answer " + QByteArray::number(unit), request.senderAddress(),
                              quint16(request.senderPort()));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Text(device.LogDoc()).contains("answer " + QString::number(unit)); }, 3000));
    }
    EXPECT_FALSE(Text(site.Device(0).LogDoc()).contains("answer 2"));
    EXPECT_FALSE(Text(site.Device(1).LogDoc()).contains("answer 1"));
}

// A datagram from an address and port no device has goes to the All devices log as an unknown sender,
// and to no device's log.
TEST_F(SiteTest, DatagramFromAnUnknownSenderGoesToTheAllDevicesLog) {
    SimSite sims(1);
    ASSERT_TRUE(sims.IsRunning());
    Site site(prompter);
    SiteDescription description;
    description.devices = {UdpDevice("Lobby video", sims.Port(0))};
    ASSERT_TRUE(site.SetDescription(description).empty());
    site.OpenConnections(0);
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress::LocalHost, 0));
    stranger.writeDatagram("hello", QHostAddress::LocalHost, site.LocalUdpPort());
    const QString expected = QStringLiteral("Unknown sender 127.0.0.1:%1: Received (127.0.0.1): hello\r\n")
                                 .arg(stranger.localPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(site.AllDevicesLog()).contains(expected); }, 3000))
        << Text(site.AllDevicesLog()).toStdString();
    EXPECT_TRUE(Text(site.Device(0).LogDoc()).isEmpty());
}

// A serial reply left open (no line end yet) is ended in the All devices log by the next device's entry;
// when the serial device is sent to again, its own log closes that line, and the All devices log shows
// no empty labelled line for it. The same for a reply that ends in a line break of its own (ASCII mode).
TEST_F(SiteTest, TheAllDevicesLogHasNoEmptyLabelledLines) {
    SimSite sims(1);
    ASSERT_TRUE(sims.IsRunning());
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    Site site(prompter);
    SiteDescription description;
    description.devices = {UdpDevice("Lobby video", sims.Port(0)),
                           SerialDevice("Booth player", pty.SlavePath())};
    ASSERT_TRUE(site.SetDescription(description).empty());
    for (const int mode : {int(LogMixed), int(LogAscii)}) {
        LogSettings log;
        log.logMode = mode;
        site.ApplyLogSettings(log);
        SiteDevice& lobby = site.Device(0);
        SiteDevice& booth = site.Device(1);
        site.OpenConnections(0);
        booth.SendCustomString(QStringLiteral("\"?V\" h0D"));
        EXPECT_EQ(pty.Read(3), "?V\r");
        pty.Write(mode == LogAscii ? "Booth 1.0\r" : "Booth 1.0");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Text(booth.LogDoc()).contains("Booth 1.0"); }, 3000));
        lobby.SendCustomString(QStringLiteral("\"?V\" h0D"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Text(lobby.LogDoc()).contains("VeskSim"); }, 3000));
        booth.SendCustomString(QStringLiteral("\"?S\" h0D"));
        EXPECT_EQ(pty.Read(3), "?S\r");
        const QString all = Text(site.AllDevicesLog());
        EXPECT_FALSE(
            all.contains(QRegularExpression(QStringLiteral("(^|[\r\n])Booth player: (\r\n|\r|\n|$)"))))
            << "mode " << mode << ":\n"
            << all.toStdString();
        EXPECT_TRUE(
            all.contains(QStringLiteral("Booth player: Received (%1): Booth 1.0").arg(pty.SlavePath())))
            << all.toStdString();
        site.AllDevicesLog().Clear();
    }
}

// The watch asks every period, unlogged; a simulator stopped is marked not answering, and started again
// answering: exactly two state lines, in the device's log and the All devices log alike.
TEST_F(SiteTest, WatchMarksAStoppedSimulatorAndItsReturnWithTwoLines) {
    auto sims = std::make_unique<SimSite>(1);
    ASSERT_TRUE(sims->IsRunning());
    const quint16 port = sims->Port(0);
    Site site(prompter);
    SiteDescription description;
    description.options.watchSeconds = 1;
    description.devices = {UdpDevice("Lobby video", port)};
    ASSERT_TRUE(site.SetDescription(description).empty());
    site.OpenConnections(0);
    QStringList stateLines;
    QObject::connect(&site, &Site::StateLine, [&](SiteDevice*, const QString& line) { stateLines << line; });
    site.SetWatching(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return site.WatchAnswers() >= 2; }, 5000));
    EXPECT_TRUE(stateLines.isEmpty());

    sims->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stateLines.isEmpty(); }, 5000));
    EXPECT_EQ(site.Device(0).GetState(), SiteDevice::State::NotAnswering);
    sims = std::make_unique<SimSite>(1, QStringLiteral("Sarabande"), port);
    ASSERT_TRUE(sims->IsRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stateLines.size() >= 2; }, 5000));
    QTest::qWait(1500);
    ASSERT_EQ(stateLines.size(), 2) << stateLines.join('\n').toStdString();
    EXPECT_TRUE(stateLines[0].endsWith(" Lobby video: not answering")) << stateLines[0].toStdString();
    EXPECT_TRUE(stateLines[1].endsWith(" Lobby video: open")) << stateLines[1].toStdString();
    EXPECT_EQ(site.Device(0).GetState(), SiteDevice::State::Open);

    // The queries and answers are counted, not logged: the log holds the two state lines only.
    const QStringList logged =
        Text(site.Device(0).LogDoc()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(logged.size(), 2) << Text(site.Device(0).LogDoc()).toStdString();
    EXPECT_TRUE(logged[0].endsWith("] State: not answering (no answer to 2 version queries)"));
    EXPECT_TRUE(logged[1].endsWith("] State: open (answering again)"));
    EXPECT_EQ(Text(site.AllDevicesLog()).count(QStringLiteral("Lobby video: [")), 2);
    EXPECT_GE(site.Device(0).WatchQueries(), 4u);
    EXPECT_GE(site.Device(0).WatchAnswers(), 3u);
}

// The watch tries a serial device whose port was missing again each period: once the port is there,
// the device is open again, with one state line.
TEST_F(SiteTest, WatchReopensASerialPortThatCameBack) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir dir;
    const QString link = dir.filePath("by-id-link");
    Site site(prompter);
    SiteDescription description;
    description.options.watchSeconds = 1;
    description.devices = {SerialDevice("Booth player", link)};
    ASSERT_TRUE(site.SetDescription(description).empty());
    site.OpenConnections(0);
    ASSERT_EQ(site.Device(0).GetState(), SiteDevice::State::Failed);
    QStringList stateLines;
    QObject::connect(&site, &Site::StateLine, [&](SiteDevice*, const QString& line) { stateLines << line; });
    site.SetWatching(true);
    QTest::qWait(1200);
    EXPECT_TRUE(stateLines.isEmpty());
    ASSERT_TRUE(QFile::link(pty.SlavePath(), link));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stateLines.isEmpty(); }, 3000));
    EXPECT_TRUE(stateLines[0].endsWith(" Booth player: open")) << stateLines[0].toStdString();
    EXPECT_EQ(site.Device(0).GetState(), SiteDevice::State::Open);
    // From then on it is asked, unlogged, like any open device.
    EXPECT_EQ(pty.Read(3, 2500), "?V\r");
}

// The logs of a site share one bound: the largest go first, oldest blocks first, each then beginning
// with its notice line; a small log keeps everything.
TEST_F(SiteTest, LogsOfASiteShareOneBound) {
    Site site(prompter);
    SiteDescription description;
    description.devices = {UdpDevice("Big", 40000), UdpDevice("Small", 40001)};
    ASSERT_TRUE(site.SetDescription(description).empty());
    LogSettings settings = site.LogSettingsInUse();
    settings.logLimitMiB = 2;
    site.ApplyLogSettings(settings);
    const QByteArray line = QByteArray(1000, 'x') + "\r\n";
    site.Device(1).AppendLog("small and kept\r\n", false);
    for (int i = 0; i < 2000; ++i)
        site.Device(0).AppendLog(line, false);
    EXPECT_LE(site.LogMemoryBytes(), 2 * CLogText::kMiB);
    EXPECT_TRUE(site.Device(0).LogDoc().Store().Discarded());
    EXPECT_TRUE(Text(site.Device(0).LogDoc()).startsWith(QString(CLogText::kDiscardedNotice)));
    EXPECT_TRUE(site.AllDevicesLog().Store().Discarded());
    EXPECT_FALSE(site.Device(1).LogDoc().Store().Discarded());
    EXPECT_EQ(Text(site.Device(1).LogDoc()), "small and kept\r\n");
    const qsizetype counted = site.AllDevicesLog().Store().BytesInUse() +
                              site.Device(0).LogDoc().Store().BytesInUse() +
                              site.Device(1).LogDoc().Store().BytesInUse();
    EXPECT_EQ(site.LogMemoryBytes(), counted);
}

// A thousand devices with small logs: the bound counts what the logs hold, not the room each one has
// for its newest block, so nothing goes while they hold less than the bound. Past it the bound
// holds again, the largest logs giving up their oldest blocks and the small ones kept whole.
TEST_F(SiteTest, ManySmallLogsStayWholeUntilTheyReallyExceedTheBound) {
    constexpr int kDevices = 1000;
    Site site(prompter);
    SiteDescription description;
    for (int i = 0; i < kDevices; ++i)
        description.devices.push_back(UdpDevice(QStringLiteral("Device %1").arg(i), quint16(30000 + i)));
    ASSERT_TRUE(site.SetDescription(description).empty());
    LogSettings settings = site.LogSettingsInUse();
    settings.logLimitMiB = 16;
    site.ApplyLogSettings(settings);
    const qsizetype limit = 16 * CLogText::kMiB;
    const QByteArray line = QByteArray(1000, 'x') + "\r\n";
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kDevices; ++i)
            site.Device(i).AppendLog(line, false);
    const auto held = [&] {
        qsizetype chars = site.AllDevicesLog().Store().Size();
        for (int i = 0; i < kDevices; ++i)
            chars += site.Device(i).LogDoc().Store().Size();
        return chars;
    };
    // About 6 MiB: 3 KiB a device, and the All devices log as much again with its labels.
    ASSERT_LT(held(), limit / 2);
    EXPECT_FALSE(site.AllDevicesLog().Store().Discarded());
    for (int i = 0; i < kDevices; ++i)
        ASSERT_FALSE(site.Device(i).LogDoc().Store().Discarded()) << i;

    // One device floods: its log and the All devices log give up their oldest text.
    for (int i = 0; i < 12 * 1024; ++i)
        site.Device(0).AppendLog(line, false);
    site.Device(0).AppendLog("the newest line\r\n", false);
    EXPECT_LE(site.LogMemoryBytes(), limit);
    EXPECT_LE(held(), limit);
    EXPECT_GT(held(), limit - 4 * CLogText::kBlockBytes) << "no more dropped than the bound needs";
    for (LogDocument* log : {&site.AllDevicesLog(), &site.Device(0).LogDoc()}) {
        EXPECT_TRUE(Text(*log).startsWith(QString(CLogText::kDiscardedNotice)));
        EXPECT_TRUE(Text(*log).endsWith("the newest line\r\n"));
    }
    for (int i = 1; i < kDevices; ++i)
        ASSERT_EQ(Text(site.Device(i).LogDoc()), QString::fromLatin1(line.repeated(3))) << i;
}

// Devices are added, edited, duplicated and removed by the same checks as the file's.
TEST_F(SiteTest, DevicesAreAddedEditedDuplicatedAndRemoved) {
    Site site(prompter);
    EXPECT_EQ(site.AddDevice(UdpDevice("A", 40000)), QString());
    EXPECT_EQ(site.AddDevice(UdpDevice("A", 40001)), "a device is called \"A\" already");
    EXPECT_EQ(site.AddDevice(UdpDevice("Site", 40001)),
              "\"Site\" is the site's own group, not a device's name");
    SiteDeviceEntry bad = UdpDevice("B", 40001);
    bad.ethernet = "localhost";
    EXPECT_EQ(site.AddDevice(bad), "Ethernet \"localhost\" is not a dotted IPv4 address");
    EXPECT_TRUE(site.IsModified());
    EXPECT_EQ(site.DuplicateDevice(0), 1);
    EXPECT_EQ(site.DuplicateDevice(0), 1);
    ASSERT_EQ(site.DeviceCount(), 3);
    EXPECT_EQ(site.Device(1).Name(), "A (3)");
    EXPECT_EQ(site.Device(2).Name(), "A (2)");
    EXPECT_EQ(site.EditDevice(1, UdpDevice("A (2)", 40005)), "a device is called \"A (2)\" already");
    EXPECT_EQ(site.EditDevice(1, UdpDevice("Lead", 40005, "Gigue")), QString());
    EXPECT_EQ(site.Device(1).Product().displayName, "Gigue");
    EXPECT_EQ(site.Device(1).ConnectionText(), "127.0.0.1:40005");
    site.SetSelection({&site.Device(1), &site.Device(2)});
    site.RemoveDevice(1);
    ASSERT_EQ(site.Selection().size(), 1u);
    EXPECT_EQ(site.Selection().front()->Name(), "A (2)");
    QTemporaryDir dir;
    ASSERT_FALSE(site.Save(dir.filePath("s.vesksite")));
    EXPECT_FALSE(site.IsModified());
    const SiteFileRead read = SiteFile::Read(dir.filePath("s.vesksite"));
    ASSERT_EQ(read.site.devices.size(), 2u);
    EXPECT_EQ(read.site.devices[1].name, "A (2)");
}

} // namespace
