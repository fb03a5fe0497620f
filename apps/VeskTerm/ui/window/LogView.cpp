/*
 * Paints a log as a grid of fixed-width cells and lets the user scroll it, select text in it by
 * mouse or keyboard, and copy that text. The text stays in the document's store; the view keeps
 * offsets into it (anchor, caret, drag origin, first unflushed character) and must correct them
 * whenever the document trims, clears or is replaced. Appended text is not painted at once:
 * OnAppended notes where it began, ScheduleFlush limits the rate, and Flush updates the scroll
 * ranges, follows the end and repaints. The scroll bars count lines and columns, not pixels, so
 * their values serve directly as the first visible line and column. Code that moves the bars on
 * the view's own account raises m_adjusting, so that the move is not taken for the user's choice
 * to follow or stop following.
 */
#include "window/LogView.h"

#include "catalogue/ErrorReplies.h"
#include "session/LogCursor.h"
#include "session/LogSearch.h"
#include "window/LogViewAccessible.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

/// Control characters (ASCII mode shows received bytes as they are) are painted as blanks so the
/// columns stay aligned, and a soft hyphen, which fonts draw as nothing, as a hyphen; the text itself
/// keeps them.
QString Printable(QString shown) {
    // One character replaces one character, so the length never changes and index i in the result
    // is still column i of the stretch. Painting relies on this when it matches direction spans
    // and marks to the shown text.
    for (QChar& c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            c = QLatin1Char(' ');
        else if (u == 0xAD)
            c = QLatin1Char('-');
    }
    return shown;
}

// Only ASCII letters and digits count, so punctuation, blanks and accented letters all end a word
// in ToolTipAt.
bool IsCodeCharacter(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Error codes are three characters; a longer word is no code, so the search stops soon after.
constexpr qsizetype kLongestCode = 4;

} // namespace

// Only pointers to the document and its store are kept, so the document must outlive the view or
// be replaced through ShowDocument first.
CLogView::CLogView(const LogDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(&document), m_text(&document.Store()) {
    InstallLogViewAccessibility();
    // Single shot: each flush has to be asked for by ScheduleFlush, so a quiet log costs no timer
    // ticks.
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &CLogView::Flush);
    m_dragScrollTimer.setInterval(50);
    connect(&m_dragScrollTimer, &QTimer::timeout, this, &CLogView::OnDragScroll);

    // Both bars always shown: a bar appearing in the middle of a burst would resize the viewport and
    // move what is on screen.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // Some desktops (qt6ct, say) name a proportional font as their fixed one.
    setFont(LogViewLook::FixedPitchFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)));
    m_colours = LogViewLook::ColoursFor(palette());

    // Whether to follow new text is the user's choice, made by where they leave the vertical bar.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // A range that shrinks can push the value down onto the new maximum. Without this guard
        // that would switch following on for someone who is reading further up.
        if (m_adjusting == 0)
            m_follow = value >= verticalScrollBar()->maximum();
    });

    m_copyAction = new QAction(tr("Copy"), this);
    m_copyAction->setObjectName(QStringLiteral("copyLog"));
    m_copyAction->setShortcut(QKeySequence::Copy);
    // The shortcut acts only while this widget has the focus, so the same keys keep their meaning
    // in the window's text boxes.
    m_copyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(m_copyAction, &QAction::triggered, this, &CLogView::CopySelection);
    addAction(m_copyAction);
    m_selectAllAction = new QAction(tr("Select All"), this);
    m_selectAllAction->setObjectName(QStringLiteral("selectAllLog"));
    m_selectAllAction->setShortcut(QKeySequence::SelectAll);
    m_selectAllAction->setShortcutContext(Qt::WidgetShortcut);
    connect(m_selectAllAction, &QAction::triggered, this, &CLogView::SelectAll);
    addAction(m_selectAllAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    ConnectDocument();
    // Metrics come before the ranges, since the visible line and column counts divide by the line
    // height and character width set here.
    UpdateMetrics();
    UpdateScrollRanges();
    // Text logged before the view came is shown as if it had just arrived.
    if (m_text->Size() > 0)
        OnAppended(0);
}

CLogView::~CLogView() = default;

// Each connection, the lambda's included, has this view as its receiver or context, which lets
// ShowDocument drop them all with a single disconnect.
void CLogView::ConnectDocument() {
    connect(m_document, &LogDocument::Appended, this, &CLogView::OnAppended);
    connect(m_document, &LogDocument::Trimmed, this, [this](qsizetype chars, qsizetype lines) {
        ApplyTrim({chars, lines});
    });
    connect(m_document, &LogDocument::AboutToClear, this, &CLogView::OnAboutToClear);
    connect(m_document, &LogDocument::Cleared, this, &CLogView::OnCleared);
}

void CLogView::ShowDocument(const LogDocument& document) {
    if (&document == m_document)
        return;
    // The old text is taken before m_text moves to the other store, and only when an accessibility
    // client is active, since it copies the whole log.
    const QString old = QAccessible::isActive() ? m_text->Text() : QString();
    disconnect(m_document, nullptr, this, nullptr);
    m_document = &document;
    m_text = &document.Store();
    ConnectDocument();
    // Offsets into the old text mean nothing in the new one: nothing is selected, and the view shows
    // the new text's end and follows it, as a fresh log would.
    m_unflushedFrom = -1;
    // A caret at the very end with nothing selected is what OnAppended looks for, so it will move
    // along with the new log's text. A flush still pending from the old log finds m_unflushedFrom
    // at -1 and announces no insertion.
    m_anchor = m_caret = m_text->Size();
    m_preferredColumn = -1;
    m_dragging = false;
    m_dragScrollTimer.stop();
    m_follow = true;
    // m_adjusting is a counter rather than a flag, so guarded stretches may nest; each increment
    // needs its decrement.
    ++m_adjusting;
    UpdateScrollRanges();
    horizontalScrollBar()->setValue(0);
    ScrollToEnd();
    --m_adjusting;
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, old, m_text->Text());
        QAccessible::updateAccessibility(&event);
    }
    // Sent last, when offsets, ranges and scroll position already belong to the new document, so a
    // listener may query or select at once.
    emit DocumentChanged();
}

// from is the offset where the new text starts, which is the log's size before the append; a caret
// equal to it was therefore at the end.
void CLogView::OnAppended(qsizetype from) {
    // A caret at the end with nothing selected stays at the end, as in a terminal.
    if (!HasSelection() && m_caret == from)
        m_anchor = m_caret = m_text->Size();
    // Only the earliest offset of a burst is kept. Appends at 100 and 150 before one flush leave
    // 100, and the single insertion event then covers both.
    if (m_unflushedFrom < 0)
        m_unflushedFrom = from;
    ScheduleFlush();
}

// Text removed from the front moves every stored offset down by the same amount, and an offset
// inside the removed part lands on 0. After a trim of 500 characters, 800 becomes 300 and 200
// becomes 0. Any new member that holds an offset must be shifted here too.
void CLogView::ApplyTrim(const CLogText::Trim& trim) {
    const auto shift = [&trim](qsizetype& offset) { offset = std::max<qsizetype>(0, offset - trim.chars); };
    shift(m_anchor);
    shift(m_caret);
    shift(m_dragOriginStart);
    shift(m_dragOriginEnd);
    // -1 means nothing is waiting. Shifting it would turn it into 0, and the next flush would
    // announce the whole log as new text.
    if (m_unflushedFrom >= 0)
        shift(m_unflushedFrom);
    // A view that follows needs no correction here, as the flush scheduled below takes it to the
    // end.
    if (!m_follow) {
        // The lines being read stay on screen while older ones go.
        ++m_adjusting;
        QScrollBar* v = verticalScrollBar();
        // With the top line at 1000 and 30 lines gone, the bar moves to 970 and shows the same
        // text. If the lines being read were themselves removed, it stops at 0.
        v->setValue(int(std::clamp<qsizetype>(v->value() - trim.lines, 0, INT_MAX)));
        --m_adjusting;
    }
    ScheduleFlush();
}

// By the time Cleared arrives the text is gone, yet the removal event has to carry it, so it is
// copied beforehand.
void CLogView::OnAboutToClear() {
    m_clearedText = QAccessible::isActive() ? m_text->Text() : QString();
}

void CLogView::OnCleared() {
    // The exchange also empties m_clearedText, so the copy of the old log is released when this
    // method returns.
    const QString old = std::exchange(m_clearedText, QString());
    // A flush may still be pending; with -1 it repaints but reports no insertion at an offset that
    // no longer exists.
    m_unflushedFrom = -1;
    m_anchor = m_caret = 0;
    m_dragging = false;
    m_follow = true;
    ++m_adjusting;
    UpdateScrollRanges();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    --m_adjusting;
    viewport()->update();
    if (QAccessible::isActive() && !old.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, 0, old);
        QAccessible::updateAccessibility(&event);
    }
}

// A line number outside the log gives an empty string, the same result as an empty line.
QString CLogView::LineText(qsizetype line) const {
    if (line < 0 || line >= LineCount())
        return {};
    return m_text->Mid(m_text->LineStart(line), m_text->LineLength(line));
}

qsizetype CLogView::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

// Counts whole lines only: 100 pixels at 16 per line give 6, and the partly visible seventh is
// left out. At least 1 is returned, so a tiny viewport still has a page to move by.
int CLogView::VisibleLineCount() const {
    return std::max(1, viewport()->height() / m_lineHeight);
}

int CLogView::VisibleColumnCount() const {
    return std::max(1, (viewport()->width() - TextLeft()) / m_charWidth);
}

QString CLogView::SelectedText() const {
    return m_text->Mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

// Offsets out of range are clamped rather than refused. The order matters: the caret is the end
// that is scrolled into view, and the anchor stays fixed when the selection is later extended.
void CLogView::Select(qsizetype anchor, qsizetype caret) {
    m_anchor = std::clamp<qsizetype>(anchor, 0, m_text->Size());
    m_caret = std::clamp<qsizetype>(caret, 0, m_text->Size());
    m_preferredColumn = -1;
    EnsureVisible(m_caret);
    SelectionChanged();
}

// Does not scroll, unlike Select: the caret goes to the end of the log, but the user keeps the
// place on screen.
void CLogView::SelectAll() {
    m_anchor = 0;
    m_caret = m_text->Size();
    SelectionChanged();
}

// With nothing selected, Copy takes the whole log instead of leaving the clipboard as it was.
void CLogView::CopySelection() const {
    QApplication::clipboard()->setText(HasSelection() ? SelectedText() : m_document->Text());
}

void CLogView::CopyAll() const {
    QApplication::clipboard()->setText(m_document->Text());
}

// Only stores the needle and asks for a repaint; the matches are found anew by paintEvent for the
// lines it draws, so nothing here goes stale when the log changes.
void CLogView::SetHighlight(const QString& needle, bool matchCase) {
    if (needle == m_highlight && matchCase == m_highlightMatchCase)
        return;
    m_highlight = needle;
    m_highlightMatchCase = matchCase;
    viewport()->update();
}

void CLogView::SelectionChanged() {
    viewport()->update();
    if (QAccessible::isActive()) {
        // Accessibility events carry int offsets, so positions in a very long log are capped at
        // INT_MAX instead of wrapping to negative numbers.
        QAccessibleTextSelectionEvent event(this, int(std::min<qsizetype>(SelectionStart(), INT_MAX)),
                                            int(std::min<qsizetype>(SelectionEnd(), INT_MAX)));
        QAccessible::updateAccessibility(&event);
    }
}

qsizetype CLogView::OffsetAt(const QPoint& point) const {
    const int y = point.y();
    // Division of a negative y would round towards zero, so points just above the pane would count
    // as row 0 and a drag there would never scroll up. Rounding away from zero gives, for 16-pixel
    // lines, row -1 for y from -1 to -16 and row -2 from -17.
    const qsizetype row = y >= 0 ? y / m_lineHeight : -((-y + m_lineHeight - 1) / m_lineHeight);
    // The clamp needs at least one line to exist, so LineCount() must not be 0 even for an empty
    // log.
    const qsizetype line = std::clamp<qsizetype>(FirstVisibleLine() + row, 0, LineCount() - 1);
    // Nearest boundary between characters, as an editor places its caret.
    const int x = point.x() - TextLeft() + m_charWidth / 2;
    // Half a column was added to x above: with 8-pixel columns, x = 11 gives column 1 and x = 12
    // gives column 2. Points in the margin give the first visible column.
    const qsizetype column = horizontalScrollBar()->value() + (x > 0 ? x / m_charWidth : 0);
    return m_text->LineStart(line) + std::min(column, m_text->LineLength(line));
}

// The half column taken off here cancels the one OffsetAt adds, so the result is the character
// under the pointer, not the nearest boundary. With 8-pixel columns, x = 12 gives column 1 here
// and 2 there.
qsizetype CLogView::CharOffsetAt(const QPoint& point) const {
    return OffsetAt(point - QPoint(m_charWidth / 2, 0));
}

// The rectangle is in viewport coordinates and may lie outside the viewport. Anything above or to
// the left is reported one cell outside, and the upper limits keep the products within int for
// offsets far away.
QRect CLogView::CharacterRect(qsizetype offset) const {
    const qsizetype line = m_text->LineOfOffset(offset);
    const qsizetype column = offset - m_text->LineStart(line) - horizontalScrollBar()->value();
    const qsizetype row = line - FirstVisibleLine();
    return QRect(TextLeft() + int(std::clamp<qsizetype>(column, -1, INT_MAX / 2 / m_charWidth)) * m_charWidth,
                 int(std::clamp<qsizetype>(row, -1, INT_MAX / 2 / m_lineHeight)) * m_lineHeight, m_charWidth,
                 m_lineHeight);
}

QString CLogView::ToolTipAt(const QPoint& point) const {
    if (point.y() < 0 || point.x() < TextLeft())
        return {};
    const qsizetype line = FirstVisibleLine() + point.y() / m_lineHeight;
    if (line >= LineCount())
        return {};
    // No half-column rounding here: the tip belongs to the character the pointer is on.
    const qsizetype column = horizontalScrollBar()->value() + (point.x() - TextLeft()) / m_charWidth;
    const qsizetype start = m_text->LineStart(line);
    const qsizetype end = start + m_text->LineLength(line);
    const qsizetype at = start + column;
    // An error is a reply: the same letters in what was sent or in a notice explain nothing.
    if (at >= end || !IsCodeCharacter(m_text->At(at)) || m_text->DirectionAt(at) != LogDirection::Received)
        return {};
    // The two loops grow the word outwards from the pointer but stop once it is longer than
    // kLongestCode. A word of ten letters yields five characters, never a three-character piece of
    // it that could pass for a code.
    qsizetype from = at;
    while (from > start && at - from < kLongestCode && IsCodeCharacter(m_text->At(from - 1)))
        --from;
    qsizetype to = at + 1;
    while (to < end && to - from <= kLongestCode && IsCodeCharacter(m_text->At(to)))
        ++to;
    return ErrorReplies::Explanation(m_text->Mid(from, to - from)).value_or(QString());
}

void CLogView::EnsureVisible(qsizetype offset) {
    const qsizetype line = m_text->LineOfOffset(offset);
    const qsizetype column = offset - m_text->LineStart(line);
    QScrollBar* v = verticalScrollBar();
    const qsizetype rows = VisibleLineCount();
    if (line < v->value())
        v->setValue(int(line));
    else if (line >= v->value() + rows)
        v->setValue(int(std::min<qsizetype>(line - rows + 1, INT_MAX)));
    QScrollBar* h = horizontalScrollBar();
    const qsizetype columns = VisibleColumnCount();
    if (column < h->value())
        h->setValue(int(column));
    else if (column >= h->value() + columns)
        h->setValue(int(std::min<qsizetype>(column - columns + 1, INT_MAX)));
}

// Leaves m_preferredColumn alone; the caller decides whether the column is to be remembered.
void CLogView::MoveCaret(qsizetype to, bool extend) {
    m_caret = std::clamp<qsizetype>(to, 0, m_text->Size());
    if (!extend)
        m_anchor = m_caret;
    EnsureVisible(m_caret);
    SelectionChanged();
}

void CLogView::DragTo(const QPoint& point) {
    m_lastDragPoint = point;
    const qsizetype offset = OffsetAt(point);
    if (m_dragUnit == Unit::Char) {
        m_caret = offset;
    } else {
        const LogCursor cursor(*m_text);
        // A word is looked up by the character under the pointer, since the nearest boundary could
        // already belong to the next word.
        const TextSpan span =
            m_dragUnit == Unit::Word ? cursor.WordAt(CharOffsetAt(point)) : cursor.LineAt(offset);
        // The word or line first clicked stays selected whichever way the drag goes, so the anchor
        // changes sides. With an origin of 10 to 15, dragging back to a word at 2 to 6 selects
        // from 15 to 2, and dragging on to one at 20 to 24 selects from 10 to 24.
        if (offset < m_dragOriginStart) {
            m_anchor = m_dragOriginEnd;
            m_caret = span.start;
        } else {
            m_anchor = m_dragOriginStart;
            m_caret = std::max(span.end, m_dragOriginEnd);
        }
    }
    EnsureVisible(m_caret);
    SelectionChanged();
}

// Repeats the last drag point while the pointer rests outside the pane. That point maps to a line
// beyond the edge, DragTo scrolls to it, and the next tick then reaches further. The timer also
// stops itself here when a clear or a new document has ended the drag.
void CLogView::OnDragScroll() {
    if (!m_dragging) {
        m_dragScrollTimer.stop();
        return;
    }
    DragTo(m_lastDragPoint);
}

void CLogView::ScheduleFlush() {
    // A running timer is left alone; restarting it on each append would put the refresh off for as
    // long as text keeps coming.
    if (m_flushTimer.isActive())
        return;
    // The first append after a quiet spell shows on the next turn; a burst refreshes at a steady rate.
    const qint64 sinceFlush = m_sinceFlush.isValid() ? m_sinceFlush.elapsed() : kMinRefreshMs;
    // Waits only for what is left of the interval: if a third of it has passed since the last
    // flush, the other two thirds remain. A longer pause gives 0, which fires on the next turn of
    // the event loop.
    m_flushTimer.start(int(std::max<qint64>(0, kMinRefreshMs - sinceFlush)));
}

void CLogView::Flush() {
    m_sinceFlush.start();
    // The ranges are updated before ScrollToEnd, which goes to the maximum and would otherwise
    // stop at the old end.
    ++m_adjusting;
    UpdateScrollRanges();
    --m_adjusting;
    if (m_follow)
        ScrollToEnd();
    viewport()->update();
    if (m_unflushedFrom >= 0 && QAccessible::isActive()) {
        QAccessibleTextInsertEvent event(this, int(m_unflushedFrom),
                                         m_text->Mid(m_unflushedFrom, m_text->Size() - m_unflushedFrom));
        QAccessible::updateAccessibility(&event);
    }
    // Reset even when no accessibility client is active, so that one which starts later is not
    // told of text appended long before.
    m_unflushedFrom = -1;
    emit Refreshed();
}

// Everything that turns pixels into rows and columns depends on these values, so
// UpdateScrollRanges has to follow each call. Height is kept at 1 or more because it is used as a
// divisor.
void CLogView::UpdateMetrics() {
    const QFontMetrics metrics(font());
    m_lineHeight = std::max(1, metrics.lineSpacing());
    const LogViewLook::Columns columns = LogViewLook::ColumnsFor(font());
    m_paintCells = columns.eachCharacter;
    m_charWidth = columns.width;
    m_drawFont = columns.font;
    m_ascent = metrics.ascent();
    // Room for a mark as tall as half a line, with a pixel or two either side.
    m_markMargin = std::max(4, m_lineHeight / 2) + 4;
}

void CLogView::UpdateScrollRanges() {
    const int lines = VisibleLineCount();
    QScrollBar* v = verticalScrollBar();
    // The maximum is the top line of the last full page: 100 lines with 30 visible give 70. A log
    // shorter than the pane gives 0.
    v->setRange(0, int(std::clamp<qsizetype>(LineCount() - lines, 0, INT_MAX)));
    v->setPageStep(lines);
    v->setSingleStep(1);

    const int columns = VisibleColumnCount();
    QScrollBar* h = horizontalScrollBar();
    // One column more than the longest line: room for the caret after its last character.
    h->setRange(0, int(std::clamp<qsizetype>(m_text->LongestLine() + 1 - columns, 0, INT_MAX)));
    h->setPageStep(columns);
    h->setSingleStep(1);
}

void CLogView::ScrollToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // Set directly, because setValue emits nothing when the bar is already at its maximum, and the
    // handler ignores the change while m_adjusting is raised.
    m_follow = true;
    // Sideways, the view moves only if the end of the last line is out of sight. With 80 columns,
    // a last line of 90 characters and the view at column 0, the first column becomes 11, which
    // leaves the caret's place, column 90, as the last one visible.
    const qsizetype caretColumn = m_text->LineLength(LineCount() - 1);
    const qsizetype columns = VisibleColumnCount();
    QScrollBar* h = horizontalScrollBar();
    qsizetype first = h->value();
    if (caretColumn < first)
        first = caretColumn;
    else if (caretColumn >= first + columns)
        first = caretColumn - columns + 1;
    h->setValue(int(first));
}

void CLogView::DrawShown(QPainter& painter, int x, int baseline, QStringView shown) const {
    if (!m_paintCells) {
        painter.drawText(QPoint(x, baseline), shown.toString());
        return;
    }
    // Each character centred in its column, so the text lies where the columns say.
    const QFontMetrics metrics(font());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c == QLatin1Char(' '))
            continue;
        // The cell's position comes from the index, not from the widths drawn so far, so a glyph
        // of odd width cannot shift those after it. One wider than its cell overlaps both
        // neighbours equally.
        const int cell = x + int(i) * m_charWidth;
        painter.drawText(QPoint(cell + (m_charWidth - metrics.horizontalAdvance(c)) / 2, baseline),
                         QString(c));
    }
}

void CLogView::DrawMark(QPainter& painter, LogDirection direction, int y) const {
    const QColor& colour = m_colours.MarkOf(direction);
    if (direction == LogDirection::Other || !colour.isValid())
        return;
    // An arrow out of the terminal for what was sent, into it for what was received.
    const qreal height = std::max(4, m_lineHeight / 2);
    // UpdateMetrics adds 4 to the mark's size to get the margin, so width equals height here. A
    // 16-pixel line gives a margin of 12 and an arrow from x = 2 to x = 10, with 2 pixels free on
    // each side.
    const qreal width = m_markMargin - 4;
    const qreal left = 2;
    const qreal middle = y + m_lineHeight / 2.0;
    QPolygonF arrow;
    if (direction == LogDirection::Sent)
        arrow << QPointF(left, middle - height / 2) << QPointF(left + width, middle)
              << QPointF(left, middle + height / 2);
    else
        arrow << QPointF(left + width, middle - height / 2) << QPointF(left, middle)
              << QPointF(left + width, middle + height / 2);
    // The same painter goes on to draw the text, so smoothing, pen and brush are restored
    // afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(arrow);
    painter.restore();
}

// Later layers cover earlier ones in each row: direction mark, match backgrounds, text, match
// text, then the selection, so a selected match looks selected. Only rows touching the event's
// rectangle are drawn, and the caret comes last.
void CLogView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.setFont(m_drawFont);

    const qsizetype firstLine = FirstVisibleLine();
    const qsizetype firstColumn = horizontalScrollBar()->value();
    const qsizetype columns = VisibleColumnCount() + 1; // a partly visible column at the right edge
    const qsizetype selStart = SelectionStart();
    const qsizetype selEnd = SelectionEnd();
    const qsizetype needle = m_highlight.size();
    const int textLeft = TextLeft();
    const auto columnX = [&](qsizetype column) {
        // The distance is clamped before it is narrowed to int, so a selection reaching far along
        // a long line cannot overflow. The limits lie just outside the visible columns, which
        // keeps the visible part exact.
        return textLeft + int(std::clamp<qsizetype>(column - firstColumn, -1, columns + 1)) * m_charWidth;
    };
    const int top = event->rect().top();
    const int bottom = event->rect().bottom();
    std::vector<QRect> matches;
    for (qsizetype row = top / m_lineHeight; row * m_lineHeight <= bottom; ++row) {
        const qsizetype line = firstLine + row;
        if (line >= LineCount())
            break;
        const int y = int(row) * m_lineHeight;
        const qsizetype start = m_text->LineStart(line);
        const qsizetype length = m_text->LineLength(line);
        if (length > 0)
            DrawMark(painter, m_text->DirectionAt(start), y);

        matches.clear();
        if (needle > 0) {
            // Only the visible stretch is searched, widened so matches cut by the edges still show.
            const qsizetype from = std::max<qsizetype>(0, firstColumn - needle + 1);
            // Both ends are widened by the needle's length less one. With the first column at 100
            // and a needle of 5, the search begins at 96, as a match there still shows its last
            // character in column 100.
            const qsizetype to = std::min(length, firstColumn + columns + needle - 1);
            if (from < to) {
                const QString stretch = m_text->Mid(start + from, to - from);
                for (const qsizetype at : LogSearch::MatchesIn(stretch, m_highlight, m_highlightMatchCase)) {
                    // A match that begins left of the first visible column would reach into the
                    // margin and cover the direction mark, so it is cut at the text's edge.
                    const int x0 = std::max(textLeft, columnX(from + at));
                    const QRect mark(x0, y, columnX(from + at + needle) - x0, m_lineHeight);
                    painter.fillRect(mark, m_colours.matchBackground);
                    matches.push_back(mark);
                }
            }
        }

        QString shown;
        // A line that ends before the first visible column leaves shown empty, but its selection
        // band may still have to be considered below.
        if (length > firstColumn)
            shown = Printable(m_text->Mid(start + firstColumn, std::min(columns, length - firstColumn)));
        const int baseline = y + m_ascent;
        if (!shown.isEmpty()) {
            for (const CLogText::DirectionSpan& span :
                 m_text->Directions(start + firstColumn, shown.size())) {
                // Spans carry offsets in the whole log; this makes them columns within shown.
                const qsizetype first = span.offset - start - firstColumn;
                painter.setPen(m_colours.TextOf(span.direction));
                DrawShown(painter, textLeft + int(first) * m_charWidth, baseline,
                          QStringView(shown).mid(first, span.length));
            }
            // On a match the text takes the one colour that is sure to read there.
            for (const QRect& mark : matches) {
                painter.save();
                // The whole stretch is drawn again and clipped to the match, so characters keep
                // their columns and a glyph reaching over the edge is cut there.
                painter.setClipRect(mark);
                painter.setPen(m_colours.matchText);
                DrawShown(painter, textLeft, baseline, shown);
                painter.restore();
            }
        }

        // The selection, the line break counting as one column after the line's last character.
        const qsizetype a = std::max(selStart, start) - start;
        // For a line at offset 100 with 10 characters and a selection from 105 to 200, a is 5 and
        // b is 11: columns 5 to 9 and the line break. An empty line inside the selection still
        // shows one column, and a line outside it gives a not less than b.
        const qsizetype b = std::min(selEnd, start + length + 1) - start;
        if (a < b) {
            const int x0 = std::max(textLeft, columnX(a));
            const QRect band(x0, y, columnX(b) - x0, m_lineHeight);
            painter.save();
            painter.setClipRect(band);
            painter.fillRect(band, pal.brush(QPalette::Highlight));
            painter.setPen(pal.color(QPalette::HighlightedText));
            if (!shown.isEmpty())
                DrawShown(painter, textLeft, baseline, shown);
            painter.restore();
        }
    }

    // The caret shows where keyboard selection starts once the user placed it; at the end of the
    // log, where new text arrives, it is implied.
    if (hasFocus() && m_caret < m_text->Size()) {
        const qsizetype line = m_text->LineOfOffset(m_caret);
        const qsizetype row = line - firstLine;
        const qsizetype column = m_caret - m_text->LineStart(line) - firstColumn;
        // The caret may stand after the last character of its line, so it is tested against the
        // visible columns and not the line's length. A negative row or column means it is scrolled
        // out of sight.
        if (row >= 0 && row * m_lineHeight <= bottom && column >= 0 && column < columns) {
            const int x = textLeft + int(column) * m_charWidth;
            painter.fillRect(QRect(x, int(row) * m_lineHeight, 1, m_lineHeight), pal.color(QPalette::Text));
        }
    }
}

void CLogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A taller pane lowers the maximum and may pull the value onto it; the guard keeps that from
    // turning following on. A shorter pane raises the maximum, so a view that follows is taken to
    // the new end below.
    ++m_adjusting;
    UpdateScrollRanges();
    --m_adjusting;
    if (m_follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CLogView::keyPressEvent(QKeyEvent* event) {
    struct Key {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        CaretMove caretMove;
    };
    // Pairs each movement with its selecting twin, so both share one caret movement and differ
    // only in whether the anchor stays. The platform decides which keys match.
    static constexpr Key kKeys[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, CaretMove::NextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, CaretMove::PreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, CaretMove::NextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, CaretMove::PreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, CaretMove::NextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, CaretMove::PreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, CaretMove::NextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, CaretMove::PreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, CaretMove::StartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, CaretMove::EndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
         CaretMove::StartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, CaretMove::EndOfDocument},
    };
    const auto key = std::find_if(std::begin(kKeys), std::end(kKeys), [event](const Key& k) {
        return event->matches(k.move) || event->matches(k.select);
    });
    if (key == std::end(kKeys)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool extend = !event->matches(key->move);
    const LogCursor::Step step =
        LogCursor(*m_text).Move(m_caret, key->caretMove, m_preferredColumn, VisibleLineCount());
    // Going to the end of the document also resumes following. EnsureVisible alone would scroll
    // only as far as the caret needs and leave m_follow to the bar's signal.
    if (key->caretMove == CaretMove::EndOfDocument) {
        m_preferredColumn = -1;
        MoveCaret(step.caret, extend);
        ScrollToEnd();
        event->accept();
        return;
    }
    MoveCaret(step.caret, extend);
    // Stored after the move so that the next key press hands it back to LogCursor::Move; a mouse
    // press or a call to Select resets it to -1.
    m_preferredColumn = step.preferredColumn;
    event->accept();
}

void CLogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const qsizetype offset = OffsetAt(point);
    m_preferredColumn = -1;
    m_dragging = true;
    m_lastDragPoint = point;
    // Qt has no triple-click event: the third press arrives as an ordinary one. It is recognised
    // by coming soon after the double click and close to where that happened.
    const bool tripleClick =
        m_sinceDoubleClick.isValid() && m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
        (point - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance();
    if (tripleClick) {
        // Forgetting the double click makes a fourth press count as a plain click again.
        m_sinceDoubleClick.invalidate();
        const TextSpan line = LogCursor(*m_text).LineAt(offset);
        m_dragUnit = Unit::Line;
        m_dragOriginStart = line.start;
        m_dragOriginEnd = line.end;
        m_anchor = m_dragOriginStart;
        m_caret = m_dragOriginEnd;
    } else if (event->modifiers() & Qt::ShiftModifier) {
        m_dragUnit = Unit::Char;
        // The anchor is left where it was, so Shift and a click extend the selection from its
        // fixed end.
        m_caret = offset;
    } else {
        m_dragUnit = Unit::Char;
        m_anchor = m_caret = offset;
    }
    SelectionChanged();
    event->accept();
}

void CLogView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const TextSpan word = LogCursor(*m_text).WordAt(CharOffsetAt(point));
    // The second press of a double click comes here and not to mousePressEvent, so the drag has to
    // be set up here as well for the selection to grow by words.
    m_dragging = true;
    m_dragUnit = Unit::Word;
    m_dragOriginStart = word.start;
    m_dragOriginEnd = word.end;
    m_anchor = word.start;
    m_caret = word.end;
    m_sinceDoubleClick.start();
    m_doubleClickPoint = point;
    SelectionChanged();
    event->accept();
}

void CLogView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // Each move scrolls through DragTo by itself; the timer below is for a pointer that is held
    // still outside the pane.
    DragTo(point);
    // Held above or below the pane, the selection keeps growing as the view scrolls.
    if (point.y() < 0 || point.y() >= viewport()->height())
        m_dragScrollTimer.start();
    else
        m_dragScrollTimer.stop();
    event->accept();
}

void CLogView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        m_dragScrollTimer.stop();
        // The X11 habit: what is selected can be pasted with the middle button.
        QClipboard* clipboard = QApplication::clipboard();
        // Some platforms have no such selection clipboard, hence the check. A plain click selects
        // nothing and leaves what was there before.
        if (HasSelection() && clipboard->supportsSelection())
            clipboard->setText(SelectedText(), QClipboard::Selection);
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CLogView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The caret is painted only while the view has the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void CLogView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CLogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_colours = LogViewLook::ColoursFor(palette());
        viewport()->update();
    }
    if (event->type() == QEvent::FontChange) {
        // A new font changes how many lines and columns fit, so the metrics are taken first and
        // the ranges worked out from them.
        UpdateMetrics();
        ++m_adjusting;
        UpdateScrollRanges();
        --m_adjusting;
        viewport()->update();
    }
}

// The bars move in lines and columns, so the distances passed in are not pixels and cannot be used
// to shift the picture; the whole viewport is painted again.
void CLogView::scrollContentsBy(int, int) {
    viewport()->update();
}

bool CLogView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        // Reported as handled even without a tip, so the base class does not go on to show one of
        // its own.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
