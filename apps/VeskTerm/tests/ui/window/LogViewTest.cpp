#include "window/LogView.h"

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
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view.RefreshPending(); }, 2000));
        QCoreApplication::processEvents();
    }

    LogDocument log;
    CLogView view{log};
};

/// Counts paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

/// Whether any pixel in the band of rows [top, top + height) differs from the background.
bool HasInk(const QImage& image, int top, int height, QRgb background) {
    for (int y = std::max(0, top); y < std::min(image.height(), top + height); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace

TEST(LogView, TextAndLinesWhateverHowThePiecesAreCut) {
    struct Case {
        QString text;
        QStringList lines;
    };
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
            LogDocument wholeLog;
            CLogView whole(wholeLog);
            wholeLog.AppendText(c.text);
            EXPECT_EQ(wholeLog.Text(), c.text);
            ExpectLines(whole, c.lines, "whole " + Escaped(c.text));
        }
        {
            LogDocument byCharLog;
            CLogView byChar(byCharLog);
            for (QChar ch : c.text)
                byCharLog.AppendText(QString(ch));
            EXPECT_EQ(byCharLog.Text(), c.text);
            ExpectLines(byChar, c.lines, "by char " + Escaped(c.text));
        }
        for (qsizetype cut = 1; cut < c.text.size(); ++cut) {
            LogDocument splitLog;
            CLogView split(splitLog);
            splitLog.AppendText(c.text.left(cut));
            splitLog.AppendText(c.text.mid(cut));
            EXPECT_EQ(splitLog.Text(), c.text);
            ExpectLines(split, c.lines, QStringLiteral("cut %1 ").arg(cut) + Escaped(c.text));
        }
    }
}

TEST(LogView, LinesAcrossTheStorageBlocks) {
    // A "\r\n" split over two storage blocks and a line longer than a block.
    const qsizetype block = CLogText::kBlockChars;
    const QString first(block - 1, QLatin1Char('a'));
    const QString second(block + 10, QLatin1Char('b'));
    const QString text = first + "\r\n" + second + "\rc";
    LogDocument log;
    CLogView view(log);
    for (qsizetype at = 0; at < text.size(); at += 999)
        log.AppendText(text.mid(at, 999));
    EXPECT_EQ(view.TextLength(), text.size());
    EXPECT_EQ(log.Text(), text);
    ExpectLines(view, {first, second, "c"}, "blocks");
}

TEST(LogView, ShowsWhatWasLoggedBeforeItCameAndFollowsOn) {
    LogDocument log;
    log.AppendText("first\r\nsecond");
    CLogView view(log);
    ExpectLines(view, {"first", "second"}, "before");
    EXPECT_EQ(view.CaretPosition(), log.Store().Size());
    log.AppendText(" line\r\nthird");
    ExpectLines(view, {"first", "second line", "third"}, "after");
    EXPECT_EQ(view.CaretPosition(), log.Store().Size()); // a caret at the end stays there
}

TEST(LogView, ClearEmptiesAndStartsAfresh) {
    LogDocument log;
    CLogView view(log);
    log.AppendText("first\r\nsecond\r");
    log.Clear();
    EXPECT_EQ(log.Text(), "");
    ExpectLines(view, {""}, "cleared");
    // A "\n" after the clear must not join a "\r" from before it.
    log.AppendText("\nnew");
    EXPECT_EQ(log.Text(), "\nnew");
    ExpectLines(view, {"", "new"}, "after clear");
}

TEST_F(LogViewOnScreen, FollowsNewTextOnlyWhileAtTheBottom) {
    for (int i = 0; i < 500; ++i)
        log.AppendText(QStringLiteral("Received (127.0.0.1): line %1\r\n").arg(i));
    Settle();
    QScrollBar* v = view.verticalScrollBar();
    EXPECT_GT(v->maximum(), 0);
    EXPECT_EQ(v->value(), v->maximum());
    EXPECT_EQ(view.FirstVisibleLine(), view.LineCount() - view.VisibleLineCount());
    EXPECT_TRUE(view.FollowsEnd());

    // Scrolled up to read: the view holds still while data keeps arriving.
    v->setValue(100);
    EXPECT_FALSE(view.FollowsEnd());
    for (int i = 0; i < 50; ++i) {
        log.AppendText(QStringLiteral("Sent (COM1):  X%1\r\n").arg(i));
        QCoreApplication::processEvents();
    }
    Settle();
    EXPECT_EQ(view.FirstVisibleLine(), 100);
    EXPECT_EQ(view.LineText(view.FirstVisibleLine()), "Received (127.0.0.1): line 100");
    EXPECT_GT(v->maximum(), 100);

    // Back at the bottom (dragging the bar there, or Ctrl+End), it follows again.
    v->setValue(v->maximum());
    EXPECT_TRUE(view.FollowsEnd());
    log.AppendText("Received (COM1): R<0D>\r\n");
    Settle();
    EXPECT_EQ(view.FirstVisibleLine(), view.LineCount() - view.VisibleLineCount());
    EXPECT_EQ(view.LineText(view.LineCount() - 2), "Received (COM1): R<0D>");

    v->setValue(0);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(view.FollowsEnd());
    log.AppendText("Received (COM1): again\r\n");
    Settle();
    EXPECT_EQ(view.FirstVisibleLine(), view.LineCount() - view.VisibleLineCount());
}

TEST_F(LogViewOnScreen, FollowsTheCaretColumnOnLongLines) {
    const qsizetype length = 5000;
    log.AppendText(QString(length, QLatin1Char('x')));
    Settle();
    const QScrollBar* h = view.horizontalScrollBar();
    const int columns = h->pageStep();
    ASSERT_GT(columns, 1);
    // The caret after the last character is in view.
    EXPECT_LE(h->value(), length);
    EXPECT_GT(h->value() + columns, length);

    log.AppendText("\r\n");
    Settle();
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(h->maximum(), length + 1 - columns); // the long line can still be scrolled to
}

TEST_F(LogViewOnScreen, ManyAppendsInOneTurnPaintOnce) {
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    for (int i = 0; i < 2000; ++i)
        log.AppendText(QStringLiteral("<%1>").arg(i % 256, 2, 16, QLatin1Char('0')));
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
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
        log.AppendText(QStringLiteral("Received (COM1): R<0D>\r\n"));
        ++appends;
        QCoreApplication::processEvents();
    }
    const qint64 elapsed = burst.elapsed();
    view.viewport()->removeEventFilter(&counter);
    EXPECT_GT(appends, 100);
    EXPECT_GE(counter.paints, 1);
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
    while (view.TextLength() < 4'000'000)
        log.AppendText(chunk);
    log.AppendText("last entry\r\n");
    Settle();

    EXPECT_EQ(view.LineText(view.LineCount() - 2), "last entry");
    EXPECT_EQ(view.LineText(view.LineCount() - 1), "");
    const qsizetype first = view.FirstVisibleLine();
    const int rows = view.VisibleLineCount();
    EXPECT_EQ(first + rows, view.LineCount());

    const QImage image = view.viewport()->grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    const int rowHeight = int(view.fontMetrics().lineSpacing() * image.devicePixelRatio());
    // Bottom row: the empty last line. The row above: "last entry". Above that: the dense lines.
    EXPECT_FALSE(HasInk(image, (rows - 1) * rowHeight, rowHeight, background));
    EXPECT_TRUE(HasInk(image, (rows - 2) * rowHeight, rowHeight, background));
    EXPECT_TRUE(HasInk(image, 0, rowHeight, background));
}

TEST_F(LogViewOnScreen, CopyPutsTheWholeLogOnTheClipboard) {
    const QString text = QStringLiteral("Sent (COM1):  ?V<0D>\r\nReceived (COM1): R<0D>\r\n");
    log.AppendText(text);
    Settle();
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

TEST_F(LogViewOnScreen, ReadOnlyTextForAccessibility) {
    view.setAccessibleName("Log");
    log.AppendText("Sent (COM1):  ?V<0D>\r\nReceived (COM1): R");
    Settle();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "Log");
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_TRUE(iface->state().multiLine);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), log.Text().size());
    EXPECT_EQ(text->text(0, text->characterCount()), log.Text());
    EXPECT_EQ(text->text(22, 30), "Received");
    EXPECT_EQ(text->cursorPosition(), log.Text().size());
}

namespace {

/// A shown pane with a few known lines, clicked and typed at like a user would.
class LogViewSelection : public LogViewOnScreen {
protected:
    void SetUp() override {
        LogViewOnScreen::SetUp();
        log.AppendText(QStringLiteral("Sent (COM1):  ?V<0D>\r\nReceived (COM1): R<0D>\r\nthird line here"));
        Settle();
        view.verticalScrollBar()->setValue(0);
        view.activateWindow();
        view.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    /// The middle of the character at (line, column).
    QPoint At(int line, int column) const {
        const QFontMetrics m(view.font());
        const int cw = view.ColumnWidth();
        return QPoint(view.TextLeft() + column * cw + cw / 2 - 1,
                      int(line - view.FirstVisibleLine()) * m.lineSpacing() + 2);
    }
    /// The gap just before the character at (line, column).
    QPoint Before(int line, int column) const {
        const QFontMetrics m(view.font());
        const int cw = view.ColumnWidth();
        return QPoint(view.TextLeft() + column * cw + 1,
                      int(line - view.FirstVisibleLine()) * m.lineSpacing() + 2);
    }
    void Move(const QPoint& to) {
        QMouseEvent move(QEvent::MouseMove, to, view.viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &move);
    }
    QString Copied() {
        QApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }
};

} // namespace

TEST_F(LogViewSelection, MouseSelectsAndCopyTakesOnlyTheSelection) {
    QWidget* vp = view.viewport();
    // Drag from "Sent" across the line break into the second line.
    QTest::mousePress(vp, Qt::LeftButton, {}, Before(0, 0));
    Move(Before(1, 8));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, Before(1, 8));
    EXPECT_EQ(view.SelectedText(), "Sent (COM1):  ?V<0D>\r\nReceived");
    EXPECT_EQ(Copied(), "Sent (COM1):  ?V<0D>\r\nReceived");

    // Shift+click extends from the same anchor.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, Before(0, 4));
    EXPECT_EQ(view.SelectedText(), "Sent");

    // Double-click a word: "COM1" in the second line; the hex byte inside "<0D>" is a word too.
    QTest::mouseDClick(vp, Qt::LeftButton, {}, At(1, 11));
    EXPECT_EQ(view.SelectedText(), "COM1");
    QTest::mouseDClick(vp, Qt::LeftButton, {}, At(0, 18));
    EXPECT_EQ(view.SelectedText(), "0D");

    // Triple-click: the whole line, without its line break.
    QTest::mouseDClick(vp, Qt::LeftButton, {}, At(2, 2));
    QTest::mousePress(vp, Qt::LeftButton, {}, At(2, 2));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, At(2, 2));
    EXPECT_EQ(view.SelectedText(), "third line here");
    EXPECT_EQ(Copied(), "third line here");

    // A plain click clears the selection; Copy then takes the whole log, as before selection existed.
    QTest::mouseClick(vp, Qt::LeftButton, {}, At(1, 3));
    EXPECT_FALSE(view.HasSelection());
    EXPECT_EQ(Copied(), log.Text());
}

TEST_F(LogViewSelection, KeyboardSelects) {
    QWidget* vp = view.viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, Before(1, 0));
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedText(), "Re");
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedText(), "Received (COM1): R<0D>");
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedText(), "Received (COM1): R<0D>\r\nthird line here");
    QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedText(), "Received (COM1): R<0D>\r\n");
    // Left steps over the line break as one character, to the end of the line above.
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_FALSE(view.HasSelection());
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedText(), "\r\n");
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedText(), "\r\nReceived (COM1): R<0D>");

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.SelectedText(), log.Text());
    EXPECT_EQ(Copied(), log.Text());
}

TEST_F(LogViewSelection, ContextMenuOffersCopyAndSelectAll) {
    auto* copy = view.findChild<QAction*>(QStringLiteral("copyLog"));
    auto* all = view.findChild<QAction*>(QStringLiteral("selectAllLog"));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(view.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(view.actions().value(0), copy);
    EXPECT_EQ(view.actions().value(1), all);
    EXPECT_EQ(all->text(), "Select All");
    view.Select(5, 11);
    QApplication::clipboard()->clear();
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "(COM1)");
    all->trigger();
    EXPECT_EQ(view.SelectedText(), log.Text());
}

TEST_F(LogViewSelection, SelectionPaintsOnlyVisibleLinesInHighlight) {
    view.SelectAll();
    const QImage image = view.viewport()->grab().toImage();
    const QColor highlight = view.palette().color(QPalette::Highlight);
    // Three lines, the first two with their line break: the highlight covers the start of each row
    // (sampled at the top of the row, above the glyphs).
    const int rowHeight = int(view.fontMetrics().lineSpacing() * image.devicePixelRatio());
    int highlighted = 0;
    for (int row = 0; row < 3; ++row)
        if (image.pixelColor((view.TextLeft() + 1) * int(image.devicePixelRatio()), row * rowHeight) ==
            highlight)
            ++highlighted;
    EXPECT_EQ(highlighted, 3);
    // Below the text nothing is highlighted.
    EXPECT_NE(image.pixelColor(image.width() / 2, 5 * rowHeight + rowHeight / 2), highlight);
}

TEST_F(LogViewOnScreen, KeepsTheNewestTextWithinItsBound) {
    // 16 blocks' worth of numbered lines through a bound of 4 blocks.
    const qsizetype block = CLogText::kBlockChars;
    log.SetLimitBytes(4 * block + 64 * 1024);
    int number = 0;
    QString chunk;
    qsizetype appended = 0;
    while (appended < 16 * block) {
        chunk.clear();
        for (int i = 0; i < 1000; ++i)
            chunk += QStringLiteral("Received (COM1): %1<0D>\r\n").arg(number++, 8, 10, QLatin1Char('0'));
        log.AppendText(chunk);
        appended += chunk.size();
    }
    log.AppendText("newest entry");
    Settle();
    const CLogText& text = log.Store();
    // The bound counts the line index too (8 bytes a line), so these short lines leave room for
    // somewhat less than four blocks of text.
    EXPECT_LE(text.MemoryBytes(), 4 * block + 64 * 1024);
    EXPECT_LT(view.TextLength(), 4 * block);
    EXPECT_GT(view.TextLength(), 2 * block);
    // The first line says older text went; the oldest entries are gone; the newest are all there.
    EXPECT_EQ(view.LineText(0) + "\r\n", QString(CLogText::kDiscardedNotice));
    EXPECT_FALSE(log.Text().contains("Received (COM1): 00000000<0D>"));
    EXPECT_EQ(view.LineText(view.LineCount() - 1), "newest entry");
    EXPECT_EQ(view.LineText(view.LineCount() - 2),
              QStringLiteral("Received (COM1): %1<0D>").arg(number - 1, 8, 10, QLatin1Char('0')));
    // Whole lines after the first cut one are kept in order.
    const qsizetype firstWhole = view.LineText(2).mid(17, 8).toLongLong();
    for (qsizetype line = 2; line < view.LineCount() - 1; line += 997)
        EXPECT_EQ(view.LineText(line).mid(17, 8).toLongLong(), firstWhole + line - 2);
    EXPECT_EQ(view.FirstVisibleLine(), view.LineCount() - view.VisibleLineCount());
}

TEST_F(LogViewOnScreen, AHeldViewAndTheSelectionStayOnTheirTextWhileOldTextGoes) {
    const qsizetype block = CLogText::kBlockChars;
    log.SetLimitBytes(4 * block + 64 * 1024);
    const QString line = QString(1022, QLatin1Char('.')) + QStringLiteral("\r\n");
    QString chunk; // one block of long lines
    for (int i = 0; i < 256; ++i)
        chunk += line;
    log.AppendText(chunk);
    log.AppendText(chunk);
    log.AppendText("marker line\r\n");
    log.AppendText(chunk);
    Settle();
    // Hold the view on the marker and select it.
    const QString all = log.Text();
    const qsizetype marker = all.indexOf("marker line");
    const qsizetype markerLine = log.Store().LineOfOffset(marker);
    view.verticalScrollBar()->setValue(int(markerLine));
    view.Select(marker, marker + 6);
    ASSERT_FALSE(view.FollowsEnd());
    // Enough new text to drop the oldest blocks but not the marker.
    log.AppendText(chunk);
    Settle();
    ASSERT_TRUE(log.Store().Discarded());
    EXPECT_EQ(view.SelectedText(), "marker");
    EXPECT_EQ(view.LineText(view.FirstVisibleLine()), "marker line");
}
