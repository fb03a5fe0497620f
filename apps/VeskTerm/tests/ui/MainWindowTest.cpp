/*
 * Runs a real main window against a pseudo-terminal, using simulated clicks and key presses. Start
 * builds the settings store, the session and the window in that order. The tests then find widgets
 * by object name and compare what they show with the session's log, the bytes that reached the
 * pty, the prompts caught by the scripted prompter, or the settings file read back. A derived
 * fixture fills the log with known entries for the find bar, the context menu, saving and the
 * automatic log file.
 */
#include "app/SettingsStore.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "terminal/ErrorMsgsDlg.h"
#include "terminal/LogFindBar.h"
#include "terminal/LogView.h"
#include "terminal/TerminalSession.h"
#include "terminal/VeskTermDlg.h"
#include "transport/SerialChannel.h"
#include "transport/VeskSocket.h"
#include "transport/VeskUSB.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

class MainWindow : public ::testing::Test {
protected:
    // Runs before on the fresh store ahead of its own writes, so a test can preset settings but
    // can't override ComPort or LocalUDPPort. The ASSERT here returns from Start only; the calling
    // test carries on after it.
    void Start(const QStringList& commandLine = {}, const std::function<void(SettingsStore&)>& before = {}) {
        ASSERT_TRUE(pty.IsValid());
        store = std::make_unique<SettingsStore>(FreshSettingsPath());
        if (before)
            before(*store);
        // The pty is the stored port, so the probe finds it first.
        store->WriteString("ComPort", pty.SlavePath());
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(*store);
        session = std::make_unique<TerminalSession>(prompter, std::move(channels));
        // Written before the window is built on this store and before Initialise runs, so the
        // window starts with this value.
        store->WriteDword("LocalUDPPort", 0); // any free port, never the product's
        window = std::make_unique<CVeskTermDlg>(*session, *store);
        window->Initialise(commandLine);
        window->show();
    }
    // Looks the widget up by type and object name anywhere below the window, actions included. A
    // function that returns a value can't use ASSERT, so a missing name is reported by EXPECT and
    // null is returned.
    template <typename T> T* Find(const char* name) {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The labels are numbered from 1 and the list from 0, so Status()[1] is the text of
    // statusLine2.
    QStringList Status() {
        QStringList lines;
        for (int i = 1; i <= 4; ++i)
            lines << Find<QLabel>(QStringLiteral("statusLine%1").arg(i).toLatin1().constData())->text();
        return lines;
    }
    // Radio buttons take clicks on their indicator and label, not on the empty rest of the row.
    void ClickRadio(const char* name) {
        QRadioButton* radio = Find<QRadioButton>(name);
        // Six pixels from the left edge at half the height falls on the indicator; the default
        // click position is the widget's centre, which can be empty row.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    void Choose(const QString& product) {
        QComboBox* list = Find<QComboBox>("selectProduct");
        const int index = list->findText(product);
        ASSERT_GE(index, 0);
        list->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is raised by
        // hand to make this count as one.
        emit list->activated(index);
    }

    // Members are destroyed in reverse order: the window goes first, then the session and the
    // store it refers to, and last the prompter and the pty that the session works with.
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
    // With 35 entries the last index is 34, so these two lines pin both ends of the sorted list.
    EXPECT_EQ(list->itemText(0), "A/V Spindle");
    EXPECT_EQ(list->itemText(34), "Wayfarer");
    EXPECT_EQ(list->currentText(), "A/V Spindle");
    EXPECT_TRUE(Find<QRadioButton>("serial")->isChecked());
    // The port line shows the pty because Start stored its path as ComPort. A serial connection
    // leaves the fourth line empty.
    EXPECT_EQ(Status(), QStringList({"Protocol:\t Pioneer", "Port:\t\t " + pty.SlavePath(),
                                     "Settings:\t 9600-8-N-1", ""}));
    EXPECT_TRUE(session->LogText().startsWith("Be sure to setup your connection \r\n"));
    EXPECT_TRUE(prompter.Prompts().isEmpty()); // nothing blocks a first start
}

TEST_F(MainWindow, ProductChoiceDrivesRadioButtonsAndStatus) {
    Start();
    // Glimmer offers serial alone, so the other two buttons must be greyed out as soon as it is
    // chosen.
    Choose("Glimmer");
    EXPECT_TRUE(Find<QRadioButton>("serial")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>("ethernet")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>("usb")->isEnabled());

    Choose("Custom");
    ClickRadio("usb");
    EXPECT_TRUE(Find<QRadioButton>("usb")->isChecked());
    // With USB chosen only the protocol line is filled; the port and settings lines of the earlier
    // serial connection must be gone.
    EXPECT_EQ(Status(), QStringList({"Protocol:\t Custom", "", "", ""}));

    ClickRadio("ethernet");
    EXPECT_TRUE(Find<QRadioButton>("ethernet")->isChecked());
    // Start stores neither an address nor a product port, so both values shown here are defaults.
    EXPECT_EQ(Status()[1], "Product IP:\t 192.168.0.254");
    EXPECT_EQ(Status()[2], "Product Port:\t 2638");

    // A serial-only product moves the connection back to serial.
    Choose("Octavo");
    EXPECT_TRUE(Find<QRadioButton>("serial")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("ethernet")->isEnabled());
    EXPECT_EQ(Status()[0], "Protocol:\t Pioneer");
}

TEST_F(MainWindow, EnterAndSendBothSendTheCustomString) {
    Start();
    QLineEdit* box = Find<QLineEdit>("customString");
    box->setFocus();
    // The quoted part is sent as text and h0D as one byte given in hex, so the string becomes the
    // four bytes 1, S, E and carriage return.
    QTest::keyClicks(box, "\"1SE\" h0D");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(pty.Read(4), "1SE\r");
    EXPECT_EQ(box->text(), "\"1SE\" h0D");
    EXPECT_TRUE(window->isVisible()); // Enter pressed no default button

    // The box kept its text after Enter, so the button sends the same four bytes again without
    // retyping.
    QTest::mouseClick(Find<QPushButton>("send"), Qt::LeftButton);
    EXPECT_EQ(pty.Read(4), "1SE\r");
    // The log shows the carriage return that was sent as <0D> and then ends the entry with a real
    // line break.
    EXPECT_TRUE(session->LogText().endsWith("Sent (" + pty.SlavePath() + "):  1SE<0D>\r\n"));

    QTest::mouseClick(Find<QPushButton>("clearLog"), Qt::LeftButton);
    EXPECT_TRUE(session->LogText().isEmpty());
}

TEST_F(MainWindow, HelpAndErrorMessages) {
    Start();
    QTest::mouseClick(Find<QPushButton>("help"), Qt::LeftButton);
    // A fatal check, because the lines below index the first prompt and would read past an empty
    // list.
    ASSERT_EQ(prompter.Prompts().size(), 1);
    EXPECT_EQ(prompter.Prompts()[0].title, "Custom String Help");
    EXPECT_EQ(prompter.Prompts()[0].icon, Prompter::Icon::Information);
    EXPECT_TRUE(prompter.Prompts()[0].text.startsWith("How to Create a Custom String:"));

    // The text comes from a static function, so it is checked without opening the dialog. The
    // comparison is exact, tabs and spelling included.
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
    // A second store opened on the same file shows what was really written to disk, not what the
    // window's own store holds in memory.
    SettingsStore reread(store->FilePath());
    EXPECT_EQ(reread.ReadString("CustomString"), QString("\"?V\""));
    // The product is saved as its position in the sorted name list, not as its name: A/V Spindle,
    // first in that list, would be stored as 0.
    EXPECT_EQ(reread.ReadDword("Product").value, quint32(session->SortedProductNames().indexOf("Cinder")));
}

TEST_F(MainWindow, PageSheetFollowsTheProduct) {
    Start();
    // Searched by type alone, so this takes the first tab widget found below the window.
    auto* sheet = window->findChild<QTabWidget*>();
    ASSERT_NE(sheet, nullptr);
    Choose("Pavane");
    QStringList tabs;
    for (int i = 0; i < sheet->count(); ++i)
        tabs << sheet->tabText(i);
    EXPECT_TRUE(tabs.contains("Control")) << tabs.join(',').toStdString();
    EXPECT_EQ(sheet->currentIndex(), 0);
    // The sheet's top left corner is converted to window coordinates, so the check holds however
    // deeply the sheet is nested.
    EXPECT_GE(sheet->mapTo(window.get(), QPoint(0, 0)).x(), 225);
}

namespace {

/// The main window with a log of known entries, for the log pane's own commands.
class MainWindowLog : public MainWindow {
protected:
    // Leaves five pairs of entries in the log, a sent ?V<0D> and a received R1<0D> to R5<0D>, with
    // the log focused. The match counts in the tests rest on exactly this content.
    void StartWithLog() {
        Start();
        log = Find<CLogView>("log");
        findBar = Find<CLogFindBar>("findBar");
        // Drops the lines written during start-up, so that searches see only the entries added
        // below.
        session->ClearLog();
        for (int i = 1; i <= 5; ++i) {
            session->AppendLog("Sent (" + pty.SlavePath().toUtf8() + "):  ", false);
            // The second argument selects how control characters appear: with true the carriage
            // return is shown as <0D>, with false the text goes in as it is and \r\n ends the
            // line.
            session->AppendLog(QByteArray("?V\r"), true);
            session->AppendLog("\r\n", false);
            session->AppendLog("Received (COM1): ", false);
            // The digit makes each reply unique: R3<0D> occurs once, while the text before the
            // digit occurs five times.
            session->AppendLog(QByteArray("R") + char('0' + i) + "\r", true);
            session->AppendLog("\r\n", false);
        }
        window->activateWindow();
        // Keyboard focus and shortcuts work only in an active window, so the key tests must wait
        // for activation before setting the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        log->setFocus();
    }
    QString Count() const { return findBar->CountText(); }

    // Both pointers belong to the window and are dead once it is reset. They stay null until
    // StartWithLog or the test itself sets them.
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
    // The search does not have to finish with the last key press, so the test polls for a count
    // for up to a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Count().isEmpty(); }, 1000));
    // The lower-case search text matches the mixed-case entries because match case is still off,
    // and the first match is selected at once.
    EXPECT_EQ(Count(), "1 of 5");
    EXPECT_EQ(log->SelectedText(), "Received (COM1): R");

    // F3 and Shift+F3 step forward and back, wrapping at the ends; Enter in the box is F3.
    QTest::keyClick(text, Qt::Key_F3);
    EXPECT_EQ(Count(), "2 of 5");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(Count(), "3 of 5");
    // Sent to the log instead of the box, to show that stepping works from either. The count goes
    // from 3 back to 2.
    QTest::keyClick(log, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Count(), "2 of 5");
    QTest::keyClick(text, Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(text, Qt::Key_F3, Qt::ShiftModifier);
    // Two steps back from 2 pass 1 and wrap round to 5.
    EXPECT_EQ(Count(), "5 of 5");
    // Finds the fifth entry independently of the find bar, which proves that the selection really
    // moved to the match the counter names.
    const qsizetype fifth = log->Text().lastIndexOf("Received (COM1): R");
    EXPECT_EQ(log->SelectionStart(), fifth);
    QTest::mouseClick(Find<QToolButton>("findNext"), Qt::LeftButton);
    EXPECT_EQ(Count(), "1 of 5");

    // Match case: the lower-case text is in no line.
    QTest::mouseClick(Find<QCheckBox>("findMatchCase"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(Count(), "No matches");
    // Match case stays on from here, so R3<0D> has to be typed exactly as the log shows it.
    text->clear();
    QTest::keyClicks(text, "R3<0D>");
    // Waits for this exact count, since any non-empty text would also accept the "No matches" left
    // from the previous search.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count() == "1 of 1"; }, 1000)) << Count().toStdString();
    EXPECT_EQ(log->SelectedText(), "R3<0D>");
    // Text arriving while the bar is open is counted within about a second, the selection kept.
    session->AppendLog(QByteArray("R3\r"), true);
    // The appended reply is a second R3<0D>, so the total rises from 1 to 2 while the position
    // stays at 1.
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
    // Opening the bar moves the focus to its text box; giving it back to the log makes Escape
    // arrive there instead.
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
    EXPECT_EQ(texts, QStringList({"Copy", "Select All", "Find…", "Save Log…", "Clear Log"}));
    // Under this policy Qt builds the context menu from the widget's own actions, which is why
    // checking that list checks the menu.
    EXPECT_EQ(log->contextMenuPolicy(), Qt::ActionsContextMenu);

    Find<QAction>("selectAllLog")->trigger();
    // Emptied after selecting and before copying, so that old clipboard content can't pass for the
    // copied log.
    QApplication::clipboard()->clear();
    Find<QAction>("copyLog")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), session->LogText());
    Find<QAction>("findInLog")->trigger();
    EXPECT_TRUE(findBar->isVisible());
    // This name differs from that of the clearLog push button, but both must empty the session's
    // log.
    Find<QAction>("clearLogAction")->trigger();
    EXPECT_TRUE(session->LogText().isEmpty());
}

TEST_F(MainWindowLog, SaveLogWritesTheLogAsShownAndAFailureSaysWhy) {
    StartWithLog();
    QAction* saveAs = Find<QAction>("actionSaveLogAs");
    EXPECT_EQ(saveAs->text(), "Save Log As…");
    // The expected shortcut is the platform's standard Save key, not a fixed key combination.
    EXPECT_EQ(saveAs->shortcut(), QKeySequence(QKeySequence::Save));

    QTemporaryDir dir;
    const QString path = dir.filePath("site.txt");
    // The path is passed in directly, so no file dialog has to be driven.
    EXPECT_TRUE(window->SaveLogTo(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the comparison covers the \r\n line ends byte for
    // byte.
    EXPECT_EQ(saved.readAll(), session->LogText().toUtf8());
    EXPECT_TRUE(prompter.Prompts().isEmpty());

    // An unwritable place and a full disk: each says why, and the log stays as it was.
    const QString before = session->LogText();
    // The first path fails on opening because its folders don't exist. On Linux /dev/full opens
    // normally and fails on writing, which covers the later error path.
    for (const QString& bad : {dir.filePath("no/such/folder/site.txt"), QStringLiteral("/dev/full")}) {
        // Cleared for each path, so that a size of 1 means this attempt prompted exactly once.
        prompter.Clear();
        EXPECT_FALSE(window->SaveLogTo(bad));
        ASSERT_EQ(prompter.Prompts().size(), 1) << bad.toStdString();
        const Prompter::Prompt& p = prompter.Prompts()[0];
        EXPECT_EQ(p.title, "Save Log As");
        EXPECT_EQ(p.icon, Prompter::Icon::Error);
        EXPECT_TRUE(p.text.startsWith("The log could not be saved to " + bad + ":\n"))
            << p.text.toStdString();
        EXPECT_EQ(session->LogText(), before);
    }
    // The loop clears only at the start of a pass, so the prompt still held is the one for
    // /dev/full.
    EXPECT_TRUE(prompter.Prompts()[0].text.contains("No space left on device"));
}

TEST_F(MainWindowLog, LogBoundAndLogFileComeFromTheSettingsAndAreKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("auto.log");
    // Start is called directly because these settings have to be in the store before the window
    // reads them.
    Start({}, [&](SettingsStore& s) {
        s.WriteDword("LogLimitMiB", 1);
        s.WriteDword("AutoLog", 1);
        s.WriteString("AutoLogFile", path);
    });
    log = Find<CLogView>("log");
    EXPECT_EQ(log->LogText().Limit(), CLogText::kMiB);
    EXPECT_EQ(window->AutoLogPath(), path);
    // Two MiB of received text: the pane keeps its newest MiB, the file gets every byte.
    const QByteArray line = QByteArray(62, 'x') + "\r\n";
    QByteArray data;
    // Each line is 62 + 2 = 64 bytes, so the loop stops at exactly 32768 lines or 2097152 bytes,
    // twice the pane's limit.
    while (data.size() < (qsizetype(2) << 20))
        data += line;
    session->AppendLog(data, false);
    EXPECT_TRUE(log->LogText().Discarded());
    EXPECT_LE(log->LogText().MemoryBytes(), CLogText::kMiB);
    // The log file is brought up to date first, since the test reads it while the window still has
    // it in use.
    window->FlushAutoLog();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The first start-up line is in the file although the pane has had to discard old text, so the
    // file does not depend on what the pane still holds.
    EXPECT_TRUE(written.startsWith("Be sure to setup your connection \r\n"))
        << written.left(80).toStdString();
    EXPECT_TRUE(written.endsWith(data));

    window->reject();
    // Closing the window must write the log settings back unchanged; a fresh store reads them from
    // the file.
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
    // The first path opens but can't be written, so logging starts and then stops. The second
    // can't be opened at all, so it gets the other message, checked up to the reason.
    const Case cases[] = {
        {"/dev/full", "Logging to file /dev/full stopped: No space left on device"},
        {"/nonexistent-folder/auto.log", "Unable to log to file /nonexistent-folder/auto.log: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Start replaces the store first, so on the second pass the old window and session must be
        // gone before the store they use is destroyed.
        window.reset(); // the window needs its session: the window goes first
        session.reset();
        Start({}, [&](SettingsStore& s) {
            s.WriteDword("AutoLog", 1);
            s.WriteString("AutoLogFile", c.path);
        });
        // Forces the pending text out, so that the write error of /dev/full shows up now and not
        // at some later time.
        window->FlushAutoLog();
        const QString text = session->LogText();
        EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
        EXPECT_EQ(window->AutoLogPath(), ""); // stopped, the window goes on
        // The terminal keeps working and logging to the pane.
        session->AppendLog("Received (COM1): R\r\n", false);
        EXPECT_TRUE(session->LogText().endsWith("Received (COM1): R\r\n"));
        window->reject();
    }
}
