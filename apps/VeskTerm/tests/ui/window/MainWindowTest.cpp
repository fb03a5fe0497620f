#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "dialogs/ErrorMsgsDlg.h"
#include "session/Startup.h"
#include "session/TerminalSession.h"
#include "session/UnattendedPrompter.h"
#include "session/UpdateCheck.h"
#include "settings/SettingsStore.h"
#include "settings/TerminalSettings.h"
#include "sheet/ProductPage.h"
#include "sheet/ProductPropertySheet.h"
#include "support/ModalPerson.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "window/ConnectionStateLabel.h"
#include "window/LogFindBar.h"
#include "window/LogSaver.h"
#include "window/LogView.h"
#include "window/StatusLineLabel.h"
#include "window/VeskTermDlg.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

class MainWindow : public ::testing::Test {
protected:
    /// A run on the settings file at settingsPath (a fresh one when empty), as a new start would.
    void Start(const QStringList& commandLine = {}, const QString& settingsPath = {}) {
        StartWith(commandLine, settingsPath, {});
    }
    /// A run on a fresh settings file that before prepares.
    void Start(const QStringList& commandLine, const std::function<void(SettingsStore&)>& before) {
        StartWith(commandLine, {}, before);
    }
    void StartWith(const QStringList& commandLine, const QString& settingsPath,
                   const std::function<void(SettingsStore&)>& before) {
        ASSERT_TRUE(pty.IsValid());
        window.reset();
        session.reset();
        store.reset();
        store = std::make_unique<SettingsStore>(settingsPath.isEmpty() ? FreshSettingsPath() : settingsPath);
        if (before)
            before(*store);
        // The pty is the stored port, so the probe finds it first.
        store->WriteString("ComPort", pty.SlavePath());
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(*store);
        session = std::make_unique<TerminalSession>(prompter, std::move(channels));
        store->WriteDword("LocalUDPPort", 0); // any free port, never the product's
        window = std::make_unique<CVeskTermDlg>(*session, *store);
        Startup startup(*session, *store, window->Updates());
        startup.Start(commandLine, *window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return startup.IsFinished(); }, 10000));
        window->show();
    }
    /// Closes the window as the user would and starts a new one on the same settings file: a second
    /// run of the program.
    void Restart() {
        const QString path = store->FilePath();
        window->reject();
        window.reset();
        session.reset();
        store.reset();
        Start({}, path);
    }
    template <typename T> T* Find(const char* name) {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QStringList Status() {
        QStringList lines;
        for (int i = 1; i <= 4; ++i)
            lines << Find<QLabel>(QStringLiteral("statusLine%1").arg(i).toLatin1().constData())->text();
        return lines;
    }
    // Radio buttons take clicks on their indicator and label, not on the empty rest of the row.
    void ClickRadio(const char* name) {
        QRadioButton* radio = Find<QRadioButton>(name);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    void Choose(const QString& product) {
        QComboBox* list = Find<QComboBox>("selectProduct");
        const int index = list->findText(product);
        ASSERT_GE(index, 0);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    PtyPair pty;
    ScriptedPrompter prompter;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<CVeskTermDlg> window;
};

} // namespace

TEST_F(MainWindow, FirstStartShowsSortedProductsOnSerial) {
    Start();
    QComboBox* list = Find<QComboBox>("selectProduct");
    ASSERT_EQ(list->count(), 35);
    EXPECT_EQ(list->itemText(0), "A/V Spindle");
    EXPECT_EQ(list->itemText(34), "Wayfarer");
    EXPECT_EQ(list->currentText(), "A/V Spindle");
    EXPECT_TRUE(Find<QRadioButton>("serial")->isChecked());
    EXPECT_EQ(Status(), QStringList({"Protocol:\t Pioneer", "Port:\t\t " + pty.SlavePath(),
                                     "Settings:\t 9600-8-N-1", ""}));
    EXPECT_TRUE(session->LogText().startsWith("Be sure to setup your connection \r\n"));
    EXPECT_TRUE(prompter.Prompts().isEmpty()); // nothing blocks a first start
}

TEST_F(MainWindow, ProductChoiceDrivesRadioButtonsAndStatus) {
    Start();
    Choose("Glimmer");
    EXPECT_TRUE(Find<QRadioButton>("serial")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>("ethernet")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>("usb")->isEnabled());

    Choose("Custom");
    ClickRadio("usb");
    EXPECT_TRUE(Find<QRadioButton>("usb")->isChecked());
    EXPECT_EQ(Status(), QStringList({"Protocol:\t Custom", "", "", ""}));

    ClickRadio("ethernet");
    EXPECT_TRUE(Find<QRadioButton>("ethernet")->isChecked());
    EXPECT_EQ(Status()[1], "Product IP:\t 192.168.0.254");
    EXPECT_EQ(Status()[2], "Product Port:\t 2638");

    // A serial-only product moves the connection back to serial.
    Choose("Octavo");
    EXPECT_TRUE(Find<QRadioButton>("serial")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("ethernet")->isEnabled());
    EXPECT_EQ(Status()[0], "Protocol:\t Pioneer");
}

// A stored rate the product's list does not hold runs the line at 9600: the status says what the line
// runs at, and the stored text is kept as it was.
TEST_F(MainWindow, StatusShowsTheRateTheLineRunsAt) {
    struct Case {
        const char* stored;
        int line;
    };
    for (const Case& c :
         {Case{"14400", 9600}, Case{"19200", 19200}, Case{"fast", 9600}, Case{"115200", 115200}}) {
        SCOPED_TRACE(c.stored);
        Start();
        const QString path = store->FilePath();
        window->reject(); // a first run saves the product and its protocol, so the next keeps the rate
        window.reset();
        SettingsStore(path).WriteString("BaudRate", QString::fromLatin1(c.stored));
        Start({}, path);
        EXPECT_EQ(Status()[2], QStringLiteral("Settings:\t %1-8-N-1").arg(c.line));
        EXPECT_EQ(pty.OutputBaud(), c.line);
        window->reject();
        EXPECT_EQ(SettingsStore(path).ReadString("BaudRate"), QString::fromLatin1(c.stored));
    }
}

TEST_F(MainWindow, EnterAndSendBothSendTheCustomString) {
    Start();
    QLineEdit* box = Find<QLineEdit>("customString");
    box->setFocus();
    QTest::keyClicks(box, "\"1SE\" h0D");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(pty.Read(4), "1SE\r");
    EXPECT_EQ(box->text(), "\"1SE\" h0D");
    EXPECT_TRUE(window->isVisible()); // Enter pressed no default button

    QTest::mouseClick(Find<QPushButton>("send"), Qt::LeftButton);
    EXPECT_EQ(pty.Read(4), "1SE\r");
    EXPECT_TRUE(session->LogText().endsWith("Sent (" + pty.SlavePath() + "):  1SE<0D>\r\n"));

    QTest::mouseClick(Find<QPushButton>("clearLog"), Qt::LeftButton);
    EXPECT_TRUE(session->LogText().isEmpty());
}

TEST_F(MainWindow, HelpAndErrorMessages) {
    Start();
    QTest::mouseClick(Find<QPushButton>("help"), Qt::LeftButton);
    ASSERT_EQ(prompter.Prompts().size(), 1);
    EXPECT_EQ(prompter.Prompts()[0].title, "Custom String Help");
    EXPECT_EQ(prompter.Prompts()[0].icon, Prompter::Icon::Information);
    EXPECT_TRUE(prompter.Prompts()[0].text.startsWith("How to Create a Custom String:"));

    const QString text = CErrorMsgsDlg::Text();
    EXPECT_TRUE(
        text.startsWith("Below is a brief explaination of the possible error messages you may receive "
                        "instead of an \"R\""));
    EXPECT_TRUE(text.contains("E12\tSearch Error\t\tSelecting the correct file?"));
    EXPECT_TRUE(text.contains("E00\tCommunication Error\tCheck your serial connections"));
}

TEST_F(MainWindow, ClosingSavesTheSettingsOnce) {
    Start({"-Product", "Cinder"});
    Find<QLineEdit>("customString")->setText("\"?V\"");
    window->reject(); // Escape and the close box end here
    SettingsStore reread(store->FilePath());
    EXPECT_EQ(reread.ReadString("CustomString"), QString("\"?V\""));
    EXPECT_EQ(reread.ReadDword("Product").value, quint32(session->SortedProductNames().indexOf("Cinder")));
}

// Keys: Escape ends nothing, wherever the focus is (the box, a page's field, the log); Alt and a
// menu's letter opens that menu and types nothing into the box; Ctrl+Q ends the program as
// File > Exit does, saving the settings.
TEST_F(MainWindow, EscapeEndsNothingAltOpensTheMenusAndCtrlQEnds) {
    Start({"-Product", "Pavane"});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << "the window became active";
    QLineEdit* box = Find<QLineEdit>("customString");
    box->setFocus();
    QTest::keyClicks(box, "\"?V\"");

    auto* sheet = window->findChild<QTabWidget*>();
    ASSERT_NE(sheet, nullptr);
    QWidget* onPage = nullptr;
    for (QWidget* child : sheet->currentWidget()->findChildren<QWidget*>())
        if (child->isVisible() && child->isEnabled() && child->focusPolicy() != Qt::NoFocus && !onPage)
            onPage = child;
    ASSERT_NE(onPage, nullptr) << "a control on the first page";
    for (QWidget* focus : std::initializer_list<QWidget*>{box, onPage, Find<CLogView>("log")}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible()) << "Escape in " << focus->objectName().toStdString();
    }

    struct Menu {
        Qt::Key key;
        const char* title;
    };
    for (const Menu& menu :
         {Menu{Qt::Key_F, "&File"}, Menu{Qt::Key_C, "&Config"}, Menu{Qt::Key_H, "&Help"}}) {
        box->setFocus();
        QTest::keyClick(box, menu.key, Qt::AltModifier);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr) << menu.title << " opened";
        EXPECT_EQ(popup->title(), menu.title);
        QTest::keyClick(popup, Qt::Key_Escape); // closes the menu, not the window
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(box->text(), "\"?V\"") << "Alt+" << menu.title << " typed nothing";
    }

    QSignalSpy finished(window.get(), &QDialog::finished);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(finished.count(), 1) << "Ctrl+Q ended the window";
    EXPECT_EQ(finished[0][0].toInt(), int(QDialog::Accepted));
    EXPECT_FALSE(window->isVisible());
    SettingsStore reread(store->FilePath());
    EXPECT_EQ(reread.ReadString("CustomString"), QString("\"?V\""));
}

TEST_F(MainWindow, ClosingWithUnwritableSettingsShowsWhyAndSavesWhereTheUserSays) {
    // A regular file where the settings' folder should be: no write can succeed, root's included.
    const QString folder = FreshSettingsPath() + ".d";
    QDir().mkpath(folder);
    QFile blocker(folder + "/config");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = folder + "/config/VeskTerm.conf";
    Start({"-Product", "Cinder"}, path);
    Find<QLineEdit>("customString")->setText("\"1SE\" h0D");
    // A saved string added on the Custom page, with the fields as the page fills them.
    auto* sheet = window->findChild<QTabWidget*>();
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->tabText(i) == "Custom")
            sheet->setCurrentIndex(i);
    QPushButton* add = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->accessibleDescription() == "New String/Add")
            add = button;
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    // The save at each change fails too: said once in the log, with the file and why.
    EXPECT_EQ(session->LogText().count("The Custom page's values could not be saved to " + path + " (" +
                                       folder +
                                       "/config is not a folder); they are saved again with the next change "
                                       "and when the window closes.\r\n"),
              1)
        << session->LogText().toStdString();
    EXPECT_TRUE(prompter.Prompts().isEmpty());
    const QString elsewhere = FreshSettingsPath();
    prompter.Script({Prompter::Answer::Retry, Prompter::Answer::SaveElsewhere});
    prompter.ScriptFiles({elsewhere});
    window->accept();

    ASSERT_EQ(prompter.Prompts().size(), 2) << "a retry that fails again asks again";
    for (const Prompter::Prompt& prompt : prompter.Prompts()) {
        EXPECT_EQ(prompt.buttons, Prompter::Buttons::RetrySaveElsewhereDiscard);
        EXPECT_TRUE(prompt.text.contains(path)) << prompt.text.toStdString();
        EXPECT_TRUE(prompt.text.contains(folder + "/config is not a folder")) << prompt.text.toStdString();
    }
    EXPECT_EQ(window->SaveOutcome(), SettingsSaveOutcome::SavedElsewhere);
    SettingsStore saved(elsewhere);
    EXPECT_EQ(saved.ReadString("CustomString"), "\"1SE\" h0D");
    EXPECT_EQ(saved.ReadString("ComPort"), pty.SlavePath());
    EXPECT_EQ(saved.ReadDword("Product").value, quint32(session->SortedProductNames().indexOf("Cinder")));
    EXPECT_EQ(saved.ReadDword("LocalUDPPort").value, 0u);
    EXPECT_EQ(saved.ReadString("CustStringName1"), "Version");
    EXPECT_EQ(saved.ReadString("CustString1"), "\"?V\" h0D");
    EXPECT_EQ(saved.ReadString("CustStringName2"), "Version");
    EXPECT_FALSE(saved.HasValue("CustStringName3"));
}

// A saved string is written when it is added or removed, not only when the window closes.
TEST_F(MainWindow, ACustomStringAddedOrRemovedIsSavedAtOnce) {
    Start();
    auto* sheet = Find<QTabWidget>("productPages");
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->tabText(i) == "Custom")
            sheet->setCurrentIndex(i);
    const auto described = [&](const QString& description) -> QWidget* {
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (widget->accessibleDescription() == description)
                return widget;
        return nullptr;
    };
    auto* name = qobject_cast<QLineEdit*>(described("New String/Name"));
    ASSERT_NE(name, nullptr);
    name->setText("Play 7");
    qobject_cast<QLineEdit*>(described("New String/String"))->setText("\"7PL\" h0D");
    QTest::mouseClick(described("New String/Add"), Qt::LeftButton);
    {
        SettingsStore file(store->FilePath());
        EXPECT_EQ(file.ReadString("CustStringName1"), "Play 7");
        EXPECT_EQ(file.ReadString("CustString1"), "\"7PL\" h0D");
    }
    auto* list = qobject_cast<QTreeWidget*>(described("Custom Strings/Saved Strings"));
    ASSERT_NE(list, nullptr);
    list->topLevelItem(0)->setSelected(true);
    QTest::mouseClick(described("Custom Strings/Remove"), Qt::LeftButton);
    EXPECT_FALSE(SettingsStore(store->FilePath()).HasValue("CustStringName1"));
    EXPECT_FALSE(SettingsStore(store->FilePath()).HasValue("CustString1"));
}

// The main box's warning and the restore at the next start count the bytes the text has on the wire.
TEST_F(MainWindow, TheCustomStringLimitCountsWireBytes) {
    struct Case {
        const char* what;
        QString text;
        bool kept;
    };
    const QChar e(0xE9);
    const Case cases[] = {
        {"159 ASCII", QString(159, 'x'), true},  {"160 ASCII", QString(160, 'x'), false},
        {"161 ASCII", QString(161, 'x'), false}, {"80 accented", QString(80, e), true},
        {"159 accented", QString(159, e), true}, {"160 accented", QString(160, e), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        const QString path = store->FilePath();
        QLabel* warning = Find<QLabel>("customStringTooLong");
        Find<QLineEdit>("customString")->setText(c.text);
        EXPECT_EQ(warning->isVisibleTo(window.get()), !c.kept);
        if (!c.kept) {
            EXPECT_TRUE(warning->text().contains(QStringLiteral("%1 bytes long").arg(c.text.size())))
                << warning->text().toStdString();
        }
        prompter.Clear();
        window->accept();
        EXPECT_EQ(prompter.Texts().size(), c.kept ? 0 : 1);
        Start({}, path);
        EXPECT_EQ(Find<QLineEdit>("customString")->text(), c.kept ? c.text : QString());
        window->accept();
    }
}

TEST_F(MainWindow, ACustomStringTooLongToKeepIsWarnedAboutAndNeverDroppedUnseen) {
    Start();
    const QString path = store->FilePath();
    QLineEdit* box = Find<QLineEdit>("customString");
    QLabel* warning = Find<QLabel>("customStringTooLong");
    const QString longText = "\"" + QString(168, 'A') + "\"";
    box->setText(QString(159, 'x'));
    EXPECT_FALSE(warning->isVisibleTo(window.get()));
    box->setText(longText);
    EXPECT_TRUE(warning->isVisibleTo(window.get()));
    EXPECT_TRUE(warning->text().contains("170 bytes long")) << warning->text().toStdString();
    window->accept();
    ASSERT_EQ(prompter.Texts().size(), 1);
    EXPECT_TRUE(prompter.Texts()[0].contains("will not be restored")) << prompter.Texts()[0].toStdString();
    EXPECT_EQ(prompter.Prompts()[0].icon, Prompter::Icon::Warning);
    EXPECT_EQ(SettingsStore(path).ReadRaw("CustomString")->toString(), longText);

    // The next start cannot load it: it says so, and closing without a new string keeps it.
    Start({}, path);
    EXPECT_TRUE(session->LogText().contains("The saved custom string is 170 bytes long, too long to load"));
    EXPECT_TRUE(Find<QLineEdit>("customString")->text().isEmpty());
    window->accept();
    EXPECT_EQ(SettingsStore(path).ReadRaw("CustomString")->toString(), longText);

    // A string of its own replaces it.
    Start({}, path);
    Find<QLineEdit>("customString")->setText("\"?V\"");
    window->accept();
    EXPECT_EQ(SettingsStore(path).ReadString("CustomString"), "\"?V\"");
}

TEST_F(MainWindow, PageSheetFollowsTheProduct) {
    Start();
    auto* sheet = window->findChild<QTabWidget*>();
    ASSERT_NE(sheet, nullptr);
    Choose("Pavane");
    QStringList tabs;
    for (int i = 0; i < sheet->count(); ++i)
        tabs << sheet->tabText(i);
    EXPECT_TRUE(tabs.contains("Control")) << tabs.join(',').toStdString();
    EXPECT_EQ(sheet->currentIndex(), 0);
    EXPECT_GE(sheet->mapTo(window.get(), QPoint(0, 0)).x(), 225);
}

// Enter sends what the box holds at that moment, however the text got there, just as Send does.
TEST_F(MainWindow, EnterSendsTheBoxAsItStandsHoweverTheTextGotThere) {
    Start();
    QLineEdit* box = Find<QLineEdit>("customString");
    box->setFocus();
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> ways = {
        {"setText", [box](const QString& text) { box->setText(text); }},
        {"assistive tool",
         [box](const QString& text) {
             QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
             ASSERT_NE(accessible, nullptr);
             accessible->setText(QAccessible::Value, text);
         }},
        {"typed", [box](const QString& text) {
             box->clear();
             QTest::keyClicks(box, text);
         }}};
    int n = 0;
    for (const auto& [way, put] : ways) {
        const QByteArray expected = "S" + QByteArray::number(++n) + "\r";
        put(QStringLiteral("\"S%1\" h0D").arg(n));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(pty.Read(3), expected) << way;
    }
    // Send reads the same box.
    box->setText("\"S9\" h0D");
    QTest::mouseClick(Find<QPushButton>("send"), Qt::LeftButton);
    EXPECT_EQ(pty.Read(3), "S9\r");
}

TEST_F(MainWindow, UpAndDownRecallTheStringsSentInAnEarlierRun) {
    Start();
    QLineEdit* box = Find<QLineEdit>("customString");
    box->setFocus();
    // Sent by Enter and by Send; one with a typing error too, so it can be put right.
    for (const char* text : {"\"A1\" h0D", "\"B2\" h0D", "\"A1\" h0D", "C3\" h0D"}) {
        box->clear();
        QTest::keyClicks(box, text);
        if (text[2] == '2')
            QTest::mouseClick(Find<QPushButton>("send"), Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Return);
    }
    EXPECT_EQ(pty.Read(9), "A1\rB2\rA1\r");

    Restart();
    box = Find<QLineEdit>("customString");
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, "\"dr");
    const auto key = [box](Qt::Key k) {
        QTest::keyClick(box, k);
        return box->text();
    };
    EXPECT_EQ(key(Qt::Key_Up), "C3\" h0D");
    EXPECT_EQ(key(Qt::Key_Up), "\"A1\" h0D"); // sent twice, recalled once
    EXPECT_EQ(key(Qt::Key_Up), "\"B2\" h0D");
    EXPECT_EQ(key(Qt::Key_Up), "\"B2\" h0D"); // nothing older
    EXPECT_EQ(key(Qt::Key_Down), "\"A1\" h0D");
    EXPECT_EQ(key(Qt::Key_Down), "C3\" h0D");
    EXPECT_EQ(key(Qt::Key_Down), "\"dr"); // back to what was being typed
    EXPECT_EQ(key(Qt::Key_Up), "C3\" h0D");

    // A recalled string is put right and sent like a typed one, and becomes the newest.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClicks(box, "\"");
    EXPECT_EQ(box->text(), "\"C3\" h0D");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(pty.Read(3), "C3\r");
    box->clear();
    EXPECT_EQ(key(Qt::Key_Up), "\"C3\" h0D");
    EXPECT_EQ(key(Qt::Key_Up), "C3\" h0D");
    // Up and Down with a modifier are left to the box (Shift selects).
    EXPECT_EQ(key(Qt::Key_Down), "\"C3\" h0D");
    QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(box->text(), "\"C3\" h0D");
}

TEST_F(MainWindow, SizePositionAndSplittersComeBackAfterARestart) {
    Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* pages = Find<QSplitter>("pageSplitter");
    auto* log = Find<QSplitter>("logSplitter");
    const QSize size = window->size() + QSize(37, 23);
    window->resize(size);
    window->move(31, 17);
    QList<int> pageSizes = pages->sizes();
    pageSizes = {pageSizes[0] + 40, pageSizes[1] - 40};
    pages->setSizes(pageSizes);
    QList<int> logSizes = log->sizes();
    logSizes = {logSizes[0] - 50, logSizes[1] + 50};
    log->setSizes(logSizes);
    QCoreApplication::processEvents();
    pageSizes = pages->sizes();
    logSizes = log->sizes();

    // The frame comes back as far as the screen allows (the offscreen screen is smaller than this
    // window): fitted to its available area, frame included, and never below the window's minimum
    // size.
    const QSize frameExtra = window->frameGeometry().size() - window->size();
    const QRect fitted = WindowLayout::FitToScreens(QRect(QPoint(31, 17), size + frameExtra),
                                                    {QGuiApplication::primaryScreen()->availableGeometry()});
    Restart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QSize restored = (fitted.size() - frameExtra).expandedTo(window->minimumSizeHint());
    EXPECT_EQ(window->size(), restored);
    EXPECT_EQ(window->pos(), fitted.topLeft());
    // A narrower window keeps the left column's width; the page sheet takes what is left.
    EXPECT_EQ(Find<QSplitter>("pageSplitter")->sizes().front(), pageSizes.front());
    if (restored.width() == size.width()) {
        EXPECT_EQ(Find<QSplitter>("pageSplitter")->sizes(), pageSizes);
    }
    EXPECT_EQ(Find<QSplitter>("logSplitter")->sizes(), logSizes);
    EXPECT_GE(window->findChild<QTabWidget*>()->mapTo(window.get(), QPoint(0, 0)).x(), 225);

    // Maximised: it opens maximised again, and the size it had before comes back when restored.
    window->showMaximized();
    QCoreApplication::processEvents();
    Restart();
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), restored);
}

TEST_F(MainWindow, AStoredFrameIsFittedToTheScreenAndSavedFitted) {
    // Off every screen, and far larger than any: the window opens on the screen, no larger than its
    // available area, and that is what the next start finds.
    struct Case {
        const char* what;
        int left, top, width, height;
    };
    const Case cases[] = {
        {"position on no screen", 20000, 15000, 300, 200},
        {"32768 square", 0, 0, 32768, 32768},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = FreshSettingsPath();
        {
            SettingsStore stored(path);
            stored.BeginBatch();
            stored.WriteDword("WindowLeft", quint32(c.left));
            stored.WriteDword("WindowTop", quint32(c.top));
            stored.WriteDword("WindowWidth", quint32(c.width));
            stored.WriteDword("WindowHeight", quint32(c.height));
            ASSERT_TRUE(stored.EndBatch());
        }
        Start({}, path);
        EXPECT_TRUE(area.contains(window->pos())) << window->pos().x() << "," << window->pos().y();
        // Never larger than the screen, unless the window cannot be made that small at all.
        const QSize largest = area.size().expandedTo(window->minimumSizeHint());
        EXPECT_LE(window->width(), largest.width());
        EXPECT_LE(window->height(), largest.height());
        // Closed without being used: the fitted frame is saved, not the stored one.
        window->hide();
        window->accept();
        SettingsStore saved(path);
        EXPECT_LE(int(saved.ReadDword("WindowWidth").value), area.width());
        EXPECT_LE(int(saved.ReadDword("WindowHeight").value), area.height());
        EXPECT_TRUE(area.contains(
            QPoint(int(saved.ReadDword("WindowLeft").value), int(saved.ReadDword("WindowTop").value))));
    }
}

// -Exit with a display: the update question is not asked, and the log says an update is available.
TEST(UnattendedWindow, UpdateQuestionAndUdpFailureBecomeLogLinesAndTheWindowCloses) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    QTemporaryDir program;
    QDir(program.path()).mkpath("updater");
    for (const auto& [name, body] : {std::pair<QString, QByteArray>{"uptr_check", "exit 1"},
                                     std::pair<QString, QByteArray>{"updater", "touch started"}}) {
        QFile script(program.filePath("updater/" + name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));

    SettingsStore store(FreshSettingsPath());
    store.WriteString("ComPort", pty.SlavePath());
    UnattendedPrompter prompter;
    TerminalSession::Channels channels;
    channels.serial = std::make_unique<SerialChannel>();
    channels.udp = std::make_unique<CVeskSocket>();
    channels.usb = MakeSystemUsbChannel(store);
    TerminalSession session(prompter, std::move(channels));
    prompter.SetLog(&session);
    session.Settings().localUdpPort = 0; // the probe binds any free port, never the product's
    CVeskTermDlg window(session, store, nullptr, program.path());
    // The stored port is the held one: the switch to Ethernet cannot open it.
    store.WriteDword("LocalUDPPort", holder.localPort());
    Startup startup(session, store, window.Updates());
    QList<bool> finished;
    bool checkRunningAtTheEnd = true;
    QObject::connect(&startup, &Startup::Finished, [&](bool exits) {
        finished.append(exits);
        checkRunningAtTheEnd = window.Updates().IsRunning();
    });
    startup.Start({"-Product", "Sonnet", "-Ethernet", "127.0.0.1", "-Exit"}, window);
    // The run ends once the update check has: the sequence goes on when the check says so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    EXPECT_EQ(finished, QList<bool>{true});
    EXPECT_FALSE(checkRunningAtTheEnd);
    EXPECT_TRUE(startup.ExitRequested());
    const QString log = session.LogText();
    EXPECT_TRUE(log.contains("Failed to open UDP Port\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("A new update is available! Do you want to update now? (Not asked in an "
                             "unattended run: answered No.)\r\n"))
        << log.toStdString();
    EXPECT_FALSE(QFile::exists(program.filePath("updater/started")));
    window.accept();
    EXPECT_EQ(window.SaveOutcome(), SettingsSaveOutcome::Saved);
    prompter.SetLog(nullptr);
}

namespace {

/// The main window with a log of known entries, for the log pane's own commands.
class MainWindowLog : public MainWindow {
protected:
    void StartWithLog() {
        Start();
        log = Find<CLogView>("log");
        findBar = Find<CLogFindBar>("findBar");
        session->ClearLog();
        for (int i = 1; i <= 5; ++i) {
            session->AppendLog("Sent (" + pty.SlavePath().toUtf8() + "):  ", false);
            session->AppendLog(QByteArray("?V\r"), true);
            session->AppendLog("\r\n", false);
            session->AppendLog("Received (COM1): ", false);
            session->AppendLog(QByteArray("R") + char('0' + i) + "\r", true);
            session->AppendLog("\r\n", false);
        }
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        log->setFocus();
    }
    QString Count() const { return findBar->CountText(); }

    CLogView* log = nullptr;
    CLogFindBar* findBar = nullptr;
};

} // namespace

TEST_F(MainWindowLog, FindBarCountsMarksAndStepsThroughMatches) {
    StartWithLog();
    EXPECT_FALSE(findBar->isVisible());
    QTest::keyClick(log, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(findBar->isVisible());
    QLineEdit* text = Find<QLineEdit>("findText");
    EXPECT_TRUE(text->hasFocus());

    // A match inside a line.
    QTest::keyClicks(text, "received (com1): r");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Count().isEmpty(); }, 1000));
    EXPECT_EQ(Count(), "1 of 5");
    EXPECT_EQ(log->SelectedText(), "Received (COM1): R");

    // F3 and Shift+F3 step forward and back, wrapping at the ends; Enter in the box is F3.
    QTest::keyClick(text, Qt::Key_F3);
    EXPECT_EQ(Count(), "2 of 5");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(Count(), "3 of 5");
    QTest::keyClick(log, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Count(), "2 of 5");
    QTest::keyClick(text, Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(text, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Count(), "5 of 5");
    const qsizetype fifth = session->LogText().lastIndexOf("Received (COM1): R");
    EXPECT_EQ(log->SelectionStart(), fifth);
    QTest::mouseClick(Find<QToolButton>("findNext"), Qt::LeftButton);
    EXPECT_EQ(Count(), "1 of 5");

    // Match case: the lower-case text is in no line.
    QTest::mouseClick(Find<QCheckBox>("findMatchCase"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(Count(), "No matches");
    text->clear();
    QTest::keyClicks(text, "R3<0D>");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count() == "1 of 1"; }, 1000)) << Count().toStdString();
    EXPECT_EQ(log->SelectedText(), "R3<0D>");
    // Text arriving while the bar is open is counted within about a second, the selection kept.
    session->AppendLog(QByteArray("R3\r"), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count() == "1 of 2"; }, 3000)) << Count().toStdString();
    EXPECT_EQ(log->SelectedText(), "R3<0D>");

    // An absent text.
    text->clear();
    QTest::keyClicks(text, "E04");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count() == "No matches"; }, 1000)) << Count().toStdString();

    // Escape closes the bar, not the window, from the box and from the log.
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_FALSE(findBar->isVisible());
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(log, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(findBar->isVisible());
    log->setFocus();
    QTest::keyClick(log, Qt::Key_Escape);
    EXPECT_FALSE(findBar->isVisible());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowLog, ContextMenuHoldsTheLogCommands) {
    StartWithLog();
    QStringList texts;
    for (QAction* action : log->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts, QStringList({"Copy", "Select All", "&Find…", "&Save Log…", "&Clear Log"}));
    EXPECT_EQ(log->contextMenuPolicy(), Qt::ActionsContextMenu);

    Find<QAction>("selectAllLog")->trigger();
    QApplication::clipboard()->clear();
    Find<QAction>("copyLog")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), session->LogText());
    Find<QAction>("findInLog")->trigger();
    EXPECT_TRUE(findBar->isVisible());
    Find<QAction>("clearLogAction")->trigger();
    EXPECT_TRUE(session->LogText().isEmpty());
}

TEST_F(MainWindowLog, SaveLogWritesTheLogAsShownAndAFailureSaysWhy) {
    StartWithLog();
    QAction* saveAs = Find<QAction>("actionSaveLogAs");
    EXPECT_EQ(saveAs->text(), "Save &Log As…");
    EXPECT_EQ(saveAs->shortcut(), QKeySequence(QKeySequence::Save));

    // The save runs beside the window; it says when it is done.
    const auto saveLogTo = [this](const QString& target) {
        QSignalSpy finished(&window->LogSaver(), &CLogSaver::Finished);
        window->LogSaver().SaveTo(target);
        EXPECT_TRUE(finished.wait(10000)) << target.toStdString();
        return !finished.isEmpty() && finished[0][0].toBool();
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("site.txt");
    EXPECT_TRUE(saveLogTo(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), session->LogText().toUtf8());
    EXPECT_TRUE(prompter.Prompts().isEmpty());

    // An unwritable place, a FIFO nobody reads (refused at once: the window never waits on it) and
    // a full disk: each says why, and the log stays as it was.
    const QString before = session->LogText();
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& bad : {dir.filePath("no/such/folder/site.txt"), fifo, QStringLiteral("/dev/full")}) {
        prompter.Clear();
        EXPECT_FALSE(saveLogTo(bad));
        ASSERT_EQ(prompter.Prompts().size(), 1) << bad.toStdString();
        const Prompter::Prompt& p = prompter.Prompts()[0];
        EXPECT_EQ(p.title, "Save Log As");
        EXPECT_EQ(p.icon, Prompter::Icon::Error);
        EXPECT_TRUE(p.text.startsWith("The log could not be saved to " + bad + ":\n"))
            << p.text.toStdString();
        EXPECT_EQ(session->LogText(), before);
        if (bad == fifo) {
            EXPECT_TRUE(p.text.contains("it is a named pipe (FIFO), not a regular file"))
                << p.text.toStdString();
        }
    }
    EXPECT_TRUE(prompter.Prompts()[0].text.contains("No space left on device"));
    // The window still answers.
    EXPECT_TRUE(saveLogTo(path));
}

TEST_F(MainWindowLog, LogBoundAndLogFileComeFromTheSettingsAndAreKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("auto.log");
    Start({}, [&](SettingsStore& s) {
        s.WriteDword("LogLimitMiB", 1);
        s.WriteDword("AutoLog", 1);
        s.WriteString("AutoLogFile", path);
    });
    log = Find<CLogView>("log");
    EXPECT_EQ(session->LogDoc().Store().Limit(), CLogText::kMiB);
    EXPECT_EQ(session->LogDoc().FilePath(), path);
    // Two MiB of received text: the pane keeps its newest MiB, the file gets every byte.
    const QByteArray line = QByteArray(62, 'x') + "\r\n";
    QByteArray data;
    while (data.size() < (qsizetype(2) << 20))
        data += line;
    session->AppendLog(data, false);
    EXPECT_TRUE(session->LogDoc().Store().Discarded());
    EXPECT_LE(session->LogDoc().Store().MemoryBytes(), CLogText::kMiB);
    session->LogDoc().FlushFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.startsWith("Be sure to setup your connection \r\n"))
        << written.left(80).toStdString();
    EXPECT_TRUE(written.endsWith(data));

    window->reject();
    SettingsStore reread(store->FilePath());
    EXPECT_EQ(reread.ReadDword("LogLimitMiB").value, 1u);
    EXPECT_EQ(reread.ReadDword("AutoLog").value, 1u);
    EXPECT_EQ(reread.ReadString("AutoLogFile"), path);
}

TEST_F(MainWindowLog, ALogFileThatFailsSaysSoInTheLog) {
    struct Case {
        QString path;
        QString expected; ///< the start of the line the log gets
    };
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Case cases[] = {
        {"/dev/full", "Logging to file /dev/full stopped: No space left on device"},
        {"/nonexistent-folder/auto.log", "Unable to log to file /nonexistent-folder/auto.log: "},
        {fifo, "Unable to log to file " + fifo + ": it is a named pipe (FIFO), not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        window.reset(); // the window needs its session: the window goes first
        session.reset();
        Start({}, [&](SettingsStore& s) {
            s.WriteDword("AutoLog", 1);
            s.WriteString("AutoLogFile", c.path);
        });
        session->LogDoc().FlushFile();
        const QString text = session->LogText();
        EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
        EXPECT_EQ(session->LogDoc().FilePath(), ""); // stopped, the window goes on
        // The terminal keeps working and logging to the pane.
        session->AppendLog("Received (COM1): R\r\n", false);
        EXPECT_TRUE(session->LogText().endsWith("Received (COM1): R\r\n"));
        window->reject();
    }
}

namespace {

/// What the person sets in the log dialog before leaving it with OK or Cancel.
struct LogChoice {
    QString mode; ///< the radio button's text
    int limitMiB = 0;
    bool toFile = false;
    QString file;
    bool ok = true;
};

Person::Step FillLogDialog(const LogChoice& choice) {
    return [choice](QWidget* modal) {
        ASSERT_EQ(modal->windowTitle(), "Log Configuration");
        QRadioButton* mode = nullptr;
        for (QRadioButton* radio : modal->findChildren<QRadioButton*>())
            if (radio->text() == choice.mode)
                mode = radio;
        ASSERT_NE(mode, nullptr) << choice.mode.toStdString();
        QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(6, mode->height() / 2));
        auto* limit = modal->findChild<QSpinBox*>();
        ASSERT_NE(limit, nullptr);
        limit->setValue(choice.limitMiB);
        auto* toFile = modal->findChild<QCheckBox*>("appendLogToFile");
        ASSERT_NE(toFile, nullptr);
        toFile->setChecked(choice.toFile);
        QLineEdit* file = nullptr;
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (edit->accessibleName() == "File")
                file = edit;
        ASSERT_NE(file, nullptr);
        file->setText(choice.file);
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(choice.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    };
}

} // namespace

TEST_F(MainWindowLog, LogSettingsChangedInTheRunningWindowTakeEffectAtOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath("site.log");
    Start();
    log = Find<CLogView>("log");
    QPushButton* configure = Find<QPushButton>("configureLog");
    const qsizetype defaultLimit = qsizetype(TerminalSettings::kDefaultLogLimitMiB) * CLogText::kMiB;
    ASSERT_EQ(session->LogDoc().Store().Limit(), defaultLimit);
    ASSERT_EQ(session->LogDoc().FilePath(), "");

    // The log dialog through the window's own button; the window waits in exec() until it is left.
    auto change = [&](const LogChoice& choice) {
        Person person({FillLogDialog(choice)});
        QTest::mouseClick(configure, Qt::LeftButton);
        EXPECT_EQ(person.StepsTaken(), 1);
    };
    // The next data line as the log shows it.
    auto nextLine = [&](const QByteArray& data) {
        const qsizetype before = session->LogText().size();
        session->AppendLog(data, true);
        session->AppendLog("\r\n", false);
        return session->LogText().mid(before);
    };

    // Cancel changes nothing.
    change({"Hex", TerminalSettings::kMinLogLimitMiB, true, path, false});
    EXPECT_EQ(nextLine("R1\r"), "R1<0D>\r\n");
    EXPECT_EQ(session->LogDoc().Store().Limit(), defaultLimit);
    EXPECT_EQ(session->LogDoc().FilePath(), "");
    EXPECT_FALSE(QFile::exists(path));

    // Hex, the smallest bound and a log file: the next line, the pane and the file follow at once;
    // what was shown before stays as it was.
    change({"Hex", TerminalSettings::kMinLogLimitMiB, true, path, true});
    EXPECT_EQ(session->Settings().logMode, LogHex);
    EXPECT_TRUE(session->LogText().endsWith("R1<0D>\r\n"));
    EXPECT_EQ(nextLine("R2\r"), "<52><32><0D>\r\n");
    EXPECT_EQ(session->LogDoc().Store().Limit(),
              qsizetype(TerminalSettings::kMinLogLimitMiB) * CLogText::kMiB);
    EXPECT_EQ(session->LogDoc().FilePath(), path);
    session->LogDoc().FlushFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("<52><32><0D>\r\n"));
    file.close();
    // The lower bound holds for what comes next.
    const QByteArray line = QByteArray(62, 'x') + "\r\n";
    QByteArray data;
    while (data.size() < (qsizetype(2) << 20))
        data += line;
    session->AppendLog(data, false);
    EXPECT_TRUE(session->LogDoc().Store().Discarded());
    EXPECT_LE(session->LogDoc().Store().MemoryBytes(),
              qsizetype(TerminalSettings::kMinLogLimitMiB) * CLogText::kMiB);

    // ASCII and the log file off: the file gets nothing more.
    change({"ASCII", TerminalSettings::kDefaultLogLimitMiB, false, path, true});
    EXPECT_EQ(session->LogDoc().FilePath(), "");
    const qint64 fileSize = QFileInfo(path).size();
    EXPECT_EQ(nextLine("R3\r"), "R3\r\r\n");
    EXPECT_EQ(session->LogDoc().Store().Limit(), defaultLimit);
    session->LogDoc().FlushFile();
    EXPECT_EQ(QFileInfo(path).size(), fileSize);
}

// --- The keyboard ------------------------------------------------------------------------------

namespace {

// The controls of a page that Tab stops at: focusable, shown, usable, not a part of another control.
QList<QWidget*> PageTabStops(QWidget& page) {
    QList<QWidget*> stops;
    for (QWidget* w : page.findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled() || w->focusProxy())
            continue;
        bool part = false;
        for (QWidget* up = w->parentWidget(); up && up != &page && !part; up = up->parentWidget())
            part = up->focusProxy() || qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up) ||
                   qobject_cast<QAbstractScrollArea*>(up);
        if (!part)
            stops.append(w);
    }
    return stops;
}

QString NameOf(const QWidget* w) {
    if (!w)
        return QStringLiteral("(nothing)");
    return w->objectName().isEmpty()
               ? QString::fromLatin1(w->metaObject()->className()) + ' ' + w->accessibleDescription()
               : w->objectName();
}

} // namespace

// Tab from the product list: the connection, the page's tabs and every control of the page in
// front, then the custom string and its buttons, then the log and its buttons; on every page.
TEST_F(MainWindow, TabGoesFromProductAndConnectionThroughThePageThenTheCustomStringAndTheLog) {
    Start({"-Product", "Pavane"});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* sheet = Find<QTabWidget>("productPages");
    QWidget* product = Find<QComboBox>("selectProduct");
    for (int tab = 0; tab < sheet->count(); ++tab) {
        SCOPED_TRACE(sheet->tabText(tab).toStdString());
        sheet->setCurrentIndex(tab);
        QCoreApplication::processEvents(); // a page built now shows its controls at the next turn
        QWidget* page = static_cast<CProductPropertySheet*>(sheet)->CurrentPage();
        ASSERT_NE(page, nullptr);
        product->setFocus();
        QList<QWidget*> walk{product};
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == product)
                break;
            walk.append(QApplication::focusWidget());
        }
        QStringList names;
        for (const QWidget* w : walk)
            names << NameOf(w);
        const auto at = [&](QWidget* w) { return walk.indexOf(w); };
        const auto named = [&](const char* name) { return at(window->findChild<QWidget*>(name)); };
        qsizetype firstOnPage = -1, lastOnPage = -1;
        for (qsizetype i = 0; i < walk.size(); ++i)
            if (page->isAncestorOf(walk[i])) {
                if (firstOnPage < 0)
                    firstOnPage = i;
                lastOnPage = i;
            }
        const std::string order = names.join(QStringLiteral(" → ")).toStdString();
        ASSERT_GE(firstOnPage, 0) << "no control of the page on the way: " << order;
        EXPECT_LT(named("serial"), named("configureConnection")) << order;
        EXPECT_GE(named("serial"), 1) << order;
        EXPECT_LT(named("configureConnection"), at(sheet->tabBar())) << order;
        EXPECT_LT(at(sheet->tabBar()), firstOnPage) << order;
        EXPECT_LT(lastOnPage, named("customString")) << order;
        EXPECT_LT(named("customString"), named("send")) << order;
        EXPECT_LT(named("send"), named("help")) << order;
        EXPECT_LT(named("help"), named("log")) << order;
        EXPECT_LT(named("log"), named("clearLog")) << order;
        EXPECT_LT(named("clearLog"), named("errorMsgs")) << order;
        // Every control of the page is met, one after the other.
        const QList<QWidget*> stops = PageTabStops(*page);
        EXPECT_EQ(lastOnPage - firstOnPage + 1, stops.size()) << order;
        for (QWidget* stop : stops)
            EXPECT_GE(at(stop), 0) << NameOf(stop).toStdString() << " is never reached: " << order;
    }
}

// Enter on a focused button presses it, as Space does, and sends its bytes, whatever has the focus
// when the page is changed with Ctrl+Tab; Enter in the custom-string box still sends the box once.
TEST_F(MainWindow, EnterPressesTheFocusedButtonAndCtrlTabChangesThePageFromAnywhere) {
    Start({"-Product", "Pavane"});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* sheet = Find<QTabWidget>("productPages");
    ASSERT_EQ(sheet->count(), 4);
    QWidget* box = Find<QLineEdit>("customString");
    QWidget* log = Find<CLogView>("log");
    struct Step {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    };
    const Step steps[] = {
        {box, Qt::Key_Tab, Qt::ControlModifier, 1},
        {log, Qt::Key_PageDown, Qt::ControlModifier, 2},
        {box, Qt::Key_PageDown, Qt::ControlModifier, 3},
        {log, Qt::Key_Tab, Qt::ControlModifier, 0}, // round to the first
        {box, Qt::Key_PageUp, Qt::ControlModifier, 3},
        {log, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Find<QComboBox>("selectProduct"), Qt::Key_PageUp, Qt::ControlModifier, 1},
    };
    for (const Step& step : steps) {
        step.focus->setFocus();
        QTest::keyClick(step.focus, step.key, step.modifiers);
        EXPECT_EQ(sheet->currentIndex(), step.page)
            << NameOf(step.focus).toStdString() << " " << int(step.key);
        EXPECT_EQ(QApplication::focusWidget(), step.focus) << "the focus stays where it was";
    }
    ASSERT_EQ(sheet->tabText(1), "Control");

    // On the Control page, Tab from the page's tabs to "Play", then Enter, the keypad's Enter, Space.
    QCoreApplication::processEvents();
    sheet->tabBar()->setFocus();
    QAbstractButton* play = nullptr;
    for (int i = 0; i < 40 && !play; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget()->accessibleDescription() == "Play Control/Play")
            play = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    }
    ASSERT_NE(play, nullptr) << "Tab reached Play";
    QTest::keyClick(play, Qt::Key_Return);
    EXPECT_EQ(pty.Read(3), "PL\r") << "Enter";
    QTest::keyClick(play, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pty.Read(3), "PL\r") << "the keypad's Enter";
    QTest::keyClick(play, Qt::Key_Space);
    EXPECT_EQ(pty.Read(3), "PL\r") << "Space";
    // Enter with Ctrl or Alt is not a press.
    QTest::keyClick(play, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pty.Silence(), "");

    // The box's Enter sends the box, once, and presses no button that had the focus before.
    box->setFocus();
    static_cast<QLineEdit*>(box)->setText("\"?V\" h0D");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(pty.Read(3), "?V\r");
    EXPECT_EQ(pty.Silence(), "");
}

// Every menu and every entry has a mnemonic of its own within its menu; the Log menu holds Find and
// Save Log As with their keys, and Alt+L, F opens the find bar.
TEST_F(MainWindow, EveryMenuAndEntryHasItsOwnMnemonicAndTheLogMenuHoldsFindAndSave) {
    Start();
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const auto expectMnemonics = [](const QList<QAction*>& actions, const QString& where) {
        QSet<int> keys;
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
            EXPECT_FALSE(mnemonic.isEmpty()) << where.toStdString() << " › " << action->text().toStdString();
            if (mnemonic.isEmpty())
                continue;
            EXPECT_FALSE(keys.contains(mnemonic[0].toCombined()))
                << where.toStdString() << " › " << action->text().toStdString() << " shares its letter";
            keys.insert(mnemonic[0].toCombined());
        }
    };
    expectMnemonics(bar->actions(), QStringLiteral("the menu bar"));
    QMenu* logMenu = nullptr;
    for (QAction* title : bar->actions()) {
        ASSERT_NE(title->menu(), nullptr);
        expectMnemonics(title->menu()->actions(), title->text());
        if (title->text() == "&Log")
            logMenu = title->menu();
    }
    ASSERT_NE(logMenu, nullptr) << "a Log menu";
    QMap<QString, QKeySequence> keys;
    for (QAction* action : logMenu->actions())
        keys[QString(action->text()).remove('&')] = action->shortcut();
    EXPECT_EQ(keys.value("Find…"), QKeySequence(QKeySequence::Find));
    EXPECT_EQ(keys.value("Find Next"), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(keys.value("Find Previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    EXPECT_EQ(keys.value("Save Log As…"), QKeySequence(QKeySequence::Save));

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* box = Find<QLineEdit>("customString");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_L, Qt::AltModifier);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(popup, logMenu) << "Alt+L opened the Log menu";
    QTest::keyClick(popup, Qt::Key_F);
    EXPECT_TRUE(Find<CLogFindBar>("findBar")->isVisible()) << "F chose Find…";
}

// --- The connection at a glance ----------------------------------------------------------------

// Open, then failed for a port that is not there and for one whose far end hangs up, with the reason
// in words and as the tooltip, in the palette's colours; the title names product and port.
TEST_F(MainWindow, TheStatusPanelAndTitleSayWhatTheConnectionIsAndWhyItFailed) {
    Start({"-Product", "Pavane"});
    auto* state = Find<ConnectionStateLabel>("connectionState");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->text(), "Open");
    EXPECT_EQ(state->toolTip(), "");
    EXPECT_EQ(window->windowTitle(), "Vesk Terminal — Pavane on " + pty.SlavePath());
    const QString missing = QDir(FreshSettingsPath() + ".d").filePath("ttyUSB7");

    struct Case {
        const char* what;
        std::function<void()> act;
        ConnectionState::Kind kind;
        QString words;  ///< what the line says
        QString reason; ///< in the tooltip too
        QString port;   ///< named by the title
    };
    const Case cases[] = {
        {"a port that is not there",
         [&] {
             session->Settings().comPort = missing;
             session->ChooseConnection(Serial);
         },
         ConnectionState::Kind::Failed,
         "Failed: " + missing +
             " is not there: the device is gone (unplugged or "
             "switched off).",
         "Plug it in again, or choose another port.", missing},
        {"the pty back",
         [&] {
             session->Settings().comPort = pty.SlavePath();
             session->ChooseConnection(Serial);
         },
         ConnectionState::Kind::Open, "Open", "", pty.SlavePath()},
        {"its far end hangs up", [&] { pty.CloseMaster(); }, ConnectionState::Kind::Failed,
         "Failed: " + pty.SlavePath() + " lost: the device hung up or was unplugged", "hung up",
         pty.SlavePath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->State().kind == c.kind; }, 5000))
            << "now " << state->text().toStdString();
        EXPECT_EQ(state->text(), c.words);
        EXPECT_TRUE(state->toolTip().contains(c.reason)) << state->toolTip().toStdString();
        EXPECT_EQ(state->palette().color(QPalette::WindowText),
                  ConnectionStateLabel::ColourFor(c.kind, state->palette()));
        EXPECT_EQ(window->windowTitle(), "Vesk Terminal — Pavane on " + c.port);
    }
    // Ethernet names the product's address and port.
    session->Settings().productIpAddress = "127.0.0.1";
    session->Settings().productUdpPort = 2638;
    session->ChooseConnection(Ethernet);
    EXPECT_EQ(window->windowTitle(), "Vesk Terminal — Pavane on 127.0.0.1:2638");
    EXPECT_EQ(state->text(), "Open");
}

// Each state's colour reads on a light and on a dark window (WCAG's 4.5:1 for small text), open and
// failed differ, and the label follows a change of palette.
TEST(ConnectionStateColours, EveryStateReadsOnALightAndADarkWindow) {
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    for (const QPalette& palette : {light, dark}) {
        const QColor window = palette.color(QPalette::Window);
        SCOPED_TRACE(window.name().toStdString());
        const QColor open = ConnectionStateLabel::ColourFor(ConnectionState::Kind::Open, palette);
        const QColor failed = ConnectionStateLabel::ColourFor(ConnectionState::Kind::Failed, palette);
        EXPECT_GE(ContrastRatio(open, window), 4.5) << open.name().toStdString();
        EXPECT_GE(ContrastRatio(failed, window), 4.5) << failed.name().toStdString();
        EXPECT_NE(open.hslHue(), failed.hslHue());
        EXPECT_EQ(ConnectionStateLabel::ColourFor(ConnectionState::Kind::Closed, palette),
                  palette.color(QPalette::PlaceholderText));

        ConnectionStateLabel label;
        label.SetState(ConnectionState::Failed("/dev/ttyUSB0 lost: the device hung up. Plug it in again."));
        label.setPalette(palette);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), failed);
        EXPECT_EQ(label.text(), "Failed: /dev/ttyUSB0 lost: the device hung up.");
        EXPECT_EQ(label.toolTip(), "Failed: /dev/ttyUSB0 lost: the device hung up. Plug it in again.");
    }
}

// A long port name keeps its start and its end, with at least so many characters shown at any font
// size, and the whole line as its tooltip.
TEST_F(MainWindow, ALongPortNameIsShortenedInTheMiddleNeverToAStump) {
    Start();
    const QString name = QStringLiteral("/tmp/veskterm-bench/rig-2/usb-FTDI_FT232R_USB_UART_A10K4Z3Q-serial");
    const qreal size = window->font().pointSizeF();
    for (const qreal factor : {1.0, 1.6, 2.0}) {
        SCOPED_TRACE(factor);
        QFont font = window->font();
        font.setPointSizeF(size * factor);
        window->setFont(font);
        session->Settings().comPort = name;
        window->RefreshControls();
        QTest::qWait(20);
        auto* line = Find<StatusLineLabel>("statusLine2");
        ASSERT_EQ(line->text(), "Port:\t\t " + name);
        const QString shown = line->ShownValue().trimmed();
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        ASSERT_GT(cut, 0) << shown.toStdString();
        EXPECT_TRUE(name.startsWith(shown.left(cut))) << shown.toStdString();
        EXPECT_TRUE(name.endsWith(shown.mid(cut + 1))) << shown.toStdString();
        EXPECT_GE(shown.size() - 1, 20) << shown.toStdString() << " is a stump";
        EXPECT_EQ(line->toolTip(), line->text()) << line->toolTip().toStdString();
    }
}
