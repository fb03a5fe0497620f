// Runs of the real program with a site (-Site), in a network namespace of their own shared with VeskSim
// playing two products on 127.0.0.1:41000-41001, and a serial device on a pty of the test's: exactly
// what each device received, stdout, stderr and the exit status.
#include "app/VeskTermApp.h"
#include "session/CommandLine.h"
#include "site/SiteFile.h"
#include "support/ProgramRun.h"
#include "support/PtyPair.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

// Site runs are checked from outside the process: the fixture writes site files, a script and
// settings into a temporary folder, a simulator starts in a network namespace, and VeskTerm joins
// that namespace through the simulator's process id. The simulator must therefore be running
// before VeskTerm starts. What was sent is read back from the simulator's log for the UDP devices
// and from the pty for the serial one, then compared with the program's output and exit status.
// The documentation test and the test without a site use no simulator.
constexpr quint16 kFirstPort = 41000;

// A file that cannot be opened gives an empty string, so a wrong documentation path shows up as
// failed contains() checks in the caller.
QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The site's switches are in --help, and the manual page (its source, where "\-" is a hyphen) and the
// user guide name each of them.
TEST(SiteDocumentation, HelpTheManPageAndTheGuideNameEverySiteSwitch) {
    QProcess help;
    help.start(QStringLiteral(VESKTERM_BINARY), {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    const QString shown = QString::fromUtf8(help.readAllStandardOutput());
    // The binary's output must equal the function's text and include the site part, so the loop
    // below can look for the names in SiteCommandLineHelp() alone.
    EXPECT_EQ(shown, CommandLineHelp());
    EXPECT_TRUE(shown.contains(SiteCommandLineHelp()));
    // Turns a source spelling such as "\-\-list\-devices" into "--list-devices", so that one list
    // of plain names serves the help, the manual page and the guide.
    const QString manPage =
        ReadText(QStringLiteral(VESKTERM_MAN_PAGE)).replace(QLatin1String("\\-"), QLatin1String("-"));
    const QString guide = ReadText(QStringLiteral(VESKTERM_USER_GUIDE));
    for (const char* name : {"-Site", "-Device", "-AllDevices", "-Watch", "--list-devices", "device *"}) {
        EXPECT_TRUE(SiteCommandLineHelp().contains(QLatin1String(name))) << name;
        EXPECT_TRUE(manPage.contains(QLatin1String(name))) << name;
        EXPECT_TRUE(guide.contains(QLatin1String(name))) << name;
    }
    EXPECT_TRUE(guide.contains(QLatin1String("## Sites")));
    EXPECT_TRUE(manPage.contains(QLatin1String(".SH SITES")));
}

/// VeskSim with two products on consecutive ports, in a network namespace of its own, or in another
/// process's (to start it again beside the program that stayed there).
class NetworkSim {
public:
    // Returns once the simulator has printed its ready line, has ended, or 10 seconds have passed;
    // callers must check IsReady() before using it.
    explicit NetworkSim(const QString& joinNamespace = {}) {
        // The log is gathered by this handler, which runs only while events are processed.
        // Requests() sees what has arrived so far, so a caller has to let the event loop turn
        // first.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_output += QString::fromLatin1(m_process.readAllStandardOutput()); });
        const QStringList arguments = {"--product",   "Sarabande",  "--devices",
                                       "2",           "--udp-port", QString::number(kFirstPort),
                                       "--no-serial", "--log"};
        if (joinNamespace.isEmpty())
            m_process.start(QStringLiteral("unshare"),
                            QStringList{"-n", "sh", "-c", "ip link set lo up || exit 90; exec \"$0\" \"$@\"",
                                        QStringLiteral(VESKSIM_BINARY)} +
                                arguments);
        else
            m_process.start(QStringLiteral("nsenter"),
                            QStringList{"--net=" + joinNamespace, QStringLiteral(VESKSIM_BINARY)} +
                                arguments);
        // Watching for the end of the process as well keeps a failed start from using up the whole
        // 10 seconds.
        m_ready = QTest::qWaitFor(
            [this] { return m_output.contains("Ready\n") || m_process.state() == QProcess::NotRunning; },
            10000);
    }
    ~NetworkSim() { EndChild(m_process); }
    // m_ready is also true when the process ended before it was ready, so the text is looked for
    // again.
    bool IsReady() const { return m_ready && m_output.contains("Ready\n"); }
    // The path holds good only while the simulator runs, because it goes through that process's
    // /proc entry.
    QString Namespace() const { return QStringLiteral("/proc/%1/ns/net").arg(m_process.processId()); }
    void Stop() { EndChild(m_process); }
    /// The requests the product on kFirstPort + device received, as VeskSim prints them.
    QStringList Requests(int device) const {
        QStringList requests;
        // For device 1 the pattern looks for "[41001]", then one word, then "<- ", and captures
        // the rest of the line. The closing newline is part of the pattern, so a line that has
        // only partly arrived is not counted.
        const QRegularExpression line(QStringLiteral("\\[%1\\] \\S+ <- (.*)\n").arg(kFirstPort + device));
        for (auto it = line.globalMatch(m_output); it.hasNext();)
            requests << it.next().captured(1);
        return requests;
    }

private:
    QProcess m_process;
    QString m_output;
    bool m_ready = false;
};

// What one finished run left behind; a status of -1 stands for a run that did not exit normally.
struct Outcome {
    QString out;
    QString err;
    int status = -1;
};

// Every test gets its own folder, settings and pty. The pty's slave path is written into the site
// files, so the serial device in them is one the test can read from.
class SiteRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!PrivateNetworkPossible(&why))
            SKIP_OR_FAIL_ON_CI(why.toStdString());
        ASSERT_TRUE(m_pty.IsValid());
        m_settings = m_dir.filePath("VeskTerm.conf");
        StoreAnyLocalPort(m_settings);
        // Three site files come from this one description: show.vesksite with all three devices,
        // udp-only.vesksite without the serial one, and with-gone.vesksite with an extra device
        // whose port does not exist.
        SiteDescription site;
        const auto udp = [](const QString& name, int port) {
            SiteDeviceEntry entry;
            entry.name = name;
            entry.product = "Sarabande";
            entry.kind = Ethernet;
            entry.ethernet = "127.0.0.1";
            entry.udpPort = port;
            return entry;
        };
        const auto serial = [](const QString& name, const QString& port) {
            SiteDeviceEntry entry;
            entry.name = name;
            entry.product = "Gigue";
            entry.kind = Serial;
            entry.serial = port;
            return entry;
        };
        site.devices = {udp("Lobby video", kFirstPort), udp("Foyer sign", kFirstPort + 1),
                        serial("Booth player", m_pty.SlavePath())};
        // A result that tests as true counts as a failed save, hence ASSERT_FALSE.
        ASSERT_FALSE(SiteFile::Save(SitePath(), site));
        SiteDescription udpOnly = site;
        // Works on a copy and relies on the serial device being the last entry; a device added
        // after it would have to be taken off here too.
        udpOnly.devices.pop_back();
        ASSERT_FALSE(SiteFile::Save(m_dir.filePath("udp-only.vesksite"), udpOnly));
        // First in its file, so that the devices after it show they still get theirs.
        site.devices.insert(site.devices.begin(), serial("Gone", "/dev/no-such-port-of-the-site-run-test"));
        ASSERT_FALSE(SiteFile::Save(m_dir.filePath("with-gone.vesksite"), site));
        QFile script(m_dir.filePath("steps.vsk"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The first send goes to Foyer sign alone and waits for its answer, the second goes to all
        // three devices. The closing wait gives the simulator's answers to "?P" time to reach
        // stdout before the script ends.
        script.write(
            "device Foyer sign\nsend \"?V\" h0D\nexpect VeskSim\ndevice *\nsend \"?P\" h0D\nwait 300\n");
    }

    QString SitePath() const { return m_dir.filePath("show.vesksite"); }

    /// Starts the program inside the simulator's network.
    void Start(QProcess& program, const NetworkSim& sim, const QStringList& arguments) {
        // The temporary folder and the test's own settings file are handed to the program through
        // its environment.
        program.setProcessEnvironment(JobEnvironment(m_dir.path(), m_settings));
        // nsenter replaces itself with VeskTerm, so program.processId() is VeskTerm's own id; the
        // watch test depends on this for its signal and for finding the namespace again.
        program.start(QStringLiteral("nsenter"),
                      QStringList{"--net=" + sim.Namespace(), QStringLiteral(VESKTERM_BINARY)} + arguments);
    }

    // Runs the program to its end and adds the pty's bytes to m_received without clearing it, so a
    // caller that runs several times clears it in between. A run that takes longer than 20 seconds
    // is reported by an EXPECT, since a fatal assertion cannot be used in a function that returns
    // a value.
    Outcome RunToEnd(const NetworkSim& sim, const QStringList& arguments) {
        QProcess program;
        Start(program, sim, arguments);
        Outcome run;
        // The pty's bytes are read while the program runs, so a queued write never waits on the test.
        const bool ended = QTest::qWaitFor(
            [&] {
                m_received += m_pty.Drain(20);
                return program.state() == QProcess::NotRunning;
            },
            20000);
        EXPECT_TRUE(ended) << "the run ended";
        // Picks up bytes still in the pty after the process has ended.
        m_received += m_pty.Drain(100);
        run.out = QString::fromUtf8(program.readAllStandardOutput());
        run.err = QString::fromUtf8(program.readAllStandardError());
        run.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        QTest::qWait(100); // the simulator's last log lines
        return run;
    }

    QTemporaryDir m_dir;
    QString m_settings;
    PtyPair m_pty;
    QByteArray m_received; ///< what the serial device received
};

// The command line against a site, case by case: the target switches, the script's device step, an
// unreachable device, and the mistakes that send nothing at all.
TEST_F(SiteRunTest, CommandLineTable) {
    // The simulator's log writes a carriage return as "<0D>", while the pty delivers the byte
    // itself. The same time is thus "14:05:09TI<0D>" in these patterns and "14:05:09TI\r" in the
    // serial column.
    const QString time = QStringLiteral("\\d\\d:\\d\\d:\\d\\dTI<0D>");
    const QString date = QStringLiteral("\\d\\d\\.\\d\\d\\.\\d\\d\\d\\dDA<0D>");
    struct Case {
        const char* name;
        QStringList arguments;
        // Compared as plain text, so nothing is escaped here; in the pattern columns a literal "?"
        // or "(" needs a backslash.
        QString out; ///< exactly
        QString err; ///< a pattern of the whole of stderr
        // The rows use 0 for success, 2 for a command-line error, 3 for a device that could not be
        // opened and 4 for an expect that timed out.
        int status;
        QStringList lobby, foyer; ///< patterns of each request, in order
        QString serial;           ///< a pattern of what the pty received
    };
    const QString gone = m_dir.filePath("with-gone.vesksite");
    // Must stay the same as the port SetUp writes into with-gone.vesksite, because the error
    // message quotes it.
    const QString missing = "/dev/no-such-port-of-the-site-run-test";
    // Argument numbers in the errors count from 1 after the program name: in "-Site FILE
    // -AllDevices -SendPCTime -Serial ...", -Serial is argument 5. Empty request lists matter as
    // much as full ones, since they state that a device received nothing. In the timeout row both
    // UDP devices answer, giving two version lines on stdout, while the pty never replies, so only
    // Booth player is named after 300 ms and the status is 4.
    const Case cases[] = {
        {"one device, sent and expected",
         {"-Site", SitePath(), "-Device", "Lobby video", "-Send", "\"?V\" h0D", "-Expect", "VeskSim",
          "-Quiet"},
         "VeskSim Sarabande 1.00\r",
         "",
         0,
         {"\\?V<0D>"},
         {},
         ""},
        {"every device gets the time; an unreachable one is named and the others still get theirs",
         {"-Site", gone, "-AllDevices", "-SendPCTime", "-Exit"},
         "",
         "VeskTerm: Gone: Message not sent! Unable to open selected port!\n"
         "VeskTerm: Gone: " +
             QRegularExpression::escape(missing) + " is not there: [^\n]*\n",
         3,
         {time},
         {time},
         "\\d\\d:\\d\\d:\\d\\dTI\r"},
        {"each switch goes to the target of its place",
         {"-Site", SitePath(), "-Device", "Foyer sign", "-SendPCDate", "-Device", "Booth player",
          "-SendPCTime", "-Exit"},
         "",
         "",
         0,
         {},
         {date},
         "\\d\\d:\\d\\d:\\d\\dTI\r"},
        {"a script's device steps: one device, then every one; each expect waits for its own",
         {"-Site", SitePath(), "-Script", m_dir.filePath("steps.vsk")},
         "VeskSim Sarabande 1.00\rSTOPPED\rSTOPPED\r",
         "VeskTerm: device Foyer sign\nVeskTerm: Foyer sign: sent \\?V<0D>\nVeskTerm: Foyer sign: got "
         "VeskSim\n"
         "VeskTerm: device \\*\nVeskTerm: Lobby video: sent \\?P<0D>\nVeskTerm: Foyer sign: sent \\?P<0D>\n"
         "VeskTerm: Booth player: sent \\?P<0D>\nVeskTerm: wait 300 ms\n",
         0,
         {"\\?P<0D>"},
         {"\\?V<0D>", "\\?P<0D>"},
         "\\?P\r"},
        {"an expect that one device does not answer names that device (status 4)",
         {"-Site", SitePath(), "-AllDevices", "-Send", "\"?V\" h0D", "-Timeout", "300", "-Expect", "VeskSim",
          "-Quiet"},
         "VeskSim Sarabande 1.00\rVeskSim Sarabande 1.00\r",
         "VeskTerm: Booth player: timed out waiting for VeskSim \\(300 ms\\)\n",
         4,
         {"\\?V<0D>"},
         {"\\?V<0D>"},
         "\\?V\r"},
        {"a device the site does not have: nothing is sent",
         {"-Site", SitePath(), "-AllDevices", "-SendPCTime", "-Device", "Nobody", "-SendPCDate", "-Exit"},
         "",
         "VeskTerm: Command Line Error: command line: no device is called \"Nobody\" in " +
             QRegularExpression::escape(SitePath()) +
             " \\(VeskTerm -Site [^\n]* --list-devices lists them\\)\n",
         2,
         {},
         {},
         ""},
        {"a send with no target: nothing is sent",
         {"-Site", SitePath(), "-SendPCTime", "-Device", "Lobby video", "-SendPCDate", "-Exit"},
         "",
         "VeskTerm: Command Line Error: command line: argument 3: -SendPCTime: no device to send to; name "
         "one "
         "with -Device NAME or -AllDevices before it\n",
         2,
         {},
         {},
         ""},
        {"a connection switch with a site: nothing is sent",
         {"-Site", SitePath(), "-AllDevices", "-SendPCTime", "-Serial", "/dev/ttyS0", "-Exit"},
         "",
         "VeskTerm: Command Line Error: command line: argument 5: -Serial: with -Site, a device is named "
         "with "
         "-Device NAME \\(its product and connection are in the site file\\)\n",
         2,
         {},
         {},
         ""},
        {"the site's devices listed",
         {"-Site", SitePath(), "--list-devices"},
         "Lobby video\tSarabande\tEthernet 127.0.0.1:41000\nFoyer sign\tSarabande\tEthernet 127.0.0.1:41001\n"
         "Booth player\tGigue\tSerial " +
             m_pty.SlavePath() + "\n",
         "",
         0,
         {},
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new simulator for each case starts with an empty log, so the requests counted below
        // belong to this case alone.
        NetworkSim sim;
        ASSERT_TRUE(sim.IsReady());
        // The pty is shared by all cases, so its bytes have to be cleared by hand.
        m_received.clear();
        const Outcome run = RunToEnd(sim, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), c.out.toStdString());
        EXPECT_TRUE(QRegularExpression("^" + c.err + "$").match(run.err).hasMatch()) << run.err.toStdString();
        // Index 0 is port 41000, Lobby video, and index 1 is port 41001, Foyer sign, as SetUp
        // assigned them.
        for (const auto& [device, expected] : {std::pair{0, c.lobby}, std::pair{1, c.foyer}}) {
            const QStringList got = sim.Requests(device);
            EXPECT_EQ(got.size(), expected.size()) << device << ": " << got.join(' ').toStdString();
            // The size check above does not stop the test, so the loop stays within the shorter
            // list and still compares the requests that exist on both sides.
            for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
                EXPECT_TRUE(QRegularExpression("^" + expected[i] + "$").match(got[i]).hasMatch())
                    << device << ": " << got[i].toStdString();
        }
        // Latin-1 maps each byte to one character, so unexpected bytes stay visible to the
        // pattern.
        EXPECT_TRUE(
            QRegularExpression("^" + c.serial + "$").match(QString::fromLatin1(m_received)).hasMatch())
            << m_received.toStdString();
    }
}

// Without -Site, the site's switches and a script's device step are command-line errors, and nothing is
// sent (not to the connection named, not to the stored one).
TEST_F(SiteRunTest, WithoutASiteTheSiteSwitchesSendNothing) {
    QFile script(m_dir.filePath("device-step.vsk"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("device *\nsend \"A\" h0D\n");
    // Closing writes the buffered script to disk before the program is started to read it.
    script.close();
    // These two take argument positions 1 and 2, which is why the site switch after them is
    // reported as argument 3. The pty is a working connection, so a send that got through would be
    // seen by the check for silence.
    const QStringList pty = {"-Serial", m_pty.SlavePath()};
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {pty + QStringList{"-Device", "Lobby video", "-SendPCTime", "-Exit"},
         "argument 3: -Device is for a site: open one with -Site FILE"},
        {pty + QStringList{"-AllDevices", "-SendPCTime", "-Exit"},
         "argument 3: -AllDevices is for a site: open one with -Site FILE"},
        {pty + QStringList{"-Watch", "5", "-SendPCTime", "-Exit"},
         "argument 3: -Watch is for a site: open one with -Site FILE"},
        {pty + QStringList{"-Script", script.fileName(), "-SendPCTime"},
         "a script's device step is for a site: open one with -Site FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess program;
        program.setProcessEnvironment(JobEnvironment(m_dir.path(), m_settings));
        program.start(QStringLiteral(VESKTERM_BINARY), c.arguments);
        ASSERT_TRUE(program.waitForFinished(15000));
        EXPECT_EQ(program.exitCode(), CVeskTermApp::kExitCommandLineError);
        EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError()).contains(QLatin1String(c.error)));
        EXPECT_EQ(m_pty.Silence(), QByteArray());
    }
}

// -Watch runs until a signal: a simulator that stops and comes back gives one line per device and
// change on stdout, and SIGTERM ends the run cleanly (status 0), saving nothing.
TEST_F(SiteRunTest, WatchPrintsEachStateChangeUntilSigterm) {
    // Held by pointer because the simulator is replaced halfway through the test.
    auto sim = std::make_unique<NetworkSim>();
    ASSERT_TRUE(sim->IsReady());
    // Taken before the program starts, for the byte-by-byte comparison at the end.
    const QByteArray settingsBefore = [&] {
        QFile file(m_settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QProcess program;
    // The site without the serial device leaves two devices that the simulator can take away and
    // bring back, which makes two lines for each change.
    Start(program, *sim, {"-Site", m_dir.filePath("udp-only.vesksite"), "-Watch", "1"});
    ASSERT_TRUE(program.waitForStarted(5000));
    QString out;
    QObject::connect(&program, &QProcess::readyReadStandardOutput,
                     [&] { out += QString::fromUtf8(program.readAllStandardOutput()); });
    QTest::qWait(1500);
    // Devices that answer from the start are not a change, so nothing may have been printed yet.
    EXPECT_EQ(out, "");
    sim->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return out.count('\n') >= 2; }, 6000)) << out.toStdString();
    // Started again in the network the program stayed in.
    sim = std::make_unique<NetworkSim>(QStringLiteral("/proc/%1/ns/net").arg(program.processId()));
    ASSERT_TRUE(sim->IsReady());
    ASSERT_TRUE(QTest::qWaitFor([&] { return out.count('\n') >= 4; }, 6000)) << out.toStdString();
    // Leaves time for surplus lines to appear, which the count of exactly four would then catch.
    QTest::qWait(1500);
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(5000));
    // Adds whatever the handler had not yet read when the process ended.
    out += QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // Fatal, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    const QString stamp = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ";
    // The first two lines are the outage and the last two the return. Either device may be
    // reported first within a pair, so each pair is sorted; with equal time stamps, Foyer sign
    // comes before Lobby video.
    QStringList first = lines.mid(0, 2), second = lines.mid(2, 2);
    first.sort();
    second.sort();
    EXPECT_TRUE(QRegularExpression("^" + stamp + "Foyer sign: not answering$").match(first[0]).hasMatch())
        << first[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^" + stamp + "Lobby video: not answering$").match(first[1]).hasMatch())
        << first[1].toStdString();
    EXPECT_TRUE(QRegularExpression("^" + stamp + "Foyer sign: open$").match(second[0]).hasMatch())
        << second[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^" + stamp + "Lobby video: open$").match(second[1]).hasMatch())
        << second[1].toStdString();
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()), "VeskTerm: ended by SIGTERM.\n");
    // Nothing was saved.
    QFile settings(m_settings);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), settingsBefore);
}

} // namespace
