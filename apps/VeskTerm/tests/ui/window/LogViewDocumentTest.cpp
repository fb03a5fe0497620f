// The log pane, its find bar and Save Log moved to another log (a site's devices each have their own).
#include "support/ScriptedPrompter.h"
#include "window/LogFindBar.h"
#include "window/LogSaver.h"
#include "window/LogView.h"

#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString Numbered(const QString& prefix, int lines) {
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("%1 %2\r\n").arg(prefix).arg(i);
    return text;
}

/// A shown window with the pane and its bar, and two logs to show in it.
class TwoLogs : public ::testing::Test {
protected:
    void SetUp() override {
        first.AppendText(Numbered(QStringLiteral("first"), 200));
        second.AppendText(Numbered(QStringLiteral("second"), 50));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(bar);
        window.resize(500, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Settle();
    }
    void Settle() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view->RefreshPending(); }, 2000));
        QCoreApplication::processEvents();
    }
    bool AtTheBottom() const {
        return view->verticalScrollBar()->value() == view->verticalScrollBar()->maximum();
    }

    LogDocument first;
    LogDocument second;
    QWidget window;
    CLogView* view = new CLogView(first, &window);
    CLogFindBar* bar = new CLogFindBar(*view, &window);
};

} // namespace

// The pane shows the other log whole, follows it alone, and shows the first again as it grew meanwhile.
TEST_F(TwoLogs, ShowsTheOtherLogAndOnlyItsNewText) {
    view->Select(10, 40);
    view->verticalScrollBar()->setValue(0); // held near the top, reading
    ASSERT_FALSE(view->FollowsEnd());
    QSignalSpy changed(view, &CLogView::DocumentChanged);

    view->ShowDocument(second);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(&view->Document(), &second);
    EXPECT_EQ(view->LineCount(), 51);
    EXPECT_EQ(view->LineText(49), QStringLiteral("second 49"));
    // Offsets of the first log mean nothing here: nothing selected, the caret at the end, following.
    EXPECT_FALSE(view->HasSelection());
    EXPECT_EQ(view->CaretPosition(), second.Store().Size());
    EXPECT_TRUE(view->FollowsEnd());
    EXPECT_TRUE(AtTheBottom());

    // The first log goes on without the pane; the second's new text is shown and followed.
    first.AppendText(QStringLiteral("first more\r\n"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->RefreshPending());
    first.Clear();
    EXPECT_EQ(view->LineCount(), 51);
    second.AppendText(Numbered(QStringLiteral("second more"), 30));
    Settle();
    EXPECT_EQ(view->LineCount(), 81);
    EXPECT_EQ(view->LineText(79), QStringLiteral("second more 29"));
    EXPECT_TRUE(AtTheBottom());

    first.AppendText(QStringLiteral("after the clear\r\n"));
    view->ShowDocument(first);
    Settle();
    EXPECT_EQ(view->LineCount(), 2);
    EXPECT_EQ(view->LineText(0), QStringLiteral("after the clear"));
    // Showing the log already shown changes nothing.
    view->Select(0, 5);
    view->ShowDocument(first);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(view->HasSelection());
}

// A log shown before may go away once another one is shown (a device removed from the site).
TEST_F(TwoLogs, ALogShownBeforeMayGo) {
    auto passing = std::make_unique<LogDocument>();
    passing->AppendText(QStringLiteral("passing\r\n"));
    view->ShowDocument(*passing);
    Settle();
    view->ShowDocument(second);
    passing.reset();
    second.AppendText(QStringLiteral("still here\r\n"));
    Settle();
    EXPECT_EQ(view->LineText(view->LineCount() - 2), QStringLiteral("still here"));
}

// An open find bar searches the log now shown; the first log's trims and clears no longer reach it.
TEST_F(TwoLogs, TheFindBarSearchesTheLogShown) {
    bar->Open();
    QTest::keyClicks(bar->TextBox(), QStringLiteral("second 4"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return bar->CountText() == QStringLiteral("No matches"); }, 5000))
        << bar->CountText().toStdString();

    view->ShowDocument(second);
    // "second 4" and "second 40".."second 49"; the first one from the top of the pane, as when typed
    ASSERT_TRUE(QTest::qWaitFor([this] { return bar->CountText().endsWith(QStringLiteral(" of 11")); }, 5000))
        << bar->CountText().toStdString();
    EXPECT_EQ(view->SelectedText(), QStringLiteral("second 4"));
    const QString shown = bar->CountText();
    const auto selectedLine = [this] {
        return view->LineText(view->Document().Store().LineOfOffset(view->SelectionStart()));
    };
    const QString line = selectedLine();
    first.Clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->CountText(), shown);
    bar->FindNext();
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectedLine() != line; }, 5000));
    EXPECT_TRUE(selectedLine().startsWith(QStringLiteral("second 4"))) << selectedLine().toStdString();
    EXPECT_NE(bar->CountText(), shown);
}

// Save Log writes the log it was given last; a save under way finishes with the log it began with.
TEST(LogSaverLog, SavesTheLogGivenLast) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    LogDocument first;
    LogDocument second;
    first.AppendText(QStringLiteral("first\r\n"));
    second.AppendText(QStringLiteral("second\r\n"));
    ScriptedPrompter prompter;
    QWidget window;
    CLogSaver saver(first, prompter, &window);
    saver.SetLog(second);
    QSignalSpy finished(&saver, &CLogSaver::Finished);
    const QString one = folder.filePath(QStringLiteral("one.txt"));
    saver.SaveTo(one);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    QFile saved(one);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("second\r\n"));

    const QString two = folder.filePath(QStringLiteral("two.txt"));
    saver.SaveTo(two);
    saver.SetLog(first);
    saver.FinishNow(); // the window closing
    QFile written(two);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("second\r\n"));
}
