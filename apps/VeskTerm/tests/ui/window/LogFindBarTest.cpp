#include "window/LogFindBar.h"
#include "session/LogSearch.h"
#include "window/LogView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

constexpr qsizetype kSliceChars = 64 * 1024;
const QRegularExpression kCounting(QStringLiteral("^(\\d+|\u2026) of at least (\\d+)$"));

/// The log pane with its find bar under it, shown, and a log of numbered lines that takes a search
/// several slices.
class FindBarOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(bar);
        window.resize(600, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        bar->SetSliceLimits(std::chrono::hours(1), kSliceChars); // slices of a known size
        Fill(20'000);
        bar->Open();
    }
    void Fill(int lines) {
        QString s;
        for (int i = 0; i < lines; ++i) {
            s += QStringLiteral("Received (COM1): R%1<0D>\r\n").arg(next, 6, 10, QLatin1Char('0'));
            if (next++ % 100 == 7)
                s += QStringLiteral("Sent (COM1):  ?V<0D>\r\n");
        }
        log.AppendText(s);
    }
    /// Types a needle and presses Enter (Shift+Enter backward).
    void Search(const QString& needle, bool backward = false) {
        QLineEdit* box = bar->TextBox();
        box->selectAll();
        QTest::keyClicks(box, needle);
        QTest::keyClick(box, Qt::Key_Return, backward ? Qt::ShiftModifier : Qt::NoModifier);
    }
    /// Runs the event loop until the search is done; returns every count text seen on the way.
    QStringList Finish() {
        QStringList seen{bar->CountText()};
        for (int turns = 0; bar->Searching() && turns < 100'000; ++turns) {
            QCoreApplication::processEvents();
            if (seen.last() != bar->CountText())
                seen << bar->CountText();
        }
        EXPECT_FALSE(bar->Searching());
        return seen;
    }
    qsizetype Total(const QString& needle) const {
        return LogSearch::Find(log.Store(), needle, false, 0, LogSearch::Direction::Forward).count;
    }
    qsizetype MatchesBefore(const QString& needle, qsizetype offset) const {
        const QString text = log.Text();
        qsizetype n = 0;
        for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0 && at < offset;
             at = text.indexOf(needle, at + 1, Qt::CaseInsensitive))
            ++n;
        return n;
    }

    LogDocument log;
    QWidget window;
    CLogView* view = new CLogView(log, &window);
    CLogFindBar* bar = new CLogFindBar(*view, &window);
    int next = 0;
};

} // namespace

TEST_F(FindBarOnScreen, ShowsTheMatchAtOnceAndTheCountAsItFillsIn) {
    struct Case {
        const char* needle;
        bool backward;
        const char* firstCount; ///< the number before "of at least" after the first slice
        bool last;              ///< the match shown is the last one, else the first
    };
    const Case cases[] = {
        {"received (com1): r", false, "1", false}, // from the end of the log: wraps to the first
        {"RECEIVED", true, "\u2026", true},        // the last: its number is known once all is counted
        {"sent (com1)", false, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle);
        view->Select(view->TextLength(), view->TextLength());
        const QString needle = QString::fromUtf8(c.needle);
        const qsizetype total = Total(needle);
        ASSERT_GT(total, 10);
        Search(needle, c.backward);
        // The match is selected before the count is done.
        const QString text = log.Text();
        const qsizetype expected = c.last ? text.lastIndexOf(needle, -1, Qt::CaseInsensitive)
                                          : text.indexOf(needle, 0, Qt::CaseInsensitive);
        EXPECT_EQ(view->SelectionStart(), expected);
        EXPECT_EQ(view->SelectionEnd(), expected + needle.size());
        EXPECT_TRUE(bar->Searching());
        const QRegularExpressionMatch first = kCounting.match(bar->CountText());
        ASSERT_TRUE(first.hasMatch()) << bar->CountText().toStdString();
        EXPECT_EQ(first.captured(1), QString::fromUtf8(c.firstCount));
        EXPECT_LT(first.captured(2).toLongLong(), total);

        const QStringList seen = Finish();
        const QString final = QStringLiteral("%1 of %2").arg(c.last ? total : 1).arg(total);
        EXPECT_EQ(seen.last(), final);
        qsizetype atLeast = 0;
        for (const QString& shown : seen.mid(0, seen.size() - 1)) {
            const QRegularExpressionMatch m = kCounting.match(shown);
            ASSERT_TRUE(m.hasMatch()) << shown.toStdString();
            EXPECT_GE(m.captured(2).toLongLong(), atLeast) << "the count only grows";
            atLeast = m.captured(2).toLongLong();
        }
        EXPECT_GT(seen.size(), 2) << "the count was not shown while it filled in";

        // Stepping on with the same text reuses the count: the next numbers show at once.
        for (int step = 1; step <= 3; ++step) {
            QTest::keyClick(bar->TextBox(), Qt::Key_Return, c.backward ? Qt::ShiftModifier : Qt::NoModifier);
            const qsizetype number = c.backward ? total - step : 1 + step;
            EXPECT_EQ(bar->CountText(), QStringLiteral("%1 of %2").arg(number).arg(total));
            EXPECT_EQ(MatchesBefore(needle, view->SelectionStart()), number - 1);
            EXPECT_FALSE(bar->Searching());
        }
    }
}

TEST_F(FindBarOnScreen, ANewSearchOrClearingTheLogStopsTheOneUnderWay) {
    Search(QStringLiteral("Received"));
    ASSERT_TRUE(bar->Searching());
    ASSERT_TRUE(kCounting.match(bar->CountText()).hasMatch()) << bar->CountText().toStdString();

    // Typing a new text stops the count of the old one at once.
    bar->TextBox()->selectAll();
    QTest::keyClicks(bar->TextBox(), QStringLiteral("Sent"));
    EXPECT_FALSE(bar->Searching());
    QTest::keyClick(bar->TextBox(), Qt::Key_Return);
    const qsizetype sent = Total(QStringLiteral("Sent"));
    for (const QString& shown : Finish()) {
        // No text of the old search (20,000 matches) shows up: every count is the new one's.
        const QRegularExpressionMatch m = kCounting.match(shown);
        if (m.hasMatch())
            EXPECT_LE(m.captured(2).toLongLong(), sent) << shown.toStdString();
        else
            EXPECT_TRUE(shown.endsWith(QStringLiteral(" of %1").arg(sent))) << shown.toStdString();
    }

    // Match case is an option of the search: switching it starts over.
    Search(QStringLiteral("sent"));
    EXPECT_TRUE(bar->Searching());
    bar->findChild<QCheckBox*>(QStringLiteral("findMatchCase"))->setChecked(true);
    EXPECT_EQ(Finish().last(), QStringLiteral("No matches"));

    // Clearing the log stops the search and its count.
    bar->findChild<QCheckBox*>(QStringLiteral("findMatchCase"))->setChecked(false);
    Search(QStringLiteral("Received"));
    ASSERT_TRUE(bar->Searching());
    log.Clear();
    EXPECT_FALSE(bar->Searching());
    EXPECT_EQ(bar->CountText(), QString());
    Fill(10);
    QTest::qWait(400); // longer than the bar waits before counting new text
    EXPECT_EQ(bar->CountText(), QString());
}

TEST_F(FindBarOnScreen, CountsRightWhileTheLogGrowsAndDropsItsOldestText) {
    log.SetLimitBytes(5 * CLogText::kBlockChars);
    const QString needle = QStringLiteral("R0");
    Search(needle, true); // the last match: its number is known only after the count
    ASSERT_TRUE(bar->Searching());
    const QString shown = view->SelectedText() + log.Store().Mid(view->SelectionEnd(), 10);
    // Text arrives between slices until the oldest blocks go; the match shown moves down with them.
    const qsizetype before = view->SelectionStart();
    for (int turns = 0; turns < 100 && view->SelectionStart() == before; ++turns) {
        Fill(1000);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(log.Store().Discarded());
    EXPECT_LT(view->SelectionStart(), before) << "no old text was dropped during the search";
    EXPECT_EQ(view->SelectedText() + log.Store().Mid(view->SelectionEnd(), 10), shown);
    // Once data stops, the count settles on the log as it is.
    const auto expected = [&] {
        return QStringLiteral("%1 of %2")
            .arg(MatchesBefore(needle, view->SelectionStart()) + 1)
            .arg(Total(needle));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->Searching() && bar->CountText() == expected(); }, 5000))
        << bar->CountText().toStdString() << " / " << expected().toStdString();
}
