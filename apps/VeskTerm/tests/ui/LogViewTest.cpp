/*
 * Tests the log pane, from how appended text is cut into lines to what the pane paints, copies and
 * reports to accessibility tools. The line-cutting tests read text and lines straight after an
 * append, on panes that are never shown. The others share a shown pane of fixed size, append to it
 * and mostly call Settle before they look, because scrolling and painting catch up with the text
 * later, in the event loop.
 */
#include "terminal/LogView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A wrong count ends this helper before it indexes lines that may not exist, but the calling test
// goes on. The context names the case in the failure message.
void ExpectLines(const CLogView& view, const QStringList& lines, const QString& context) {
    ASSERT_EQ(view.LineCount(), lines.size()) << context.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(view.LineText(i), lines[i]) << context.toStdString() << " line " << i;
}

QString Escaped(const QString& text) {
    QString out = text;
    return out.replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

/// A shown pane of a fixed size, so line and column counts are known.
class LogViewOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    /// Runs the event loop until the pane has caught up with what was appended.
    void Settle() {
        // Waiting on the pane's own pending flag ends as soon as the refresh is done, with two
        // seconds as the limit. The extra processEvents then handles events the refresh itself has
        // posted.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view.RefreshPending(); }, 2000));
        QCoreApplication::processEvents();
    }

    CLogView view;
};

/// Counts paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint go on to the widget, so counting doesn't change what is
        // drawn.
        return false;
    }
};

/// Whether any pixel in the band of rows [top, top + height) differs from the background.
bool HasInk(const QImage& image, int top, int height, QRgb background) {
    // The band is cut to the image, so a row that lies partly or wholly outside reads no pixel
    // beyond it.
    for (int y = std::max(0, top); y < std::min(image.height(), top + height); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace

// Each text goes in whole, one character at a time, and in two pieces at each possible cut; the
// text and the lines must come out the same.
TEST(LogView, TextAndLinesWhateverHowThePiecesAreCut) {
    struct Case {
        QString text;
        QStringList lines;
    };
    // A "\r\n" is one break, and a "\r" or "\n" on its own is one too. In "a\r\r\nb" the first
    // "\r" stands alone and the second pairs with the "\n", which gives "a", "" and "b". A break
    // at the end leaves an empty last line, and an empty log still has one line.
    const Case cases[] = {
        {"", {""}},
        {"abc", {"abc"}},
        {"Sent (COM1):  5@?V<0D>\r\n", {"Sent (COM1):  5@?V<0D>", ""}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n\r\n", {"", "", ""}},
        {"\n\n", {"", "", ""}},
    };
    for (const Case& c : cases) {
        {
            CLogView whole;
            whole.AppendText(c.text);
            EXPECT_EQ(whole.Text(), c.text);
            ExpectLines(whole, c.lines, "whole " + Escaped(c.text));
        }
        {
            // Here "\r" and "\n" arrive in separate appends, so the pane must remember a closing
            // "\r" to count the pair as one break.
            CLogView byChar;
            for (QChar ch : c.text)
                byChar.AppendText(QString(ch));
            EXPECT_EQ(byChar.Text(), c.text);
            ExpectLines(byChar, c.lines, "by char " + Escaped(c.text));
        }
        // Cutting "a\r\nb" at 2 gives "a\r" and "\nb", the cut inside the pair. Texts shorter than
        // two characters have no cut to try.
        for (qsizetype cut = 1; cut < c.text.size(); ++cut) {
            CLogView split;
            split.AppendText(c.text.left(cut));
            split.AppendText(c.text.mid(cut));
            EXPECT_EQ(split.Text(), c.text);
            ExpectLines(split, c.lines, QStringLiteral("cut %1 ").arg(cut) + Escaped(c.text));
        }
    }
}

TEST(LogView, LinesAcrossTheStorageBlocks) {
    // A "\r\n" split over two storage blocks and a line longer than a block.
    const qsizetype block = CLogText::kBlockChars;
    // The "\r" falls at offset block - 1 and the "\n" at offset block, one on each side of the
    // boundary.
    const QString first(block - 1, QLatin1Char('a'));
    const QString second(block + 10, QLatin1Char('b'));
    const QString text = first + "\r\n" + second + "\rc";
    CLogView view;
    for (qsizetype at = 0; at < text.size(); at += 999)
        view.AppendText(text.mid(at, 999));
    EXPECT_EQ(view.TextLength(), text.size());
    EXPECT_EQ(view.Text(), text);
    ExpectLines(view, {first, second, "c"}, "blocks");
}

TEST(LogView, ClearEmptiesAndStartsAfresh) {
    CLogView view;
    view.AppendText("first\r\nsecond\r");
    view.Clear();
    EXPECT_EQ(view.Text(), "");
    ExpectLines(view, {""}, "cleared");
    // A "\n" after the clear must not join a "\r" from before it.
    view.AppendText("\nnew");
    EXPECT_EQ(view.Text(), "\nnew");
    ExpectLines(view, {"", "new"}, "after clear");
}

TEST_F(LogViewOnScreen, FollowsTheEndAfterEveryAppend) {
    for (int i = 0; i < 500; ++i)
        view.AppendText(QStringLiteral("Received (127.0.0.1): line %1\r\n").arg(i));
    Settle();
    const QScrollBar* v = view.verticalScrollBar();
    EXPECT_GT(v->maximum(), 0);
    EXPECT_EQ(v->value(), v->maximum());
    // The 500 entries each end in a break, so there are 501 lines, and the empty last one must be
    // in view too.
    EXPECT_EQ(view.FirstVisibleLine(), view.LineCount() - view.VisibleLineCount());

    // Scrolled away by the user, the next entry brings the end back into view.
    view.verticalScrollBar()->setValue(0);
    EXPECT_EQ(view.FirstVisibleLine(), 0);
    view.AppendText("Sent (COM1):  X\r\n");
    Settle();
    EXPECT_EQ(view.FirstVisibleLine(), view.LineCount() - view.VisibleLineCount());
}

TEST_F(LogViewOnScreen, FollowsTheCaretColumnOnLongLines) {
    const qsizetype length = 5000;
    view.AppendText(QString(length, QLatin1Char('x')));
    Settle();
    const QScrollBar* h = view.horizontalScrollBar();
    // The page step is the number of columns in view. With the caret at column 5000, the view must
    // start at or before 5000 and reach past it.
    const int columns = h->pageStep();
    ASSERT_GT(columns, 1);
    // The caret after the last character is in view.
    EXPECT_LE(h->value(), length);
    EXPECT_GT(h->value() + columns, length);

    view.AppendText("\r\n");
    Settle();
    // The caret is now on the new empty line at column 0, so the view goes back to the left edge.
    // The range still covers 5001 columns, the long line plus the caret's place after it.
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(h->maximum(), length + 1 - columns); // the long line can still be scrolled to
}

TEST_F(LogViewOnScreen, ManyAppendsInOneTurnPaintOnce) {
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    for (int i = 0; i < 2000; ++i)
        view.AppendText(QStringLiteral("<%1>").arg(i % 256, 2, 16, QLatin1Char('0')));
    // The event loop hasn't run since the first append, so a paint here would mean that appending
    // draws at once.
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
    // A second paint would come a little later; this wait gives it time to show up in the count.
    QTest::qWait(50);
    EXPECT_EQ(counter.paints, 1);
    view.viewport()->removeEventFilter(&counter);
}

TEST_F(LogViewOnScreen, SustainedBurstRefreshesAtABoundedRate) {
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    QElapsedTimer burst;
    burst.start();
    int appends = 0;
    while (burst.elapsed() < 300) {
        view.AppendText(QStringLiteral("Received (COM1): R<0D>\r\n"));
        ++appends;
        // Events run after each append, so the pane gets the chance to paint every time and only
        // its own rate limit holds it back.
        QCoreApplication::processEvents();
    }
    const qint64 elapsed = burst.elapsed();
    // The filter goes before Settle, so the closing refresh isn't counted against the time
    // measured above.
    view.viewport()->removeEventFilter(&counter);
    // With only a few appends the upper limit on paints would hold even without a rate limit.
    EXPECT_GT(appends, 100);
    EXPECT_GE(counter.paints, 1);
    // One paint per interval is allowed, plus two for the ends of the burst. If the interval were
    // 30 ms, a burst of 300 ms could paint at most 12 times.
    EXPECT_LE(counter.paints, elapsed / CLogView::kMinRefreshMs + 2);
    Settle();
    EXPECT_EQ(view.FirstVisibleLine(), view.LineCount() - view.VisibleLineCount());
}

TEST_F(LogViewOnScreen, SeveralMegabytesShowTheirEnd) {
    // 4 MB of dense lines, then one line of text and an empty last line.
    const QString dense = QString(70, QLatin1Char('#')) + QStringLiteral("\r\n");
    QString chunk;
    for (int i = 0; i < 1000; ++i)
        chunk += dense;
    // Each chunk is 1000 lines of 72 characters, so the loop stops after 56 chunks, at 4,032,000.
    while (view.TextLength() < 4'000'000)
        view.AppendText(chunk);
    view.AppendText("last entry\r\n");
    Settle();

    EXPECT_EQ(view.LineText(view.LineCount() - 2), "last entry");
    EXPECT_EQ(view.LineText(view.LineCount() - 1), "");
    const qsizetype first = view.FirstVisibleLine();
    const int rows = view.VisibleLineCount();
    EXPECT_EQ(first + rows, view.LineCount());

    const QImage image = view.viewport()->grab().toImage();
    // The bottom right corner lies outside the text, as the last line is empty, so it gives the
    // background colour.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    // The grabbed image is in device pixels but the line spacing isn't: at a ratio of 2, a spacing
    // of 15 makes rows 30 pixels high.
    const int rowHeight = int(view.fontMetrics().lineSpacing() * image.devicePixelRatio());
    // Bottom row: the empty last line. The row above: "last entry". Above that: the dense lines.
    EXPECT_FALSE(HasInk(image, (rows - 1) * rowHeight, rowHeight, background));
    EXPECT_TRUE(HasInk(image, (rows - 2) * rowHeight, rowHeight, background));
    EXPECT_TRUE(HasInk(image, 0, rowHeight, background));
}

TEST_F(LogViewOnScreen, CopyPutsTheWholeLogOnTheClipboard) {
    const QString text = QStringLiteral("Sent (COM1):  ?V<0D>\r\nReceived (COM1): R<0D>\r\n");
    view.AppendText(text);
    Settle();
    // An empty clipboard at the start means that the text found later can only come from the copy
    // action. It is emptied again before the key press for the same reason.
    QApplication::clipboard()->clear();

    auto* copy = view.findChild<QAction*>(QStringLiteral("copyLog"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "Copy");
    EXPECT_TRUE(view.actions().contains(copy)); // offered by the context menu
    EXPECT_EQ(view.contextMenuPolicy(), Qt::ActionsContextMenu);
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), text);

    QApplication::clipboard()->clear();
    view.activateWindow();
    view.setFocus();
    // Key shortcuts depend on the active window and the focus, so Ctrl+C is sent only once the
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

TEST_F(LogViewOnScreen, ReadOnlyTextForAccessibility) {
    view.setAccessibleName("Log");
    view.AppendText("Sent (COM1):  ?V<0D>\r\nReceived (COM1): R");
    Settle();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "Log");
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_TRUE(iface->state().multiLine);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), view.Text().size());
    EXPECT_EQ(text->text(0, text->characterCount()), view.Text());
    // The first entry takes 20 characters and its "\r\n" two more, so "Received" runs from 22 up
    // to, but not including, 30. Offsets therefore count both characters of a break.
    EXPECT_EQ(text->text(22, 30), "Received");
    // The cursor is reported at the end of the log, where the pane keeps its caret.
    EXPECT_EQ(text->cursorPosition(), view.Text().size());
}
