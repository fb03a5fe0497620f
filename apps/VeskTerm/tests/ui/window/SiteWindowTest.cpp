// The main window holding a site of three devices: two over loopback UDP, one over a pty, each played
// by the test itself, so every byte that reaches a device is seen.
#include "window/SiteWindow.h"
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "dialogs/AdvConfigDlg.h"
#include "session/Startup.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "site/Site.h"
#include "support/FixedClock.h"
#include "support/ModalPerson.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "window/ConnectionStateLabel.h"
#include "window/DevicesPane.h"
#include "window/LogView.h"
#include "window/SiteMenu.h"
#include "window/VeskTermDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kQuietMs = 300; // a "nothing was sent" check waits this long

/// A product on loopback UDP: records every datagram, answers when told to.
class UdpPeer {
public:
    UdpPeer() { m_socket.bind(QHostAddress::LocalHost, 0); }
    quint16 Port() const { return m_socket.localPort(); }
    /// The datagrams that came within the time, waiting until count came (count 0: the whole time).
    QList<QByteArray> Read(int count, int timeoutMs = 2000) {
        (void)QTest::qWaitFor(
            [&] {
                Take();
                return count > 0 && m_received.size() >= count;
            },
            timeoutMs);
        Take();
        return std::exchange(m_received, {});
    }
    QList<QByteArray> Silence() { return Read(0, kQuietMs); }
    void Reply(const QByteArray& bytes) { m_socket.writeDatagram(bytes, m_lastSender, m_lastSenderPort); }

private:
    void Take() {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket.receiveDatagram();
            m_lastSender = datagram.senderAddress();
            m_lastSenderPort = quint16(datagram.senderPort());
            m_received.append(datagram.data());
        }
    }
    QUdpSocket m_socket;
    QList<QByteArray> m_received;
    QHostAddress m_lastSender;
    quint16 m_lastSenderPort = 0;
};

/// The window on a fresh settings file whose stored serial port is the pty (as the one-device run
/// would use it), and a site file of three devices: Lobby video and Foyer sign (Sarabande, UDP), Booth
/// player (Cinder, on the pty).
class SiteWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.IsValid());
        ASSERT_TRUE(folder.isValid());
        siteFile = folder.filePath("Show.vesksite");
        WriteSite(siteFile);
        settingsPath = FreshSettingsPath();
        Start();
    }
    void TearDown() override {
        if (window)
            window->reject();
    }
    void WriteSite(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Lobby video]\nProduct=Sarabande\nEthernet=127.0.0.1\nUdpPort=%1\n"
                                  "[Foyer sign]\nProduct=Sarabande\nEthernet=127.0.0.1\nUdpPort=%2\n"
                                  "[Booth player]\nProduct=Cinder\nSerial=%3\nRate=9600\n")
                       .arg(lobby.Port())
                       .arg(foyer.Port())
                       .arg(pty.SlavePath())
                       .toUtf8());
    }
    /// A run of the window on the settings file, as a start of the program with that command line.
    void Start(const QStringList& commandLine = {}) {
        window.reset();
        session.reset();
        store = std::make_unique<SettingsStore>(settingsPath);
        store->WriteString("ComPort", pty.SlavePath());
        store->WriteDword("LocalUDPPort", 0); // any free port, never the product's
        store->WriteDword("CheckUpdateOnLaunch", 0);
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(*store);
        session = std::make_unique<TerminalSession>(prompter, std::move(channels));
        window = std::make_unique<CVeskTermDlg>(*session, *store);
        Sites().SetFileChooser([this](bool) { return std::exchange(chosenFile, QString()); });
        Sites().SetClockSource([] {
            return std::make_unique<PcClockInfo>(
                FixedClock::At(QTimeZone::utc(), QDate(2011, 7, 3), QTime(14, 5, 9)));
        });
        Startup startup(*session, *store, window->Updates());
        startup.Start(commandLine, *window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return startup.IsFinished(); }, 10000));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Sites().OpenAtStart(commandLine);
    }
    /// Closes the window as a person would and starts the program again on the same settings.
    void Restart(const QStringList& commandLine = {}) {
        window->reject();
        Start(commandLine);
    }
    SiteWindow& Sites() { return window->Sites(); }
    DevicesPane& Pane() { return Sites().Pane(); }
    QTreeWidget& List() { return *Pane().List(); }
    template <typename T> T* Find(const char* name) {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Trigger(const char* action, const QString& file = {}) {
        chosenFile = file;
        QAction* found = window->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }
    void OpenTheSite() {
        Trigger("actionOpenSite", siteFile);
        ASSERT_TRUE(Sites().IsOpen());
    }
    /// The list's row of a device by name.
    QTreeWidgetItem* Row(const QString& name) {
        const QList<QTreeWidgetItem*> rows =
            List().findItems(name, Qt::MatchExactly, DevicesPane::NameColumn);
        EXPECT_EQ(rows.size(), 1) << name.toStdString();
        return rows.value(0);
    }
    /// Clicks a row as a person does, Ctrl held to add to the selection.
    void Click(const QString& name, Qt::KeyboardModifiers modifiers = {}) {
        QTreeWidgetItem* row = Row(name);
        ASSERT_NE(row, nullptr);
        List().scrollToItem(row);
        const QRect area = List().visualItemRect(row);
        QTest::mouseClick(List().viewport(), Qt::LeftButton, modifiers,
                          QPoint(area.x() + 8, area.center().y()));
    }
    QString Shown() { return Find<CLogView>("log")->Document().Text(); }
    void TypeAndSend(const QString& customString) {
        QLineEdit* box = Find<QLineEdit>("customString");
        box->clear();
        QTest::keyClicks(box, customString);
        QTest::mouseClick(Find<QPushButton>("send"), Qt::LeftButton);
    }
    QString StateOf(const QString& name) { return Row(name)->text(DevicesPane::StateColumn); }
    /// File › Run Script…, the file chosen in the dialog holding text.
    void RunScript(const QByteArray& text) {
        const QString path = folder.filePath("steps.vsk");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        window->SetScriptChooser([path] { return path; });
        Trigger("actionRunScript");
    }
    void AwaitScriptEnd() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ScriptRunning(); }, 5000)) << "the script's end";
    }
    QString AllLog() { return Sites().CurrentSite()->AllDevicesLog().Text(); }
    /// Config › Advanced, the repeat set on or off (with its period) and OK pressed, as a person would.
    void SetRepeat(bool on, int periodMs = 50) {
        Person person({[&](QWidget* modal) {
            auto* dialog = qobject_cast<CAdvConfigDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* check = dialog->findChild<QCheckBox*>("sendCommandRepeatedly");
            ASSERT_NE(check, nullptr);
            if (check->isChecked() != on)
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
            if (on)
                dialog->findChild<QLineEdit*>("repeatPeriod")->setText(QString::number(periodMs));
            QTest::mouseClick(dialog->findChild<QPushButton*>("oK"), Qt::LeftButton);
        }});
        Trigger("actionAdvanced");
        ASSERT_EQ(person.StepsTaken(), 1);
    }

    PtyPair pty;
    UdpPeer lobby;
    UdpPeer foyer;
    QTemporaryDir folder;
    QString siteFile;
    QString settingsPath;
    QString chosenFile;
    ScriptedPrompter prompter;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<CVeskTermDlg> window;
};

} // namespace

// With no site the window is the one-device window; opening one shows its devices, open, and sends
// nothing to any of them.
TEST_F(SiteWindowTest, OpenSiteShowsTheDevicesAndSendsNothing) {
    EXPECT_FALSE(Pane().isVisible());
    EXPECT_TRUE(Find<QComboBox>("selectProduct")->isVisible());
    EXPECT_FALSE(Find<QAction>("actionSaveSite")->isEnabled());

    OpenTheSite();
    EXPECT_TRUE(Pane().isVisible());
    EXPECT_FALSE(Find<QComboBox>("selectProduct")->isVisible());
    EXPECT_TRUE(Find<QAction>("actionSaveSite")->isEnabled());
    ASSERT_EQ(List().topLevelItemCount(), 4);
    EXPECT_EQ(List().topLevelItem(0)->text(0), DevicesPane::kAllDevices);
    const QStringList expected[] = {
        {"Lobby video", "Sarabande", QStringLiteral("127.0.0.1:%1").arg(lobby.Port()), "open"},
        {"Foyer sign", "Sarabande", QStringLiteral("127.0.0.1:%1").arg(foyer.Port()), "open"},
        {"Booth player", "Cinder", pty.SlavePath() + " 9600", "open"},
    };
    for (int i = 0; i < 3; ++i) {
        QStringList row;
        for (int column = 0; column < DevicesPane::ColumnCount; ++column)
            row << List().topLevelItem(i + 1)->text(column);
        EXPECT_EQ(row, expected[i]);
    }
    // The first device is shown: its pages and its status.
    EXPECT_EQ(Sites().ShownDevice()->Name(), "Lobby video");
    EXPECT_EQ(Find<QTabWidget>("productPages")->tabText(0), "General");
    EXPECT_TRUE(Find<QLabel>("statusLine1")->text().startsWith("Protocol:"));
    EXPECT_EQ(lobby.Silence(), QList<QByteArray>());
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
    EXPECT_EQ(pty.Silence(), QByteArray());
    EXPECT_EQ(prompter.Texts(), QStringList());
}

// Each device keeps its own log and its connection while another one is shown; what a device answers
// while it is not shown is in its log when it is shown again.
TEST_F(SiteWindowTest, SwitchingKeepsEachLogAndConnection) {
    OpenTheSite();
    Click("Lobby video");
    TypeAndSend("\"lobby one\"");
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"lobby one"});
    EXPECT_TRUE(Shown().contains("lobby one"));

    Click("Booth player");
    EXPECT_EQ(Sites().ShownDevice()->Name(), "Booth player");
    EXPECT_FALSE(Shown().contains("lobby one"));
    TypeAndSend("\"booth one\"");
    EXPECT_EQ(pty.Read(9), "booth one");
    EXPECT_TRUE(Shown().contains("booth one"));
    // The lobby answers while the booth is shown.
    lobby.Reply("LOBBY-REPLY");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Sites().CurrentSite()->Device(0).LogDoc().Text().contains("LOBBY-REPLY"); }, 2000));
    EXPECT_FALSE(Shown().contains("LOBBY-REPLY"));

    Click("Lobby video");
    EXPECT_TRUE(Shown().contains("lobby one"));
    EXPECT_TRUE(Shown().contains("LOBBY-REPLY"));
    EXPECT_FALSE(Shown().contains("booth one"));
    // Both connections stayed open: each device is reached again, and the booth's line still answers.
    pty.Write("BOOTH-REPLY");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Sites().CurrentSite()->Device(2).LogDoc().Text().contains("BOOTH-REPLY"); }, 2000));
    TypeAndSend("\"lobby two\"");
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"lobby two"});
    Click("Booth player");
    TypeAndSend("\"booth two\"");
    EXPECT_EQ(pty.Read(9), "booth two");
    EXPECT_TRUE(Shown().contains("BOOTH-REPLY"));
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
}

// With a site open, the title and the status panel's state line speak of what is shown, never of the
// one-device connection the site took over: the device in focus, or the whole site for All devices.
TEST_F(SiteWindowTest, TheTitleAndStateLineFollowTheDeviceShown) {
    OpenTheSite();
    auto* state = Find<ConnectionStateLabel>("connectionState");
    ASSERT_NE(state, nullptr);
    Click("Booth player");
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Vesk Terminal — Show.vesksite: Booth player (Cinder on %1 9600)")
                  .arg(pty.SlavePath()));
    EXPECT_EQ(state->State(), ConnectionState::Open());
    Click(DevicesPane::kAllDevices);
    EXPECT_EQ(window->windowTitle(), "Vesk Terminal — Show.vesksite: All devices");
    EXPECT_EQ(state->State(), ConnectionState::Open());

    pty.CloseMaster(); // the booth's line hangs up
    ASSERT_TRUE(QTest::qWaitFor([&] { return StateOf("Booth player").startsWith("failed"); }, 3000));
    EXPECT_EQ(state->State().kind, ConnectionState::Kind::Failed);
    EXPECT_TRUE(state->State().reason.startsWith("1 of 3 devices not open; Booth player: failed: "))
        << state->State().reason.toStdString();
    Click("Lobby video");
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Vesk Terminal — Show.vesksite: Lobby video (Sarabande on 127.0.0.1:%1)")
                  .arg(lobby.Port()));
    EXPECT_EQ(state->State(), ConnectionState::Open());
    Click("Booth player");
    EXPECT_EQ(state->State().kind, ConnectionState::Kind::Failed);

    Trigger("actionCloseSite");
    ASSERT_FALSE(Sites().IsOpen());
    EXPECT_FALSE(window->windowTitle().contains("Show.vesksite"));
}

// The All devices log holds every device's entries in arrival order, each line labelled with the
// device it is about (or a line of the site's own, the group's summary).
TEST_F(SiteWindowTest, TheAllDevicesLogLabelsEveryEntry) {
    OpenTheSite();
    Click("Lobby video");
    Click("Foyer sign", Qt::ControlModifier);
    Click("Booth player", Qt::ControlModifier);
    TypeAndSend("\"all\"");
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"all"});
    EXPECT_EQ(foyer.Read(1), QList<QByteArray>{"all"});
    EXPECT_EQ(pty.Read(3), "all");
    foyer.Reply("FOYER-REPLY");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Sites().CurrentSite()->AllDevicesLog().Text().contains("FOYER-REPLY"); }, 2000));

    Click(DevicesPane::kAllDevices);
    EXPECT_EQ(Sites().ShownDevice(), nullptr);
    const QString all = Shown();
    EXPECT_EQ(&Find<CLogView>("log")->Document(), &Sites().CurrentSite()->AllDevicesLog());
    QStringList lines = all.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList order;
    for (const QString& line : lines) {
        const bool labelled = line.startsWith("Lobby video: ") || line.startsWith("Foyer sign: ") ||
                              line.startsWith("Booth player: ") || line.startsWith("Send: ");
        EXPECT_TRUE(labelled) << line.toStdString();
        if (line.contains("all") || line.contains("REPLY"))
            order << line.section(':', 0, 0);
    }
    EXPECT_EQ(order, QStringList({"Lobby video", "Foyer sign", "Booth player", "Foyer sign"}));
    EXPECT_TRUE(lines.contains("Send: 3 of 3 devices")) << all.toStdString();
}

// A group Send and Set Clock reach exactly the selected devices, byte for byte; the summary ends the
// group. The pages send to every selected device of the product they belong to.
TEST_F(SiteWindowTest, GroupCommandsReachExactlyTheSelectedDevices) {
    OpenTheSite();
    Click("Lobby video");
    Click("Booth player", Qt::ControlModifier);
    ASSERT_EQ(Sites().CurrentSite()->Selection().size(), 2u);
    TypeAndSend("\"1SE\" h0D");
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"1SE\r"});
    EXPECT_EQ(pty.Read(4), "1SE\r");
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());

    QTest::mouseClick(Find<QPushButton>("setClock"), Qt::LeftButton);
    EXPECT_EQ(prompter.Texts().value(0),
              "Set the clock of the 2 selected devices to the PC's time and date?");
    EXPECT_EQ(lobby.Read(2), QList<QByteArray>({"14:05:09TI\r", "07.03.2011DA\r"}));
    EXPECT_EQ(pty.Read(24), "14:05:09TI\r07.03.2011DA\r");
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
    EXPECT_EQ(pty.Silence(), QByteArray());
    EXPECT_TRUE(Sites().CurrentSite()->AllDevicesLog().Text().contains("Set clock: 2 of 2 devices\r\n"));

    // Declined, Set Clock sends nothing.
    prompter.Script({Prompter::Answer::No});
    QTest::mouseClick(Find<QPushButton>("setClock"), Qt::LeftButton);
    EXPECT_EQ(lobby.Silence(), QList<QByteArray>());
    EXPECT_EQ(pty.Silence(), QByteArray());

    // The lobby's pages (Sarabande) go to the selected Sarabandes only: the lobby, not the booth
    // (a Cinder) nor the foyer (not selected); then to both Sarabandes once the foyer is selected too.
    Click("Booth player");
    Click("Lobby video", Qt::ControlModifier);
    ASSERT_EQ(Sites().ShownDevice()->Name(), "Lobby video");
    QTabWidget* pages = Find<QTabWidget>("productPages");
    QPushButton* button = pages->currentWidget()->findChild<QPushButton*>("version");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    const QList<QByteArray> toLobby = lobby.Read(1);
    ASSERT_EQ(toLobby.size(), 1);
    EXPECT_EQ(pty.Silence(), QByteArray());
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
    Click("Foyer sign", Qt::ControlModifier);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(lobby.Read(1), toLobby);
    EXPECT_EQ(foyer.Read(1), toLobby);
    EXPECT_EQ(pty.Silence(), QByteArray());
}

// New Site, Save Site As, the recent list and the site reopening at the next start; a start with a
// one-device command line opens no site, and Close Site gives the window back its one device.
TEST_F(SiteWindowTest, NewSaveAsRecentAndReopenAtTheNextStart) {
    Trigger("actionNewSite");
    ASSERT_TRUE(Sites().IsOpen());
    EXPECT_EQ(List().topLevelItemCount(), 1);                    // All devices only
    EXPECT_FALSE(Find<QTabWidget>("productPages")->isEnabled()); // no device: no page to send from

    OpenTheSite();
    Click("Foyer sign");
    QTest::mouseClick(Find<QPushButton>("duplicateDevice"), Qt::LeftButton);
    ASSERT_EQ(Sites().CurrentSite()->DeviceCount(), 4);
    EXPECT_EQ(Sites().ShownDevice()->Name(), "Foyer sign (2)");
    const QString saved = folder.filePath("Copy");
    Trigger("actionSaveSiteAs", saved);
    EXPECT_EQ(Sites().CurrentSite()->FilePath(), saved + ".vesksite");
    EXPECT_EQ(Sites().Menu().Recent(), QStringList({saved + ".vesksite", siteFile}));
    EXPECT_EQ(Sites().Menu().RecentMenu()->actions().size(), 2);
    const SiteFileRead read = SiteFile::Read(saved + ".vesksite");
    ASSERT_EQ(read.site.devices.size(), 4u);
    EXPECT_EQ(read.site.devices[2].name, "Foyer sign (2)");

    Restart();
    ASSERT_TRUE(Sites().IsOpen());
    EXPECT_EQ(Sites().CurrentSite()->FilePath(), saved + ".vesksite");
    EXPECT_EQ(Sites().CurrentSite()->DeviceCount(), 4);
    EXPECT_EQ(Sites().Menu().Recent(), QStringList({saved + ".vesksite", siteFile}));
    EXPECT_EQ(lobby.Silence(), QList<QByteArray>());
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());

    // The older one, from the recent list.
    Sites().Menu().RecentMenu()->actions().at(1)->trigger();
    EXPECT_EQ(Sites().CurrentSite()->FilePath(), siteFile);
    EXPECT_EQ(Sites().Menu().Recent(), QStringList({siteFile, saved + ".vesksite"}));

    // A start that names a connection is a one-device run: no site, the recent list kept.
    Restart({"-Serial", pty.SlavePath()});
    EXPECT_FALSE(Sites().IsOpen());
    EXPECT_EQ(Sites().Menu().Recent(), QStringList({siteFile, saved + ".vesksite"}));
    // A site named on the command line opens.
    Restart({"-Site", saved + ".vesksite"});
    ASSERT_TRUE(Sites().IsOpen());
    EXPECT_EQ(Sites().CurrentSite()->FilePath(), saved + ".vesksite");

    // Closed, the site does not come back; the one-device window and its port are back.
    Trigger("actionCloseSite");
    EXPECT_FALSE(Sites().IsOpen());
    EXPECT_FALSE(Pane().isVisible());
    EXPECT_TRUE(Find<QComboBox>("selectProduct")->isVisible());
    EXPECT_EQ(&Find<CLogView>("log")->Document(), &session->LogDoc());
    EXPECT_TRUE(session->SerialPort().IsOpen());
    Restart();
    EXPECT_FALSE(Sites().IsOpen());
    EXPECT_EQ(prompter.Texts(), QStringList());
}

// Devices are edited in the device dialog and removed after a confirmation; a removed device that was
// shown gives way to the All devices log.
TEST_F(SiteWindowTest, DevicesAreEditedAndRemoved) {
    OpenTheSite();
    Click("Booth player");
    Person person({[](QWidget* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("deviceName");
        name->setText("Booth");
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }});
    QTest::mouseClick(Find<QPushButton>("editDevice"), Qt::LeftButton);
    EXPECT_EQ(person.StepsTaken(), 1);
    EXPECT_EQ(Sites().CurrentSite()->Device(2).Name(), "Booth");
    EXPECT_EQ(List().topLevelItem(3)->text(DevicesPane::NameColumn), "Booth");
    EXPECT_TRUE(Sites().CurrentSite()->IsModified());

    // A name in use is refused with its reason, and the dialog stays until it is changed.
    Person refused({[](QWidget* dialog) {
        dialog->findChild<QLineEdit*>("deviceName")->setText("Lobby video");
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        QTimer::singleShot(100, dialog, [dialog] {
            dialog->findChild<QLineEdit*>("deviceName")->setText("Booth 2");
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
    }});
    QTest::mouseClick(Find<QPushButton>("editDevice"), Qt::LeftButton);
    EXPECT_EQ(Sites().CurrentSite()->Device(2).Name(), "Booth 2");
    ASSERT_EQ(prompter.Prompts().size(), 1);
    EXPECT_TRUE(prompter.Texts()[0].contains("Lobby video")) << prompter.Texts()[0].toStdString();

    QTest::mouseClick(Find<QPushButton>("removeDevice"), Qt::LeftButton);
    EXPECT_EQ(prompter.Texts().value(1), "Remove \"Booth 2\" from the site? Its log goes with it.");
    EXPECT_EQ(Sites().CurrentSite()->DeviceCount(), 2);
    EXPECT_EQ(List().topLevelItemCount(), 3);
    EXPECT_EQ(Sites().ShownDevice(), nullptr);
    EXPECT_EQ(&Find<CLogView>("log")->Document(), &Sites().CurrentSite()->AllDevicesLog());

    // Closing with changes offers to save them; saving writes the file.
    Trigger("actionCloseSite");
    EXPECT_EQ(prompter.Texts().value(2), "Show.vesksite has changes that are not saved. Save them?");
    const SiteFileRead read = SiteFile::Read(siteFile);
    ASSERT_EQ(read.site.devices.size(), 2u);
    EXPECT_EQ(read.site.devices[1].name, "Foyer sign");
}

// The watch is off when a site opens, and the window's toggle and period drive the site's.
TEST_F(SiteWindowTest, TheWatchToggleAndPeriod) {
    OpenTheSite();
    QCheckBox* watch = Find<QCheckBox>("watch");
    QSpinBox* period = Find<QSpinBox>("watchPeriod");
    EXPECT_FALSE(watch->isChecked());
    EXPECT_FALSE(Sites().CurrentSite()->Watching());
    EXPECT_EQ(period->value(), SiteOptions::kDefaultWatchSeconds);
    period->setValue(3);
    EXPECT_EQ(Sites().CurrentSite()->WatchPeriod(), 3);
    QTest::mouseClick(watch, Qt::LeftButton, {}, QPoint(6, watch->height() / 2));
    EXPECT_TRUE(Sites().CurrentSite()->Watching());
    Click(DevicesPane::kAllDevices);
    EXPECT_EQ(Find<QLabel>("statusLine4")->text(), "Watch:\t every 3 s");
    Sites().CurrentSite()->SetWatching(false);
    EXPECT_FALSE(watch->isChecked());
}

// While a site is open, Config › Connection edits the connection of the device shown, and the device
// is reached where it now is.
TEST_F(SiteWindowTest, ConnectionSetupEditsTheDeviceShown) {
    OpenTheSite();
    Click("Lobby video");
    Person person({[this](QWidget* dialog) {
        for (auto* edit : dialog->findChildren<QLineEdit*>())
            if (edit->accessibleDescription().endsWith("/Product Port"))
                edit->setText(QString::number(foyer.Port()));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }});
    Trigger("actionConnection");
    EXPECT_EQ(person.StepsTaken(), 1);
    EXPECT_EQ(Sites().CurrentSite()->Device(0).Entry().udpPort, foyer.Port());
    EXPECT_EQ(Row("Lobby video")->text(DevicesPane::ConnectionColumn),
              QStringLiteral("127.0.0.1:%1").arg(foyer.Port()));
    TypeAndSend("\"moved\"");
    EXPECT_EQ(foyer.Read(1), QList<QByteArray>{"moved"});
    EXPECT_EQ(lobby.Silence(), QList<QByteArray>());
    EXPECT_EQ(session->Settings().productUdpPort,
              TerminalSettings().productUdpPort); // the session's own untouched
}

// Add… starts from the device shown (its product and connection) under a free name; in an empty site
// from the first product on Ethernet.
TEST_F(SiteWindowTest, AddStartsFromTheDeviceShown) {
    OpenTheSite();
    Click("Booth player");
    QString offered;
    Person person({[&offered](QWidget* dialog) {
        offered = dialog->findChild<QLineEdit*>("deviceName")->text();
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }});
    QTest::mouseClick(Find<QPushButton>("addDevice"), Qt::LeftButton);
    EXPECT_EQ(offered, "Device");
    ASSERT_EQ(Sites().CurrentSite()->DeviceCount(), 4);
    const SiteDevice& added = Sites().CurrentSite()->Device(3);
    EXPECT_EQ(added.Name(), "Device");
    EXPECT_EQ(added.Product().displayName, "Cinder");
    EXPECT_EQ(added.Entry().serial, pty.SlavePath());
    EXPECT_EQ(Sites().ShownDevice(), &added);
    EXPECT_EQ(pty.Silence(), QByteArray());

    // Offered, not taken: Cancel adds nothing (the products' own address is never given a device here).
    Trigger("actionNewSite");
    QString connection;
    Person first({[&connection](QWidget* dialog) {
        connection = dialog->findChild<QLabel*>("deviceConnection")->text();
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    }});
    QTest::mouseClick(Find<QPushButton>("addDevice"), Qt::LeftButton);
    EXPECT_TRUE(connection.startsWith("Ethernet 192.168.0.254:")) << connection.toStdString();
    EXPECT_EQ(Sites().CurrentSite()->DeviceCount(), 0);
}

// File › Run Script… with a site open: the script's device steps choose the devices, as on the command
// line, whatever is selected; "device *" reaches every device. Each step is a line of the All devices log.
TEST_F(SiteWindowTest, RunScriptDeviceStepsChooseTheDevices) {
    OpenTheSite();
    Click("Booth player");
    RunScript("device Lobby video\nsend \"A\" h0D\n");
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"A\r"});
    AwaitScriptEnd();
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
    EXPECT_EQ(pty.Silence(), QByteArray());
    EXPECT_TRUE(
        AllLog().contains("Script: " + folder.filePath("steps.vsk") +
                          "\r\nScript: device Lobby video\r\nLobby video: Sent (127.0.0.1):  A<0D>\r\n"
                          "Script: Lobby video: sent A<0D>\r\nScript: done\r\n"))
        << AllLog().toStdString();

    RunScript("device *\nsend \"B\" h0D\nwait 20\ndevice Foyer sign\nsend \"C\" h0D\n");
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"B\r"});
    EXPECT_EQ(foyer.Read(2), QList<QByteArray>({"B\r", "C\r"}));
    EXPECT_EQ(pty.Read(2), "B\r");
    AwaitScriptEnd();
    EXPECT_EQ(lobby.Silence(), QList<QByteArray>());
    EXPECT_EQ(pty.Silence(), QByteArray());
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
    for (const char* line : {"Script: device *\r\n", "Script: Booth player: sent B<0D>\r\n",
                             "Script: wait 20 ms\r\n", "Script: Foyer sign: sent C<0D>\r\n"})
        EXPECT_TRUE(AllLog().contains(line)) << line;
    EXPECT_FALSE(Find<QPushButton>("stopScript")->isEnabled());
    EXPECT_EQ(prompter.Texts(), QStringList());
}

// Before any device step a script goes to the devices selected in the list; an expect waits for each
// one's own reply; Stop ends a waiting script at once and its next step is never sent.
TEST_F(SiteWindowTest, RunScriptWithoutADeviceStepGoesToTheSelectedDevices) {
    OpenTheSite();
    Click("Lobby video");
    Click("Booth player", Qt::ControlModifier);
    RunScript("send \"1\" h0D\nexpect \"OK\" timeout 60000\nsend \"2\" h0D\n");
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"1\r"});
    EXPECT_EQ(pty.Read(2), "1\r");
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
    EXPECT_TRUE(window->ScriptRunning());
    EXPECT_TRUE(Find<QPushButton>("stopScript")->isEnabled());
    lobby.Reply("OK");
    EXPECT_EQ(lobby.Silence(), QList<QByteArray>()) << "the booth has not answered yet";
    pty.Write("OK");
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"2\r"});
    EXPECT_EQ(pty.Read(2), "2\r");
    AwaitScriptEnd();
    EXPECT_TRUE(AllLog().contains("Script: Lobby video: got OK\r\n")) << AllLog().toStdString();
    EXPECT_TRUE(AllLog().contains("Script: Booth player: got OK\r\n")) << AllLog().toStdString();

    // The foyer alone now: the script goes to it; Stop while it waits.
    Click("Foyer sign");
    RunScript("send \"3\" h0D\nexpect \"OK\" timeout 60000\nsend \"4\" h0D\n");
    EXPECT_EQ(foyer.Read(1), QList<QByteArray>{"3\r"});
    ASSERT_TRUE(window->ScriptRunning());
    QTest::mouseClick(Find<QPushButton>("stopScript"), Qt::LeftButton);
    EXPECT_FALSE(window->ScriptRunning());
    EXPECT_FALSE(Find<QPushButton>("stopScript")->isEnabled());
    foyer.Reply("OK");
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
    EXPECT_EQ(lobby.Silence(), QList<QByteArray>());
    EXPECT_EQ(pty.Silence(), QByteArray());
    EXPECT_TRUE(AllLog().contains("Script: Foyer sign: sent 3<0D>\r\nScript: stopped\r\n"))
        << AllLog().toStdString();
    EXPECT_TRUE(AllLog().contains("Script: " + folder.filePath("steps.vsk") + ", to Foyer sign\r\n"));
}

// A script the site cannot run is refused whole, with its reason in a box and the All devices log, and
// nothing goes to any device: a syntax error (with its line and column), a step naming a product or
// connection, a device the site has not, and a send with no device selected and no device step.
TEST_F(SiteWindowTest, RunScriptRefusesWhatTheSiteCannotRunAndSendsNothing) {
    OpenTheSite();
    const QString path = folder.filePath("steps.vsk");
    const struct {
        const char* script;
        QString said;
    } cases[] = {
        {"device *\nsend \"A\" h0D\nsend \"B\" hZZ\n",
         "Script not run: " + path + ":3:6: Error: Problem found in Hex Sequence"},
        {"device *\nsend \"A\" h0D\nproduct Lantern\n",
         "Script not run: " + path +
             ": product Lantern: with a site open, a script names a device with \"device NAME\""},
        {"device *\nsend \"A\" h0D\ndevice Lobby\nsend \"B\" h0D\n",
         "Script not run: " + path + ": device Lobby: the site has no device called \"Lobby\""},
        {"wait 10\nsend \"A\" h0D\n", "Script not run: " + path +
                                          ": send \"A\" h0D: no device to send to or hear from; select "
                                          "devices in the Devices list, or put "
                                          "a \"device\" step before it"},
    };
    Click(DevicesPane::kAllDevices);
    ASSERT_EQ(Sites().CurrentSite()->Selection().size(), 0u);
    ASSERT_EQ(Sites().ShownDevice(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const qsizetype boxes = prompter.Texts().size();
        RunScript(c.script);
        ASSERT_EQ(prompter.Texts().size(), boxes + 1);
        EXPECT_TRUE(prompter.Texts().last().startsWith(c.said)) << prompter.Texts().last().toStdString();
        EXPECT_TRUE(AllLog().contains(prompter.Texts().last() + "\r\n")) << AllLog().toStdString();
        EXPECT_FALSE(window->ScriptRunning());
        EXPECT_FALSE(Find<QPushButton>("stopScript")->isEnabled());
    }
    EXPECT_EQ(lobby.Silence(), QList<QByteArray>());
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
    EXPECT_EQ(pty.Silence(), QByteArray());
}

// Config › Advanced's repeat with a site open: the last message the window sent goes again to the
// devices it went to (a group send to the same group), whatever is selected later; a page's button
// becomes the message repeated. Off in the dialog it stops; closing the site ends it, and it never goes
// to the one-device session, whose ports the site holds.
TEST_F(SiteWindowTest, TheRepeatGoesToTheDevicesTheLastSendWentTo) {
    OpenTheSite();
    Click("Lobby video");
    Click("Booth player", Qt::ControlModifier);
    TypeAndSend("\"R\"");
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"R"});
    EXPECT_EQ(pty.Read(1), "R");
    SetRepeat(true);
    EXPECT_TRUE(Sites().RepeatActive());
    EXPECT_FALSE(session->RepeatActive());
    Click("Foyer sign");
    EXPECT_EQ(lobby.Read(3), QList<QByteArray>({"R", "R", "R"}));
    EXPECT_EQ(pty.Read(3), "RRR");
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());

    QTest::mouseClick(Find<QTabWidget>("productPages")->currentWidget()->findChild<QPushButton*>("version"),
                      Qt::LeftButton);
    const QList<QByteArray> toFoyer = foyer.Read(3);
    ASSERT_EQ(toFoyer.size(), 3);
    EXPECT_EQ(toFoyer[1], toFoyer[0]);
    EXPECT_EQ(toFoyer[2], toFoyer[0]);
    (void)lobby.Read(0, 100); // what was repeated before the button
    (void)pty.Drain();
    EXPECT_EQ(lobby.Silence(), QList<QByteArray>());
    EXPECT_EQ(pty.Silence(), QByteArray());

    SetRepeat(false);
    EXPECT_FALSE(Sites().RepeatActive());
    (void)foyer.Read(0, 100);
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());

    SetRepeat(true);
    EXPECT_EQ(foyer.Read(2), QList<QByteArray>({toFoyer[0], toFoyer[0]}));
    Trigger("actionCloseSite");
    ASSERT_FALSE(Sites().IsOpen());
    EXPECT_FALSE(Sites().RepeatActive());
    EXPECT_FALSE(session->RepeatActive());
    EXPECT_FALSE(session->Settings().repeatEnabled);
    (void)foyer.Read(0, 100);
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
    EXPECT_EQ(pty.Silence(), QByteArray());
    EXPECT_FALSE(session->LogText().contains("Message not sent")) << session->LogText().toStdString();
}

// A script runs no longer than what it sends to: the one-device script ends when a site takes the
// session's ports, a device removed under a site's script is left out of the steps to come (the others go
// on), and closing the site ends its script.
TEST_F(SiteWindowTest, AScriptEndsWithItsDevicesAndItsSite) {
    const QByteArray waiting = "send \"A\" h0D\nexpect \"OK\" timeout 60000\nsend \"B\" h0D\n";
    RunScript(waiting);
    EXPECT_EQ(pty.Read(2), "A\r");
    ASSERT_TRUE(window->ScriptRunning());
    OpenTheSite();
    EXPECT_FALSE(window->ScriptRunning());
    EXPECT_FALSE(Find<QPushButton>("stopScript")->isEnabled());
    EXPECT_EQ(pty.Silence(), QByteArray());
    EXPECT_FALSE(session->LogText().contains("Message not sent")) << session->LogText().toStdString();

    Click("Foyer sign");
    RunScript("device *\n" + waiting);
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"A\r"});
    EXPECT_EQ(foyer.Read(1), QList<QByteArray>{"A\r"});
    EXPECT_EQ(pty.Read(2), "A\r");
    lobby.Reply("OK");
    pty.Write("OK");
    EXPECT_EQ(lobby.Silence(), QList<QByteArray>()) << "the foyer has not answered";
    QTest::mouseClick(Find<QPushButton>("removeDevice"), Qt::LeftButton);
    ASSERT_EQ(Sites().CurrentSite()->FindDevice("Foyer sign"), nullptr);
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"B\r"});
    EXPECT_EQ(pty.Read(2), "B\r");
    AwaitScriptEnd();
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());

    RunScript("device *\n" + waiting);
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"A\r"});
    ASSERT_TRUE(window->ScriptRunning());
    prompter.Script({Prompter::Answer::No}); // the removal is not saved
    Trigger("actionCloseSite");
    ASSERT_FALSE(Sites().IsOpen());
    EXPECT_FALSE(window->ScriptRunning());
    EXPECT_FALSE(Find<QPushButton>("stopScript")->isEnabled());
    lobby.Reply("OK");
    EXPECT_EQ(lobby.Silence(), QList<QByteArray>());
}

// A device removed while the repeat runs is left out of it; the rest of its group still gets it.
TEST_F(SiteWindowTest, TheRepeatLeavesOutADeviceRemoved) {
    OpenTheSite();
    Click("Lobby video");
    Click("Foyer sign", Qt::ControlModifier);
    TypeAndSend("\"R\"");
    EXPECT_EQ(foyer.Read(1), QList<QByteArray>{"R"});
    SetRepeat(true);
    EXPECT_EQ(foyer.Read(1), QList<QByteArray>{"R"});
    Click("Foyer sign");
    QTest::mouseClick(Find<QPushButton>("removeDevice"), Qt::LeftButton);
    ASSERT_EQ(Sites().CurrentSite()->FindDevice("Foyer sign"), nullptr);
    (void)lobby.Read(0, 100);
    (void)foyer.Read(0, 100);
    EXPECT_EQ(lobby.Read(2), QList<QByteArray>({"R", "R"}));
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
    EXPECT_EQ(pty.Silence(), QByteArray());
}

// A device whose reply does not come in time is named in the All devices log and left out of the steps
// to come; the others go on, and the end line names the devices left out.
TEST_F(SiteWindowTest, RunScriptLeavesOutADeviceThatTimesOut) {
    OpenTheSite();
    RunScript("device *\nsend \"A\" h0D\nexpect \"OK\" timeout 300\nsend \"B\" h0D\n");
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"A\r"});
    EXPECT_EQ(foyer.Read(1), QList<QByteArray>{"A\r"});
    EXPECT_EQ(pty.Read(2), "A\r");
    lobby.Reply("OK");
    pty.Write("OK");
    EXPECT_EQ(lobby.Read(1), QList<QByteArray>{"B\r"});
    EXPECT_EQ(pty.Read(2), "B\r");
    AwaitScriptEnd();
    EXPECT_EQ(foyer.Silence(), QList<QByteArray>());
    EXPECT_TRUE(AllLog().contains("Script: Foyer sign: timed out waiting for OK (300 ms)\r\n"))
        << AllLog().toStdString();
    EXPECT_TRUE(AllLog().endsWith("Script: done, without Foyer sign after a failure\r\n"))
        << AllLog().toStdString();
}
