// The terminal talking to the real VeskSim program: the main window (offscreen) clicking its pages,
// and the real VeskTerm program run unattended, over a pseudo-terminal and loopback UDP.
#include "catalogue/ProductInfo.h"
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/Startup.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/ProgramRun.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "window/VeskTermDlg.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

/// The simulator as a child process, on a fresh pty and a free loopback UDP port, logging traffic.
class SimProcess {
public:
    // Machine uses the ports of the whole computer; Private gives the simulator a loopback of its
    // own, which makes a fixed port possible but needs the right to create namespaces.
    enum class Network { Machine, Private };
    // Starts the simulator and waits up to 10 s for "Ready". The constructor cannot report a
    // failure, so tests ask IsRunning before they use the path or the port.
    explicit SimProcess(const QString& product, QStringList extra = {}, bool logTraffic = true,
                        Network network = Network::Machine) {
        // Keeps error output apart from the text that is searched for paths and traffic.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // Output is collected only while the event loop runs, which is why the waits below have to
        // run it.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_output += QString::fromLatin1(m_process.readAllStandardOutput()); });
        // Port 0 makes the simulator pick a free one, which is read back from its output below.
        if (!extra.contains(QStringLiteral("--udp-port")))
            extra << QStringLiteral("--udp-port") << QStringLiteral("0");
        if (logTraffic)
            extra << QStringLiteral("--log");
        const QStringList arguments = QStringList{"--product", product} + extra;
        // With sh -c, the argument after the script becomes $0, here the simulator's path, and the
        // rest become its options. Status 90 tells a failed loopback setup from the simulator's
        // own exit codes.
        if (network == Network::Private)
            // A network of its own with only loopback: no other program's ports are seen there. The
            // shell becomes the simulator, so the process id names the namespace to join.
            m_process.start(QStringLiteral("unshare"),
                            QStringList{"-n", "sh", "-c", "ip link set lo up || exit 90; exec \"$0\" \"$@\"",
                                        QStringLiteral(VESKSIM_BIN)} +
                                arguments);
        else
            m_process.start(QStringLiteral(VESKSIM_BIN), arguments);
        // Leaving here keeps the path empty and the port 0, which IsRunning reports as not
        // running.
        if (!WaitFor(QStringLiteral("Ready\n"), 10000))
            return;
        const auto serial = QRegularExpression("Serial: (\\S+)\n").match(m_output);
        const auto udp = QRegularExpression("UDP: 127\\.0\\.0\\.1:(\\d+)\n").match(m_output);
        m_serialPath = serial.captured(1);
        m_udpPort = udp.captured(1).toUShort();
    }
    ~SimProcess() {
        // Asks for an orderly end with SIGTERM, on which the simulator leaves its event loop. It
        // also runs when a failed assertion leaves the test early.
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    // Tells whether startup printed both a serial path and a loopback UDP port, so a simulator
    // started with --no-serial would not pass.
    bool IsRunning() const { return !m_serialPath.isEmpty() && m_udpPort != 0; }
    QString SerialPath() const { return m_serialPath; }
    quint16 UdpPort() const { return m_udpPort; }
    QString Output() const { return m_output; }
    /// The simulator's network namespace, for a program that must share its loopback.
    QString NetworkNamespace() const { return QStringLiteral("/proc/%1/ns/net").arg(m_process.processId()); }
    /// Runs the event loop (so the terminal keeps receiving) until the simulator printed text.
    bool WaitFor(const QString& text, int ms = 5000) {
        // Searches everything printed since the start, so text that appeared before matches at
        // once. To prove a new event, wait for text that has not occurred yet.
        return QTest::qWaitFor([&] { return m_output.contains(text); }, ms);
    }

private:
    QProcess m_process;
    QString m_output;
    QString m_serialPath;
    quint16 m_udpPort = 0;
};

/// Whether this machine lets the test make a private network and join it from another process.
bool PrivateNetworkAvailable() {
    QProcess probe;
    // Tries the same steps as the test: create the namespace, bring loopback up, then join it
    // through the shell's process id. The && lets any failing step decide the exit status.
    probe.start(QStringLiteral("unshare"),
                {"-n", "sh", "-c", "ip link set lo up && nsenter --net=/proc/$$/ns/net -- true"});
    // A missing unshare program fails the first condition, a refused namespace the last.
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

// Finds a control by its accessible description, the first match below root. A miss is recorded as
// a test failure and gives null, so the caller must check the pointer before using it.
template <class T> T* DescribedIn(QWidget* root, const QString& description) {
    for (T* widget : root->findChildren<T*>())
        if (widget->accessibleDescription() == description)
            return widget;
    ADD_FAILURE() << "no control described " << description.toStdString();
    return nullptr;
}

class TerminalWithSimulator : public ::testing::Test {
protected:
    // Brings up the terminal as its program would, but in this process: settings first, then
    // channels, session and window, and last the startup sequence that selects the product.
    void Start(SimProcess& sim, const QString& product) {
        ASSERT_TRUE(sim.IsRunning()) << sim.Output().toStdString();
        store = std::make_unique<SettingsStore>(FreshSettingsPath());
        // The settings are written before the session and window are built on them, and point the
        // terminal at this simulator's pty and port.
        store->WriteString("ComPort", sim.SerialPath());
        store->WriteDword("LocalUDPPort", 0);
        store->WriteString("ProductIPAddress", "127.0.0.1");
        store->WriteDword("ProductUDPPort", sim.UdpPort());
        store->WriteDword("CheckUpdateOnLaunch", 0);
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(*store);
        session = std::make_unique<TerminalSession>(prompter, std::move(channels));
        window = std::make_unique<CVeskTermDlg>(*session, *store);
        Startup startup(*session, *store, window->Updates());
        startup.Start({"-Product", product}, *window);
        ASSERT_TRUE(startup.IsFinished()); // no update check: the sequence ends at once
        window->show();
        ASSERT_EQ(session->SelectedProduct()->displayName, product);
    }
    void ShowTab(const QString& caption) {
        auto* sheet = window->findChild<QTabWidget*>(QStringLiteral("productPages"));
        ASSERT_NE(sheet, nullptr);
        // A caption that does not exist leaves the current tab in front, which the assertion after
        // the loop notices.
        for (int i = 0; i < sheet->count(); ++i)
            if (sheet->tabText(i) == caption)
                sheet->setCurrentIndex(i);
        ASSERT_EQ(sheet->tabText(sheet->currentIndex()), caption);
    }
    /// Clicks a button of the page in front.
    void Click(const QString& description) {
        // Looks only at the page in front, so ShowTab has to come first; an equal description on
        // another page is not clicked.
        auto* sheet = window->findChild<QTabWidget*>(QStringLiteral("productPages"));
        if (auto* button = DescribedIn<QAbstractButton>(sheet->currentWidget(), description))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    void UseEthernet() {
        auto* radio = window->findChild<QRadioButton*>(QStringLiteral("ethernet"));
        ASSERT_NE(radio, nullptr);
        // A radio button reacts on its indicator and label only. The click therefore goes near the
        // left edge, as the centre of a wide one may lie outside both.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        ASSERT_EQ(session->Settings().connection, Ethernet);
    }
    // Looks at the whole log, so a test clears it before a click whose reply reads like an earlier
    // one.
    bool LogShows(const QString& text) {
        return QTest::qWaitFor([&] { return session->LogText().contains(text); }, 5000);
    }

    // Members are destroyed in reverse order: the window goes before the session and store it was
    // built with, and the session before its prompter.
    ScriptedPrompter prompter;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<CVeskTermDlg> window;
};

} // namespace

TEST_F(TerminalWithSimulator, PageButtonsOverPtyAndUdpPlainAndVeskNet) {
    SimProcess sim("Sonnet");
    // What the demo launcher puts first in the log.
    qputenv("VESKTERM_FIRST_LOG_LINE", "Talking to a SIMULATED Sonnet");
    Start(sim, "Sonnet");
    // The environment belongs to the whole process, so the line would otherwise turn up in the
    // tests that follow.
    qunsetenv("VESKTERM_FIRST_LOG_LINE");
    EXPECT_TRUE(session->LogText().startsWith("Talking to a SIMULATED Sonnet\r\n"))
        << session->LogText().toStdString();
    ShowTab("Control");

    Click("Playback Control/Play");
    // In the simulator's log "<-" marks a request and "->" its reply, and <0D> is the CR that ends
    // both. The log of the terminal is then checked for the same reply.
    EXPECT_TRUE(sim.WaitFor("serial <- PL<0D>\n"));
    EXPECT_TRUE(sim.WaitFor("serial -> R<0D>\n"));
    EXPECT_TRUE(LogShows("Received (" + sim.SerialPath() + "): R")) << session->LogText().toStdString();

    UseEthernet();
    session->Settings().productUdpPort = sim.UdpPort(); // the product's own port is the catalogue's
    // The log still holds the reply that came over the pty, so it is emptied before the next
    // check.
    session->ClearLog();
    Click("Playback Control/Stop");
    EXPECT_TRUE(sim.WaitFor(" <- RJ<0D>\n"));
    // The terminal's own port differs from run to run, so the sender is matched by a pattern
    // rather than by fixed text.
    EXPECT_TRUE(QRegularExpression("127\\.0\\.0\\.1:\\d+ <- RJ<0D>\n").match(sim.Output()).hasMatch())
        << sim.Output().toStdString();
    EXPECT_TRUE(LogShows("Received (127.0.0.1): R")) << session->LogText().toStdString();

    // Only the protocol changes here: the connection and the port stay, and the simulator has to
    // recognise the frame by itself and reply in one.
    ASSERT_TRUE(session->SelectProtocolByName("Pioneer(VeskNet)"));
    session->ClearLog();
    Click("Playback Control/Pause");
    EXPECT_TRUE(sim.WaitFor(" VeskNet <- PA<0D>\n")) << sim.Output().toStdString();
    EXPECT_TRUE(sim.WaitFor(" VeskNet -> R<0D>\n"));
    EXPECT_TRUE(LogShows("Received (127.0.0.1) *VeskNet*: R")) << session->LogText().toStdString();
}

TEST_F(TerminalWithSimulator, ShowPagePacketsGetTheReplyTheirResponseFormatAsksFor) {
    SimProcess sim("Marshal");
    Start(sim, "Marshal");
    ShowTab("Control");
    // The reply is a byte that is not text, so the log has to show it as hex digits for the check
    // at the end.
    session->Settings().logMode = LogHex;

    Click("Outputs/On"); // output 1, "Ack/Nack - 0xAA/0x55"
    // These 7 bytes do not end with a CR, so the simulator can answer only if it finds the end of
    // the packet by its length byte.
    EXPECT_TRUE(sim.WaitFor("serial <- <F5><00><01><02><02><00><05>\n")) << sim.Output().toStdString();
    // A single byte without CR: the acknowledging one of the pair 0xAA/0x55 that the button asks
    // for.
    EXPECT_TRUE(sim.WaitFor("serial -> <AA>\n"));
    EXPECT_TRUE(LogShows("AA")) << session->LogText().toStdString();
}

TEST(VeskTermProgramWithSimulator, UnattendedRunsSendTheClockOverPtyAndUdp) {
    struct Case {
        const char* connectionSwitch;
        const char* send;
        const char* simSide; ///< what the simulator logs for the request
    };
    // Choosing the product sets the product's UDP port from the catalogue (2638 for Sonnet's
    // default Ethernet protocol), so the simulator listens there. Both run in a private network,
    // where that port is free whatever runs on the machine (a demo holds it there).
    if (!PrivateNetworkAvailable())
        SKIP_OR_FAIL_ON_CI("no private network namespace here (unshare -n and nsenter need root)");
    // One simulator serves both cases, so its output grows from the first to the second.
    SimProcess sim("Sonnet", {"--udp-port", "2638"}, true, SimProcess::Network::Private);
    ASSERT_TRUE(sim.IsRunning()) << sim.Output().toStdString();
    const Case cases[] = {
        {"-Serial", "-SendPCTime", "serial <- "},
        {"-Ethernet", "-SendPCDate", "127.0.0.1:"},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        // New settings for each run, so that the connection chosen in one cannot help the other.
        const QString settings = FreshSettingsPath();
        {
            // The block ends the store's life before the program is started on the same settings.
            SettingsStore store(settings);
            store.WriteDword("LocalUDPPort", 0);
            store.WriteDword("CheckUpdateOnLaunch", 0);
        }
        QProcessEnvironment env = JobEnvironment(home.path(), settings);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The serial switch takes the path of the pty, the Ethernet switch the product's address.
        const QString target =
            QLatin1String(c.connectionSwitch) == "-Serial" ? sim.SerialPath() : "127.0.0.1";
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral("nsenter"),
                      {"--net=" + sim.NetworkNamespace(), "--", QStringLiteral(VESKTERM_BIN), "-Product",
                       "Sonnet", c.connectionSwitch, target, c.send, "-Exit"});
        ASSERT_TRUE(program.waitForStarted());
        // The time or date in front of the mnemonic changes with the clock, so only the end of the
        // request is compared.
        const QString mnemonic = QLatin1String(c.send) == "-SendPCTime" ? "TI<0D>\n" : "DA<0D>\n";
        EXPECT_TRUE(sim.WaitFor(mnemonic, 15000)) << c.connectionSwitch << ": " << sim.Output().toStdString();
        // Waiting for the simulator ran the event loop, so the program may have ended already.
        EXPECT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(15000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const qsizetype request = sim.Output().lastIndexOf(QLatin1String(c.simSide));
        ASSERT_GE(request, 0) << sim.Output().toStdString();
        // A missing reply gives -1, which is never greater than request, so this one comparison
        // covers both absence and order.
        EXPECT_TRUE(sim.Output().indexOf(QLatin1String("-> R<0D>"), request) > request)
            << sim.Output().toStdString();
    }
}

TEST(VeskSimProgram, AUdpFloodDoesNotStarveThePty) {
    // Traffic is not logged here: with 1,000 commands in each datagram, the output would swamp
    // both processes and distort the times.
    SimProcess sim("Sonnet", {}, false);
    ASSERT_TRUE(sim.IsRunning()) << sim.Output().toStdString();
    const int pty =
        ::open(sim.SerialPath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(pty, 0);
    // Raw mode keeps the terminal layer from echoing, from changing CR to newline and from holding
    // bytes back until a line is complete, so that "STOPPED" and its CR arrive as sent.
    termios tio{};
    ::tcgetattr(pty, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(pty, TCSANOW, &tio);

    // Datagrams of 1,000 commands each, as fast as loopback takes them, from another thread.
    std::atomic<bool> stop{false};
    std::atomic<long> sent{0};
    // The flood has its own thread because the waits below keep this one busy. It shares the
    // atomics with the test and takes only the port from the simulator.
    std::thread flood([&] {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(sim.UdpPort());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // 3 bytes repeated 1,000 times are 3,000 bytes, which fit in one datagram, so a single
        // read gives the simulator 1,000 requests to answer.
        const QByteArray datagram = QByteArray("?P\r").repeated(1000);
        // Does not wait for answers, so datagrams can pile up at the simulator; only those the
        // system accepted are counted.
        while (!stop)
            if (::sendto(s, datagram.constData(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
                         sizeof to) > 0)
                ++sent;
        ::close(s);
    });
    QTest::qWait(300); // the flood is under way
    QElapsedTimer clock;
    qint64 slowest = 0;
    int answered = 0;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(::write(pty, "?P\r", 3), 3);
        // Starts after the write, so the time covers only the wait for the reply.
        clock.start();
        QByteArray reply;
        // Generous for a loaded machine; a starved pty took seconds.
        const bool got = QTest::qWaitFor(
            [&] {
                char buffer[256];
                // The descriptor is non-blocking: with nothing to read this returns at once and
                // the wait tries again. A reply may also come in pieces, which are joined until
                // the CR.
                const ssize_t n = ::read(pty, buffer, sizeof buffer);
                if (n > 0)
                    reply.append(buffer, n);
                return reply.endsWith('\r');
            },
            2000);
        // Taken even when the wait ran out, so a missing reply appears as about 2,000 ms.
        slowest = qMax(slowest, clock.elapsed());
        if (got && reply == "STOPPED\r")
            ++answered;
    }
    stop = true;
    // The thread uses variables of this function, so it has to end before they do.
    flood.join();
    ::close(pty);
    // Shows that there was a flood at all; without it the two checks below would prove nothing.
    EXPECT_GT(sent.load(), 100);
    EXPECT_EQ(answered, 5) << "slowest " << slowest << " ms";
    // Stricter than the 2 s wait: a reply after 1.5 s counts as answered but still fails here.
    EXPECT_LT(slowest, 1000);
}

TEST(VeskSimProgram, SaysClearlyWhatIsWrongAndStops) {
    // Stays bound for the whole test, so the simulator cannot get this port.
    QUdpSocket holder; // another program on the port the simulator is asked for
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0));
    const QString taken = QString::number(holder.localPort());
    struct Case {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    // The first case gets past the options and fails on opening the port, hence exit code 1. The
    // other two are refused as arguments, hence 2.
    const Case cases[] = {
        {{"--product", "Sonnet", "--no-serial", "--udp-port", taken},
         1,
         "VeskSim: UDP port " + taken + " on 127.0.0.1 is already in use"},
        {{"--product", "Nonesuch"}, 2, "VeskSim: no product named \"Nonesuch\". Products: A/V Spindle,"},
        {{"--product", "Sonnet", "--bind", "192.0.2.7"}, 2, "is not a loopback address; add --allow-remote"},
    };
    for (const Case& c : cases) {
        QProcess sim;
        sim.start(QStringLiteral(VESKSIM_BIN), c.arguments);
        // Part of the test: after an error the simulator has to end by itself instead of waiting
        // for requests.
        ASSERT_TRUE(sim.waitForFinished(10000)) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(sim.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        const QString error = QString::fromLocal8Bit(sim.readAllStandardError());
        // Compares a part only, as the message may go on, for example with the rest of the product
        // names.
        EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
    }
}
