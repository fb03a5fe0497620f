/*
 * Opens the main window's dialogs from menu actions, buttons and keys and checks the effect on the
 * session, the window, the settings file and the bytes sent. The fixture builds a real session on
 * a pseudo-terminal, runs the start-up sequence and shows the window. A modal dialog blocks the
 * call that opens it, so a test first sets up a WhenModal, then opens the dialog, and the lambda
 * works it from a timer while that call waits. Derived fixtures change the command line, the
 * program folder or the stored settings, which must happen before the base SetUp reads them.
 */
#include "DialogTestHelpers.h"

#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/AdvConfigDlg.h"
#include "dialogs/ConnectionConfig.h"
#include "dialogs/LogConfigDlg.h"
#include "dialogs/UpdateDlg.h"
#include "dialogs/UserGuideDlg.h"
#include "session/Startup.h"
#include "session/TerminalSession.h"
#include "session/UpdateCheck.h"
#include "settings/SettingsStore.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "window/VeskTermDlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

/// Runs `act` on the modal dialog of type T once it is up, then makes sure it is closed, so a failed
/// expectation never leaves the test waiting in exec().
template <typename T> class WhenModal {
public:
    // Create it before the action that opens the dialog, as that call does not return until the
    // dialog is closed. The timer still fires then, because exec() runs an event loop of its own.
    // The object must stay alive until the dialog has closed, since the lambda uses its members.
    explicit WhenModal(std::function<void(T&)> act) {
        QObject::connect(&m_poll, &QTimer::timeout, [this, act] {
            // Gives null while no modal dialog is up or one of another type is in front, and the
            // timer simply tries again 10 ms later.
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before `act` runs: should `act` let events through, another tick would run
            // it a second time on the same dialog.
            m_poll.stop();
            m_seen = true;
            act(*dialog);
            // A dialog that `act` has closed is hidden by now and keeps its result. One that is
            // still open is rejected, which ends exec() and lets the opening call return.
            if (dialog->isVisible())
                dialog->reject();
        });
        m_poll.start(10);
    }
    // Tests assert this first, because the values their lambda should have collected are still the
    // initial ones if no dialog came up.
    bool Seen() const { return m_seen; }

private:
    QTimer m_poll;
    bool m_seen = false;
};

/// The real main window over a pty and loopback UDP, with a private settings file.
class MainWindowDialogs : public ::testing::Test {
protected:
    // The order matters: the settings are written before the session and window are built, the
    // window exists before Startup, which uses its update check, and the product is chosen after
    // start-up has finished.
    void SetUp() override {
        ASSERT_TRUE(pty.IsValid());
        const QString path = FreshSettingsPath();
        {
            // Lives in its own block, so it is gone before the second store opens the same file.
            // The values then come from the file, as they would at a real start.
            SettingsStore first(path);
            first.WriteString(QStringLiteral("ComPort"), pty.SlavePath());
            // Port 0 lets the system choose a free port, so tests running side by side do not
            // collide.
            first.WriteDword(QStringLiteral("LocalUDPPort"), 0);
            first.WriteString(QStringLiteral("ProductIPAddress"), QStringLiteral("127.0.0.1"));
            first.WriteDword(QStringLiteral("CheckUpdateOnLaunch"), checkOnLaunch);
        }
        store = std::make_unique<SettingsStore>(path);
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(*store);
        session = std::make_unique<TerminalSession>(prompter, std::move(channels));
        session->Settings().localUdpPort = 0; // never bind the product's default port in tests
        window = std::make_unique<CVeskTermDlg>(*session, *store, nullptr, programFolder);
        Startup startup(*session, *store, window->Updates());
        // Connected before Start(), since the sequence can finish within that call and the signal
        // would be missed. The state is taken at that very moment, because a check may end by
        // itself soon afterwards.
        QObject::connect(&startup, &Startup::Finished,
                         [this] { checkRunningWhenFinished = window->Updates().IsRunning(); });
        startup.Start(commandLine, *window);
        // The sequence ends at once, or (-Exit with a check running) when the check has ended.
        ASSERT_TRUE(QTest::qWaitFor([&] { return startup.IsFinished(); }, 10000));
        exitRequested = startup.ExitRequested();
        // A product with both serial and Ethernet, which the tests that switch between the two
        // kinds depend on.
        session->SelectProductByName(QStringLiteral("Sonnet"));
        window->show();
    }
    // GoogleTest calls this even when SetUp has stopped at a failed assertion, and a derived
    // fixture may not have built a window, hence the null check.
    void TearDown() override {
        if (window)
            window->reject();
    }

    // trigger() runs the connected code at once. For a modal dialog it returns after the dialog
    // has closed, so the effects can be checked on the next line.
    void Trigger(const char* action) {
        auto* found = window->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }

    // Declared before the objects that use it and so destroyed after them: the window goes first,
    // then the session, the store and at last the pty.
    PtyPair pty;
    ScriptedPrompter prompter;
    // Together with `commandLine` and `programFolder` this is input to SetUp and has no effect
    // when set later. The default 0 keeps the update check from running at launch.
    int checkOnLaunch = 0;
    QStringList commandLine;
    // Result of the start-up sequence, copied here because the Startup object ends with SetUp.
    bool exitRequested = false;
    bool checkRunningWhenFinished = false;
    QString programFolder;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<CVeskTermDlg> window;
};

TEST_F(MainWindowDialogs, ConnectionDialogFromTheMenuSwitchesToTheChosenKind) {
    ASSERT_EQ(session->Settings().connection, Serial);
    // Makes sure that the port was open to begin with; otherwise finding it closed during the
    // dialog would prove nothing.
    ASSERT_TRUE(session->SerialPort().IsOpen());
    bool portClosedWhileOpen = false;
    QStringList listedPorts;
    WhenModal<CConnectionConfig> dialog([&](CConnectionConfig& d) {
        // Has to be read inside the lambda, while the dialog is up. Afterwards Ethernet is
        // selected and the port is closed for that reason.
        portClosedWhileOpen = !session->SerialPort().IsOpen();
        auto* ports = Child<QComboBox>(d, "cOMPort");
        for (int i = 0; i < ports->count(); ++i)
            listedPorts.append(ports->itemText(i));
        Click(Child<QRadioButton>(d, "ethernet"));
        auto* protocols = Child<QComboBox>(d, "protocol");
        protocols->setCurrentIndex(protocols->findText(QStringLiteral("Pioneer(VeskNet)")));
        Child<QLineEdit>(d, "unitAddress")->setText(QStringLiteral("9"));
        Click(Child<QPushButton>(d, "oK"));
    });
    Trigger("actionConnection");
    ASSERT_TRUE(dialog.Seen());

    EXPECT_TRUE(portClosedWhileOpen);
    // The session's own port appears as free because it was closed before the search.
    EXPECT_EQ(listedPorts, QStringList{pty.SlavePath()});
    const TerminalSettings& s = session->Settings();
    EXPECT_EQ(s.connection, Ethernet);
    EXPECT_EQ(s.protocol, QStringLiteral("Pioneer(VeskNet)"));
    // Nobody typed this number: it came with the choice of Pioneer(VeskNet) in the dialog.
    EXPECT_EQ(s.productUdpPort, 2639);
    EXPECT_EQ(s.unitAddress, 9);
    EXPECT_EQ(session->CurrentProtocol()->protocol, int(ProtocolPioneerVeskNet));
    EXPECT_FALSE(session->SerialPort().IsOpen());
    // The choice must reach the main window too: its own radio button and the status lines are
    // updated along with the session.
    EXPECT_TRUE(Child<QRadioButton>(*window, "ethernet")->isChecked());
    EXPECT_EQ(Child<QLabel>(*window, "statusLine2")->text(), QStringLiteral("Product IP:\t 127.0.0.1"));
    EXPECT_EQ(Child<QLabel>(*window, "statusLine3")->text(), QStringLiteral("Product Port:\t 2639"));
}

TEST_F(MainWindowDialogs, CancelledConnectionDialogKeepsTheSerialKind) {
    // A copy, not a reference, as a reference would change together with the settings it is
    // compared with.
    const TerminalSettings before = session->Settings();
    WhenModal<CConnectionConfig> dialog([&](CConnectionConfig& d) {
        Click(Child<QRadioButton>(d, "ethernet"));
        Click(Child<QPushButton>(d, "cancel"));
    });
    auto* configure = Child<QPushButton>(*window, "configureConnection");
    Click(configure);
    ASSERT_TRUE(dialog.Seen());
    EXPECT_EQ(session->Settings().connection, Serial);
    EXPECT_EQ(session->Settings().protocol, before.protocol);
    EXPECT_EQ(session->Picks().connection, int(Serial));
    EXPECT_EQ(session->CurrentProtocol()->connection, int(Serial));
    EXPECT_TRUE(Child<QRadioButton>(*window, "serial")->isChecked());
    // The port stays closed until the next send reopens it.
    session->SendCommand("?V", true);
    // Three bytes: the two characters and the carriage return that comes with the `true` passed to
    // SendCommand.
    EXPECT_EQ(pty.Read(3), QByteArray("?V\r"));
}

// The dialog closes the port so it finds it free; a message sent just before, still in the port's
// queue, goes out first rather than being dropped while the log says it was sent.
TEST_F(MainWindowDialogs, AMessageSentJustBeforeTheConnectionDialogStillGoesOut) {
    // Removes the entries from start-up, so that a "not sent" found later can stem from this
    // message alone.
    session->ClearLog();
    session->SendCommand("?V", true);
    WhenModal<CConnectionConfig> dialog(
        [&](CConnectionConfig& d) { Click(Child<QPushButton>(d, "cancel")); });
    // Follows the send directly, with no wait between them, so the bytes may still be queued when
    // the port is closed.
    Click(Child<QPushButton>(*window, "configureConnection"));
    ASSERT_TRUE(dialog.Seen());
    EXPECT_EQ(pty.Read(3), QByteArray("?V\r"));
    EXPECT_FALSE(session->LogText().contains("not sent")) << session->LogText().toStdString();
}

// The stored port missing (adapter unplugged) or held by another program, with another port free:
// OK on the untouched dialog keeps the stored port and rate, and the next send fails as it should
// instead of going to the other port's device.
TEST_F(MainWindowDialogs, ConnectionDialogOkKeepsAStoredPortThatIsNotFree) {
    // The free port that must not be taken. It is offered in the list, and later nothing may
    // arrive on it.
    PtyPair other;
    ASSERT_TRUE(other.IsValid());
    const QByteArray savedList = qgetenv("VESKTERM_SERIAL_PORTS");
    // Limits the system's ports to `other`, so the expected list is known whatever the machine
    // has. The former value is put back at the end of the test.
    qputenv("VESKTERM_SERIAL_PORTS", other.SlavePath().toLocal8Bit());
    struct Case {
        const char* what;
        bool absent; ///< else held by another open
    };
    for (const Case c : {Case{"absent", true}, Case{"busy", false}}) {
        SCOPED_TRACE(c.what);
        session->ChooseConnection(Serial);
        // The session must let go of the pty first, or the second open below would fail.
        session->SerialPort().Close();
        // Merely names the device; it is opened in the busy case alone. In the absent case the pty
        // stays free, but the settings point to a path that does not exist.
        QSerialPort holder(pty.SlavePath());
        if (c.absent)
            session->Settings().comPort = QStringLiteral("/dev/veskterm-unplugged");
        else
            ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
        session->Settings().baudRate = QStringLiteral("31250"); // not one of the product's rates
        // Copied before the dialog opens, because the setting itself is what the dialog might
        // change.
        const QString stored = session->Settings().comPort;
        QStringList listed;
        WhenModal<CConnectionConfig> dialog([&](CConnectionConfig& d) {
            auto* ports = Child<QComboBox>(d, "cOMPort");
            for (int i = 0; i < ports->count(); ++i)
                listed.append(ports->itemText(i));
            Click(Child<QPushButton>(d, "oK"));
        });
        Trigger("actionConnection");
        ASSERT_TRUE(dialog.Seen());
        EXPECT_EQ(listed, QStringList{other.SlavePath()}) << "the other port was there to be taken";
        EXPECT_EQ(session->Settings().comPort, stored);
        EXPECT_EQ(session->Settings().baudRate, QStringLiteral("31250"));
        EXPECT_EQ(Child<QLabel>(*window, "statusLine2")->text(), QStringLiteral("Port:\t\t ") + stored);

        // Needed for the second round, which would otherwise find the failure message of the first
        // one and pass without a failure of its own.
        session->ClearLog();
        session->SendCommand("?V", true);
        // Allows stray bytes some time to arrive before concluding that the other device received
        // nothing.
        EXPECT_TRUE(other.Drain(300).isEmpty());
        EXPECT_TRUE(session->LogText().contains("Message not sent! Unable to open selected port!"))
            << session->LogText().toStdString();
        EXPECT_EQ(session->Settings().connection, Serial);
        // Frees the pty and stores its name again, so the next round does not start from the state
        // this one has set up.
        holder.close();
        session->Settings().comPort = pty.SlavePath();
    }
    qputenv("VESKTERM_SERIAL_PORTS", savedList);
}

// A network serial port typed in the connection dialog: kept, shown in the status panel, used by the
// next send, and listed among the recent ones the next time the dialog opens; a slip in one is said.
TEST_F(MainWindowDialogs, ConnectionDialogTakesANetworkPortAndKeepsItAmongTheRecentOnes) {
    QTcpServer server;
    // Port 0 makes the system pick a free one, and the URL is then built from the number it chose.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort());
    WhenModal<CConnectionConfig> typed([&](CConnectionConfig& d) {
        auto* ports = Child<QComboBox>(d, "cOMPort");
        // The selection makes the typed URL replace the name already in the field.
        ports->lineEdit()->selectAll();
        QTest::keyClicks(ports->lineEdit(), url);
        Click(Child<QPushButton>(d, "oK"));
    });
    Trigger("actionConnection");
    ASSERT_TRUE(typed.Seen());
    EXPECT_EQ(session->Settings().comPort, url);
    EXPECT_EQ(Child<QLabel>(*window, "statusLine2")->text(), QStringLiteral("Port:\t\t ") + url);
    // For a network port the line shows no rate, since the line settings are those of the server.
    EXPECT_EQ(Child<QLabel>(*window, "statusLine3")->text(),
              QStringLiteral("Settings:\t as set at the server"));

    // Quoted text followed by a byte in hex: "?V" h0D becomes the three bytes 3F 56 0D, which is
    // what the peer must receive.
    Child<QLineEdit>(*window, "customString")->setText(QStringLiteral("\"?V\" h0D"));
    Click(Child<QPushButton>(*window, "send"));
    // The connection and the data both arrive through the event loop, so each is waited for before
    // it is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 3000)) << "connected";
    // The socket belongs to the server, which deletes it, so there is nothing to free here.
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->bytesAvailable() >= 3; }, 3000));
    EXPECT_EQ(peer->readAll(), "?V\r");
    EXPECT_TRUE(pty.Drain(100).isEmpty()) << "nothing went to the port used before";

    // Back on the pty, the URL stays listed; picked from the list, it is the port again.
    session->Settings().comPort = pty.SlavePath();
    // Selects serial again after the port name has changed, so that the dialog opens with the pty
    // as the stored port.
    session->ChooseConnection(Serial);
    QStringList listed;
    WhenModal<CConnectionConfig> picked([&](CConnectionConfig& d) {
        auto* ports = Child<QComboBox>(d, "cOMPort");
        for (int i = 0; i < ports->count(); ++i)
            listed.append(ports->itemData(i).toString());
        // Searched by item data, which holds the port itself, as in the loop above. The text shown
        // in the list need not be the same.
        ports->setCurrentIndex(ports->findData(url));
        Click(Child<QPushButton>(d, "oK"));
    });
    Trigger("actionConnection");
    ASSERT_TRUE(picked.Seen());
    EXPECT_TRUE(listed.contains(url)) << listed.join(u' ').toStdString();
    EXPECT_EQ(session->Settings().comPort, url);
    // The session writes the settings out here, so the store can show both the current port and
    // the list of recent ones.
    ASSERT_TRUE(session->SaveSettings(*store));
    EXPECT_EQ(store->ReadString("RecentSerialUrls").value_or(QString()), url);
    EXPECT_EQ(store->ReadString("ComPort").value_or(QString()), url);

    // A slip is said, and the dialog stays open with the port unchanged.
    prompter.Clear();
    bool stillOpen = false;
    WhenModal<CConnectionConfig> slip([&](CConnectionConfig& d) {
        auto* ports = Child<QComboBox>(d, "cOMPort");
        ports->lineEdit()->selectAll();
        QTest::keyClicks(ports->lineEdit(), "socket://127.0.0.1");
        Click(Child<QPushButton>(d, "oK"));
        // Taken right after the click on OK. WhenModal then closes the dialog with reject(), so
        // the refused text never reaches the settings.
        stillOpen = d.isVisible();
    });
    Trigger("actionConnection");
    ASSERT_TRUE(slip.Seen());
    EXPECT_TRUE(stillOpen);
    // Exactly one message, counted from the Clear() above. The check is fatal because the next one
    // reads the first entry.
    ASSERT_EQ(prompter.Texts().size(), 1);
    EXPECT_TRUE(prompter.Texts()[0].contains("socket://127.0.0.1 is not a network serial address: the port "
                                             "number is missing"))
        << prompter.Texts()[0].toStdString();
    EXPECT_EQ(session->Settings().comPort, url);
}

// -Ethernet takes a name as it is given; the connection dialog, opened and closed with OK without
// touching the address, keeps it rather than saving the 0.0.0.0 its field would read as.
class EthernetByName : public MainWindowDialogs {
protected:
    // The command line must be filled in before the base SetUp, which passes it to the start-up
    // sequence.
    void SetUp() override {
        commandLine = {QStringLiteral("-Ethernet"), QStringLiteral("localhost")};
        MainWindowDialogs::SetUp();
    }
};

TEST_F(EthernetByName, ConnectionDialogOkKeepsAnUntouchedAddress) {
    // Shows that the name arrived through start-up as it was given; without that the test would
    // not cover a name at all.
    ASSERT_EQ(session->Settings().productIpAddress, QStringLiteral("localhost"));
    QString shown;
    WhenModal<CConnectionConfig> dialog([&](CConnectionConfig& d) {
        shown = Child<QLineEdit>(d, "productIPAddress")->text();
        Click(Child<QPushButton>(d, "oK"));
    });
    Trigger("actionConnection");
    ASSERT_TRUE(dialog.Seen());
    EXPECT_EQ(shown, QStringLiteral("localhost"));
    EXPECT_EQ(session->Settings().productIpAddress, QStringLiteral("localhost"));
    session->SaveSettings(*store);
    // Reads through a second store on the same file, so the value checked is the saved one and not
    // one held by `store`.
    EXPECT_EQ(SettingsStore(store->FilePath()).ReadString(QStringLiteral("ProductIPAddress")),
              QStringLiteral("localhost"));
}

TEST_F(MainWindowDialogs, LogDialogFromItsButtonChangesLaterEntriesOnly) {
    WhenModal<CLogConfigDlg> dialog([](CLogConfigDlg& d) {
        Click(Child<QRadioButton>(d, "hex"));
        // The details are on at first, so this click turns them off.
        Click(Child<QCheckBox>(d, "showCommunicationDetails"));
        Click(Child<QPushButton>(d, "oK"));
    });
    Click(Child<QPushButton>(*window, "configureLog"));
    ASSERT_TRUE(dialog.Seen());
    EXPECT_EQ(session->Settings().logMode, 2);
    EXPECT_FALSE(session->Settings().showDetails);
    session->SendCommand("?V", true);
    // The carriage return is logged as well: ? is 3F, V is 56 and the line end 0D. Just the end of
    // the log is compared, because earlier entries keep the form they were written in.
    EXPECT_TRUE(session->LogText().endsWith(QStringLiteral("<3F><56><0D>\r\n")))
        << session->LogText().toStdString();
}

TEST_F(MainWindowDialogs, AdvancedDialogStartsAndStopsTheRepeat) {
    {
        WhenModal<CAdvConfigDlg> dialog([](CAdvConfigDlg& d) {
            Click(Child<QCheckBox>(d, "sendCommandRepeatedly"));
            Child<QLineEdit>(d, "repeatPeriod")->setText(QStringLiteral("50"));
            Click(Child<QPushButton>(d, "oK"));
        });
        Trigger("actionAdvanced");
        ASSERT_TRUE(dialog.Seen());
    }
    // The repeat is active as soon as the dialog is accepted, even before there is a new command
    // to send.
    EXPECT_TRUE(session->RepeatActive());
    session->SendCommand("A", false);
    // One A from the send itself and two from the repeat. With a period of 50 ms they arrive well
    // within the time allowed.
    EXPECT_EQ(pty.Read(3, 3000), QByteArray("AAA"));
    {
        WhenModal<CAdvConfigDlg> dialog([](CAdvConfigDlg& d) {
            // The dialog opens with the box ticked, from the settings accepted before, so the same
            // click now clears it.
            Click(Child<QCheckBox>(d, "sendCommandRepeatedly"));
            Click(Child<QPushButton>(d, "oK"));
        });
        Trigger("actionAdvanced");
        ASSERT_TRUE(dialog.Seen());
    }
    EXPECT_FALSE(session->RepeatActive());
}

// A period that would flood the line is refused with the range and the dialog stays; cancelled then,
// no repeat runs.
TEST_F(MainWindowDialogs, AdvancedDialogRefusesAPeriodBelowTenMilliseconds) {
    // Gives the session a last command, so a repeat started by mistake would have something to
    // send. It is read off the pty at once, leaving the silence at the end to show repeats alone.
    session->SendCommand("A", false);
    ASSERT_EQ(pty.Read(1), "A");
    bool stayedOpen = false;
    WhenModal<CAdvConfigDlg> dialog([&](CAdvConfigDlg& d) {
        Click(Child<QCheckBox>(d, "sendCommandRepeatedly"));
        Child<QLineEdit>(d, "repeatPeriod")->setText(QStringLiteral("1"));
        Click(Child<QPushButton>(d, "oK"));
        // Read between the refused OK and the click on Cancel, the one moment at which it tells
        // whether OK was refused.
        stayedOpen = d.isVisible();
        Click(Child<QPushButton>(d, "cancel"));
    });
    Trigger("actionAdvanced");
    ASSERT_TRUE(dialog.Seen());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompter.Texts(), QStringList{"Please enter an integer between 10 and 2147483647."});
    EXPECT_FALSE(session->Settings().repeatEnabled);
    EXPECT_FALSE(session->RepeatActive());
    // The log and the flags could look right while bytes still go out, so the line itself is
    // checked too.
    EXPECT_EQ(pty.Silence(), QByteArray());
}

TEST_F(MainWindowDialogs, CancelledAdvancedDialogChangesNothing) {
    WhenModal<CAdvConfigDlg> dialog([](CAdvConfigDlg& d) {
        Click(Child<QCheckBox>(d, "sendCommandRepeatedly"));
        Click(Child<QPushButton>(d, "cancel"));
    });
    Trigger("actionAdvanced");
    ASSERT_TRUE(dialog.Seen());
    EXPECT_FALSE(session->Settings().repeatEnabled);
    EXPECT_FALSE(session->RepeatActive());
}

TEST_F(MainWindowDialogs, AboutBoxFromTheHelpMenu) {
    QString title;
    WhenModal<CAboutDlg> dialog([&](CAboutDlg& d) {
        // Copied out here, as the dialog is not available after the call that opened it returns.
        title = d.windowTitle();
        Click(Child<QPushButton>(d, "oK"));
    });
    Trigger("actionAbout");
    ASSERT_TRUE(dialog.Seen());
    EXPECT_EQ(title, QStringLiteral("About Vesk Terminal"));
}

// F1 and Help › User Guide open the guide built into the program, rendered: its first block is the
// guide's title as a heading, not the Markdown source. It stays beside the window, one at a time.
TEST_F(MainWindowDialogs, UserGuideFromF1AndFromTheHelpMenu) {
    struct Case {
        const char* how;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"F1", [&] { QTest::keyClick(window.get(), Qt::Key_F1); }},
        {"the menu", [&] { Trigger("actionUserGuide"); }},
    };
    // F1 reaches its shortcut just in the active window, so the window is activated and the test
    // waits until that has happened.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.open();
        c.open(); // again: the open guide is raised, not a second one (and a closed one comes back)
        CUserGuideDlg* guide = nullptr;
        // The guide is not modal, so opening it returns at once and no WhenModal is needed. The
        // test looks for a visible guide among the window's children instead.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                guide = window->findChild<CUserGuideDlg*>();
                return guide != nullptr && guide->isVisible();
            },
            5000))
            << "the guide opens";
        // Two calls to open() in this round, and in the second round a guide opened and closed
        // before, must still leave a single one.
        EXPECT_EQ(window->findChildren<CUserGuideDlg*>().size(), 1);
        EXPECT_EQ(guide->windowTitle(), "Vesk Terminal User Guide");
        EXPECT_FALSE(guide->isModal());
        const QTextBlock first = Child<QTextBrowser>(*guide, "guideText")->document()->firstBlock();
        EXPECT_EQ(first.text(), "Vesk Terminal User Guide");
        // Level 1 shows that the title was rendered as a heading. Unrendered Markdown would be
        // plain text with level 0.
        EXPECT_EQ(first.blockFormat().headingLevel(), 1);
        EXPECT_TRUE(first.document()->toPlainText().contains("Serial ports on Linux")) << "the whole guide";
        // Closed so the second round starts without a visible guide and has to bring one up from
        // the menu.
        guide->close();
        EXPECT_FALSE(guide->isVisible());
    }
}

TEST_F(MainWindowDialogs, UpdateDialogChoiceIsSavedOnClose) {
    WhenModal<UpdateDlg> dialog([](UpdateDlg& d) {
        auto* box = Child<QCheckBox>(d, "checkForUpdatesOnStartup");
        EXPECT_FALSE(box->isChecked()); // the fixture stored 0
        Click(box);
        Click(Child<QPushButton>(d, "oK"));
    });
    Trigger("actionUpdate");
    ASSERT_TRUE(dialog.Seen());
    EXPECT_EQ(session->Settings().checkUpdateOnLaunch, 1);
    // Closes the main window, as the choice is expected in the store after that. Until then the
    // test has just the session's setting to go by.
    window->accept();
    EXPECT_EQ(store->ReadDword(QStringLiteral("CheckUpdateOnLaunch")).value, 1u);
}

/// A program folder whose checker reports an update and records that it ran.
class StartUpCheck : public MainWindowDialogs {
protected:
    // Does not call the base SetUp. It prepares the program folder and the answer, and a test then
    // calls Start() once it has set its own command line.
    void SetUp() override {
        const QString updater = QDir(folder.path()).filePath(QStringLiteral("updater"));
        ASSERT_TRUE(QDir().mkpath(updater));
        // The script creates its mark in the current directory, so the mark is found in the
        // updater folder just when the checker is run from there. The exit code 1 stands for an
        // available update.
        WriteScript(QDir(updater).filePath(QStringLiteral("uptr_check")), "touch checker-ran\nexit 1");
        WriteScript(QDir(updater).filePath(QStringLiteral("updater")), "exit 0");
        marker = QDir(updater).filePath(QStringLiteral("checker-ran"));
        programFolder = folder.path();
        // The question about the update is answered with No, so the test does not go on to an
        // update.
        prompter.Script({Prompter::Answer::No});
    }
    static void WriteScript(const QString& path, const QByteArray& body) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        // Closing writes out the buffered text, so the script is complete before anything runs it.
        file.close();
        // A newly created file is not executable, and without this permission the script could not
        // be started as a program.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Sets the stored choice and then builds the window, as the base SetUp writes it to the
    // settings file.
    void Start(int enabled) {
        checkOnLaunch = enabled;
        MainWindowDialogs::SetUp();
    }

    QTemporaryDir folder;
    QString marker;
};

TEST_F(StartUpCheck, RunsWhenEnabledAndAsksAboutTheUpdate) {
    Start(1);
    // Without -Exit start-up does not wait for the check, so its end is awaited here.
    QSignalSpy finished(&window->Updates(), &UpdateCheck::Finished);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_TRUE(
        prompter.Texts().contains(QStringLiteral("A new update is available! Do you want to update now?")));
}

TEST_F(StartUpCheck, ExitSwitchLetsTheCheckEndFirst) {
    commandLine = {QStringLiteral("-Exit")};
    Start(1);
    EXPECT_TRUE(exitRequested);
    // Answered before start-up finished, so before the window closes.
    EXPECT_FALSE(checkRunningWhenFinished);
    EXPECT_FALSE(window->Updates().IsRunning());
    // Comparing the whole list also makes sure that the question was asked once and that no other
    // message came up.
    EXPECT_EQ(prompter.Texts(), QStringList{"A new update is available! Do you want to update now?"});
}

TEST_F(StartUpCheck, DoesNotRunWhenDisabled) {
    Start(0);
    // Gives a check started by mistake time to leave its mark; looking at once could miss it.
    QTest::qWait(300);
    EXPECT_FALSE(window->Updates().IsRunning());
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_TRUE(prompter.Texts().isEmpty());
}

} // namespace
