#include "window/LogView.h"

#include "session/LogSearch.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kLeftMargin = 3;

/// Control characters (ASCII mode shows received bytes as they are) are painted as blanks so the
/// columns stay aligned; the text itself keeps them.
QString Printable(QString shown) {
    for (QChar& c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            c = QLatin1Char(' ');
    }
    return shown;
}

} // namespace

/// Exposes the log to screen readers and automation tools as a read-only, multi-line text.
class CLogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CLogViewAccessible(CLogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    CLogView* View() const { return static_cast<CLogView*>(widget()); }
    static int Clamped(qsizetype offset) { return int(std::min<qsizetype>(offset, INT_MAX)); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return View()->Text();
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && View()->HasSelection()) {
            *startOffset = Clamped(View()->SelectionStart());
            *endOffset = Clamped(View()->SelectionEnd());
        }
    }
    int selectionCount() const override { return View()->HasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { View()->Select(startOffset, endOffset); }
    void removeSelection(int) override { View()->Select(View()->CaretPosition(), View()->CaretPosition()); }
    void setSelection(int, int startOffset, int endOffset) override {
        View()->Select(startOffset, endOffset);
    }
    int cursorPosition() const override { return Clamped(View()->CaretPosition()); }
    void setCursorPosition(int position) override { View()->Select(position, position); }
    QString text(int startOffset, int endOffset) const override {
        startOffset = std::clamp(startOffset, 0, characterCount());
        endOffset = std::clamp(endOffset, startOffset, characterCount());
        return View()->m_text.Mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(std::min<qsizetype>(View()->TextLength(), INT_MAX)); }
    QRect characterRect(int offset) const override {
        const CLogView* v = View();
        if (offset < 0 || offset > characterCount())
            return {};
        const qsizetype line = v->m_text.LineOfOffset(offset);
        const qsizetype column = offset - v->m_text.LineStart(line);
        const int x = kLeftMargin + int(column - v->horizontalScrollBar()->value()) * v->m_charWidth;
        const int y = int(line - v->FirstVisibleLine()) * v->m_lineHeight;
        const QRect local(x, y, v->m_charWidth, v->m_lineHeight);
        if (!v->viewport()->rect().intersects(local))
            return {};
        return QRect(v->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const CLogView* v = View();
        const QPoint local = v->viewport()->mapFromGlobal(point);
        if (!v->viewport()->rect().contains(local))
            return -1;
        const qsizetype line = v->FirstVisibleLine() + local.y() / v->m_lineHeight;
        if (line >= v->LineCount())
            return -1;
        const qsizetype column =
            v->horizontalScrollBar()->value() + std::max(0, local.x() - kLeftMargin) / v->m_charWidth;
        return int(v->m_text.LineStart(line) + std::min(column, v->m_text.LineLength(line)));
    }
    void scrollToSubstring(int startIndex, int) override {
        CLogView* v = View();
        if (startIndex < 0 || startIndex > characterCount())
            return;
        const qsizetype line = v->m_text.LineOfOffset(startIndex);
        v->verticalScrollBar()->setValue(int(line));
        v->horizontalScrollBar()->setValue(int(startIndex - v->m_text.LineStart(line)));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }
};

namespace {

QAccessibleInterface* LogViewAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("CLogView") && object && object->isWidgetType())
        return new CLogViewAccessible(static_cast<CLogView*>(object));
    return nullptr;
}

} // namespace

CLogView::CLogView(QWidget* parent) : QAbstractScrollArea(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(LogViewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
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
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // Whether to follow new text is the user's choice, made by where they leave the vertical bar.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_adjusting == 0)
            m_follow = value >= verticalScrollBar()->maximum();
    });

    m_copyAction = new QAction(tr("Copy"), this);
    m_copyAction->setObjectName(QStringLiteral("copyLog"));
    m_copyAction->setShortcut(QKeySequence::Copy);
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
    UpdateMetrics();
    UpdateScrollRanges();
}

CLogView::~CLogView() = default;

void CLogView::AppendText(const QString& piece) {
    if (piece.isEmpty())
        return;
    // A caret at the end with nothing selected stays at the end, as in a terminal.
    const bool caretAtEnd = !HasSelection() && m_caret == m_text.Size();
    qsizetype from = m_text.Size();
    const CLogText::Trim trim = m_text.Append(piece);
    if (trim.Any()) {
        ApplyTrim(trim);
        from = std::max<qsizetype>(0, from - trim.chars);
    }
    if (caretAtEnd)
        m_anchor = m_caret = m_text.Size();
    if (m_unflushedFrom < 0)
        m_unflushedFrom = from;
    ScheduleFlush();
}

void CLogView::SetLimitBytes(qsizetype bytes) {
    const CLogText::Trim trim = m_text.SetLimit(bytes);
    if (!trim.Any())
        return;
    ApplyTrim(trim);
    ScheduleFlush();
}

void CLogView::ApplyTrim(const CLogText::Trim& trim) {
    const auto shift = [&trim](qsizetype& offset) { offset = std::max<qsizetype>(0, offset - trim.chars); };
    shift(m_anchor);
    shift(m_caret);
    shift(m_dragOriginStart);
    shift(m_dragOriginEnd);
    if (m_unflushedFrom >= 0)
        shift(m_unflushedFrom);
    if (!m_follow) {
        // The lines being read stay on screen while older ones go.
        ++m_adjusting;
        QScrollBar* v = verticalScrollBar();
        v->setValue(int(std::clamp<qsizetype>(v->value() - trim.lines, 0, INT_MAX)));
        --m_adjusting;
    }
    emit Trimmed(trim.chars, trim.lines);
}

void CLogView::Clear() {
    const bool wasEmpty = m_text.Size() == 0;
    const QString old = QAccessible::isActive() ? m_text.Text() : QString();
    m_text.Clear();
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
    emit Cleared();
    if (QAccessible::isActive() && !wasEmpty) {
        QAccessibleTextRemoveEvent event(this, 0, old);
        QAccessible::updateAccessibility(&event);
    }
}

QString CLogView::LineText(qsizetype line) const {
    if (line < 0 || line >= LineCount())
        return {};
    return m_text.Mid(m_text.LineStart(line), m_text.LineLength(line));
}

qsizetype CLogView::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

int CLogView::VisibleLineCount() const {
    return std::max(1, viewport()->height() / m_lineHeight);
}

int CLogView::VisibleColumnCount() const {
    return std::max(1, (viewport()->width() - kLeftMargin) / m_charWidth);
}

QString CLogView::SelectedText() const {
    return m_text.Mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

void CLogView::Select(qsizetype anchor, qsizetype caret) {
    m_anchor = std::clamp<qsizetype>(anchor, 0, m_text.Size());
    m_caret = std::clamp<qsizetype>(caret, 0, m_text.Size());
    m_preferredColumn = -1;
    EnsureVisible(m_caret);
    SelectionChanged();
}

void CLogView::SelectAll() {
    m_anchor = 0;
    m_caret = m_text.Size();
    SelectionChanged();
}

void CLogView::CopySelection() const {
    QApplication::clipboard()->setText(HasSelection() ? SelectedText() : Text());
}

void CLogView::CopyAll() const {
    QApplication::clipboard()->setText(Text());
}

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
        QAccessibleTextSelectionEvent event(this, int(std::min<qsizetype>(SelectionStart(), INT_MAX)),
                                            int(std::min<qsizetype>(SelectionEnd(), INT_MAX)));
        QAccessible::updateAccessibility(&event);
    }
}

qsizetype CLogView::OffsetAt(const QPoint& point) const {
    const int y = point.y();
    const qsizetype row = y >= 0 ? y / m_lineHeight : -((-y + m_lineHeight - 1) / m_lineHeight);
    const qsizetype line = std::clamp<qsizetype>(FirstVisibleLine() + row, 0, LineCount() - 1);
    // Nearest boundary between characters, as an editor places its caret.
    const int x = point.x() - kLeftMargin + m_charWidth / 2;
    const qsizetype column = horizontalScrollBar()->value() + (x > 0 ? x / m_charWidth : 0);
    return m_text.LineStart(line) + std::min(column, m_text.LineLength(line));
}

qsizetype CLogView::CharOffsetAt(const QPoint& point) const {
    return OffsetAt(point - QPoint(m_charWidth / 2, 0));
}

void CLogView::EnsureVisible(qsizetype offset) {
    const qsizetype line = m_text.LineOfOffset(offset);
    const qsizetype column = offset - m_text.LineStart(line);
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

void CLogView::MoveCaret(qsizetype to, bool extend) {
    m_caret = std::clamp<qsizetype>(to, 0, m_text.Size());
    if (!extend)
        m_anchor = m_caret;
    EnsureVisible(m_caret);
    SelectionChanged();
}

void CLogView::WordAt(qsizetype offset, qsizetype& start, qsizetype& end) const {
    const qsizetype line = m_text.LineOfOffset(offset);
    const qsizetype lineStart = m_text.LineStart(line);
    const qsizetype lineEnd = lineStart + m_text.LineLength(line);
    start = end = offset;
    if (lineStart == lineEnd)
        return;
    if (offset >= lineEnd)
        offset = lineEnd - 1;
    // Letters and digits make words (a hex byte "0D" inside "<0D>" is one); blanks group with
    // blanks; any other character stands alone.
    const auto kind = [](char16_t c) {
        const QChar ch(c);
        if (ch.isLetterOrNumber() || c == u'_')
            return 1;
        return ch.isSpace() ? 2 : 3;
    };
    const int k = kind(m_text.At(offset));
    start = offset;
    end = offset + 1;
    if (k == 3)
        return;
    while (start > lineStart && kind(m_text.At(start - 1)) == k)
        --start;
    while (end < lineEnd && kind(m_text.At(end)) == k)
        ++end;
}

void CLogView::DragTo(const QPoint& point) {
    m_lastDragPoint = point;
    const qsizetype offset = OffsetAt(point);
    if (m_dragUnit == Unit::Char) {
        m_caret = offset;
    } else {
        qsizetype start = offset;
        qsizetype end = offset;
        if (m_dragUnit == Unit::Word) {
            WordAt(CharOffsetAt(point), start, end);
        } else {
            const qsizetype line = m_text.LineOfOffset(offset);
            start = m_text.LineStart(line);
            end = start + m_text.LineLength(line);
        }
        if (offset < m_dragOriginStart) {
            m_anchor = m_dragOriginEnd;
            m_caret = start;
        } else {
            m_anchor = m_dragOriginStart;
            m_caret = std::max(end, m_dragOriginEnd);
        }
    }
    EnsureVisible(m_caret);
    SelectionChanged();
}

void CLogView::OnDragScroll() {
    if (!m_dragging) {
        m_dragScrollTimer.stop();
        return;
    }
    DragTo(m_lastDragPoint);
}

void CLogView::ScheduleFlush() {
    if (m_flushTimer.isActive())
        return;
    // The first append after a quiet spell shows on the next turn; a burst refreshes at a steady rate.
    const qint64 sinceFlush = m_sinceFlush.isValid() ? m_sinceFlush.elapsed() : kMinRefreshMs;
    m_flushTimer.start(int(std::max<qint64>(0, kMinRefreshMs - sinceFlush)));
}

void CLogView::Flush() {
    m_sinceFlush.start();
    ++m_adjusting;
    UpdateScrollRanges();
    --m_adjusting;
    if (m_follow)
        ScrollToEnd();
    viewport()->update();
    if (m_unflushedFrom >= 0 && QAccessible::isActive()) {
        QAccessibleTextInsertEvent event(this, int(m_unflushedFrom),
                                         m_text.Mid(m_unflushedFrom, m_text.Size() - m_unflushedFrom));
        QAccessible::updateAccessibility(&event);
    }
    m_unflushedFrom = -1;
    emit Refreshed();
}

void CLogView::UpdateMetrics() {
    const QFontMetrics metrics(font());
    m_lineHeight = std::max(1, metrics.lineSpacing());
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    m_ascent = metrics.ascent();
}

void CLogView::UpdateScrollRanges() {
    const int lines = VisibleLineCount();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, int(std::clamp<qsizetype>(LineCount() - lines, 0, INT_MAX)));
    v->setPageStep(lines);
    v->setSingleStep(1);

    const int columns = VisibleColumnCount();
    QScrollBar* h = horizontalScrollBar();
    // One column more than the longest line: room for the caret after its last character.
    h->setRange(0, int(std::clamp<qsizetype>(m_text.LongestLine() + 1 - columns, 0, INT_MAX)));
    h->setPageStep(columns);
    h->setSingleStep(1);
}

void CLogView::ScrollToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    m_follow = true;
    const qsizetype caretColumn = m_text.LineLength(LineCount() - 1);
    const qsizetype columns = VisibleColumnCount();
    QScrollBar* h = horizontalScrollBar();
    qsizetype first = h->value();
    if (caretColumn < first)
        first = caretColumn;
    else if (caretColumn >= first + columns)
        first = caretColumn - columns + 1;
    h->setValue(int(first));
}

void CLogView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.setFont(font());
    const QColor matchColor(255, 214, 92); // every occurrence of the searched text

    const qsizetype firstLine = FirstVisibleLine();
    const qsizetype firstColumn = horizontalScrollBar()->value();
    const qsizetype columns = VisibleColumnCount() + 1; // a partly visible column at the right edge
    const qsizetype selStart = SelectionStart();
    const qsizetype selEnd = SelectionEnd();
    const qsizetype needle = m_highlight.size();
    const auto columnX = [&](qsizetype column) {
        return kLeftMargin + int(std::clamp<qsizetype>(column - firstColumn, -1, columns + 1)) * m_charWidth;
    };
    const int top = event->rect().top();
    const int bottom = event->rect().bottom();
    for (qsizetype row = top / m_lineHeight; row * m_lineHeight <= bottom; ++row) {
        const qsizetype line = firstLine + row;
        if (line >= LineCount())
            break;
        const int y = int(row) * m_lineHeight;
        const qsizetype start = m_text.LineStart(line);
        const qsizetype length = m_text.LineLength(line);

        if (needle > 0) {
            // Only the visible stretch is searched, widened so matches cut by the edges still show.
            const qsizetype from = std::max<qsizetype>(0, firstColumn - needle + 1);
            const qsizetype to = std::min(length, firstColumn + columns + needle - 1);
            if (from < to) {
                const QString stretch = m_text.Mid(start + from, to - from);
                for (const qsizetype at : LogSearch::MatchesIn(stretch, m_highlight, m_highlightMatchCase)) {
                    const int x0 = columnX(from + at);
                    painter.fillRect(QRect(x0, y, columnX(from + at + needle) - x0, m_lineHeight),
                                     matchColor);
                }
            }
        }

        QString shown;
        if (length > firstColumn)
            shown = Printable(m_text.Mid(start + firstColumn, std::min(columns, length - firstColumn)));
        const QPoint baseline(kLeftMargin, y + m_ascent);
        painter.setPen(pal.color(QPalette::Text));
        if (!shown.isEmpty())
            painter.drawText(baseline, shown);

        // The selection, the line break counting as one column after the line's last character.
        const qsizetype a = std::max(selStart, start) - start;
        const qsizetype b = std::min(selEnd, start + length + 1) - start;
        if (a < b) {
            const int x0 = columnX(a);
            const QRect band(x0, y, columnX(b) - x0, m_lineHeight);
            painter.save();
            painter.setClipRect(band);
            painter.fillRect(band, pal.brush(QPalette::Highlight));
            painter.setPen(pal.color(QPalette::HighlightedText));
            if (!shown.isEmpty())
                painter.drawText(baseline, shown);
            painter.restore();
        }
    }

    // The caret shows where keyboard selection starts once the user placed it; at the end of the
    // log, where new text arrives, it is implied.
    if (hasFocus() && m_caret < m_text.Size()) {
        const qsizetype line = m_text.LineOfOffset(m_caret);
        const qsizetype row = line - firstLine;
        const qsizetype column = m_caret - m_text.LineStart(line) - firstColumn;
        if (row >= 0 && row * m_lineHeight <= bottom && column >= 0 && column < columns) {
            const int x = kLeftMargin + int(column) * m_charWidth;
            painter.fillRect(QRect(x, int(row) * m_lineHeight, 1, m_lineHeight), pal.color(QPalette::Text));
        }
    }
}

void CLogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    ++m_adjusting;
    UpdateScrollRanges();
    --m_adjusting;
    if (m_follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CLogView::keyPressEvent(QKeyEvent* event) {
    const qsizetype line = m_text.LineOfOffset(m_caret);
    const qsizetype lineStart = m_text.LineStart(line);
    const qsizetype column = m_preferredColumn >= 0 ? m_preferredColumn : m_caret - lineStart;
    const auto toLine = [&](qsizetype target) {
        target = std::clamp<qsizetype>(target, 0, LineCount() - 1);
        return m_text.LineStart(target) + std::min(column, m_text.LineLength(target));
    };
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
    };
    const auto is = [event](const Move& m, bool& extend) {
        if (event->matches(m.move)) {
            extend = false;
            return true;
        }
        if (event->matches(m.select)) {
            extend = true;
            return true;
        }
        return false;
    };
    bool extend = false;
    bool vertical = false;
    qsizetype to = -1;
    const qsizetype rows = VisibleLineCount();
    // A "\r\n" is one step: the caret never stops between its two characters.
    const auto insideCrLf = [this](qsizetype at) {
        return at > 0 && at < m_text.Size() && m_text.At(at - 1) == u'\r' && m_text.At(at) == u'\n';
    };
    if (is({QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar}, extend)) {
        to = m_caret + 1;
        if (insideCrLf(to))
            ++to;
    } else if (is({QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar}, extend)) {
        to = m_caret - 1;
        if (insideCrLf(to))
            --to;
    } else if (is({QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord}, extend)) {
        qsizetype start = 0;
        qsizetype end = 0;
        WordAt(m_caret, start, end);
        to = end > m_caret ? end : m_caret + 1;
    } else if (is({QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord}, extend)) {
        qsizetype start = 0;
        qsizetype end = 0;
        WordAt(std::max<qsizetype>(0, m_caret - 1), start, end);
        to = start < m_caret ? start : m_caret - 1;
    } else if (is({QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine}, extend)) {
        to = toLine(line + 1);
        vertical = true;
    } else if (is({QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine}, extend)) {
        to = toLine(line - 1);
        vertical = true;
    } else if (is({QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage}, extend)) {
        to = toLine(line + rows);
        vertical = true;
    } else if (is({QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage}, extend)) {
        to = toLine(line - rows);
        vertical = true;
    } else if (is({QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine}, extend)) {
        to = lineStart;
    } else if (is({QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine}, extend)) {
        to = lineStart + m_text.LineLength(line);
    } else if (is({QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument}, extend)) {
        to = 0;
    } else if (is({QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument}, extend)) {
        m_preferredColumn = -1;
        MoveCaret(m_text.Size(), extend);
        ScrollToEnd();
        event->accept();
        return;
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const qsizetype keep = vertical ? column : -1;
    MoveCaret(to, extend);
    m_preferredColumn = keep;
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
    const bool tripleClick =
        m_sinceDoubleClick.isValid() && m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
        (point - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance();
    if (tripleClick) {
        m_sinceDoubleClick.invalidate();
        const qsizetype line = m_text.LineOfOffset(offset);
        m_dragUnit = Unit::Line;
        m_dragOriginStart = m_text.LineStart(line);
        m_dragOriginEnd = m_dragOriginStart + m_text.LineLength(line);
        m_anchor = m_dragOriginStart;
        m_caret = m_dragOriginEnd;
    } else if (event->modifiers() & Qt::ShiftModifier) {
        m_dragUnit = Unit::Char;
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
    qsizetype start = 0;
    qsizetype end = 0;
    WordAt(CharOffsetAt(point), start, end);
    m_dragging = true;
    m_dragUnit = Unit::Word;
    m_dragOriginStart = start;
    m_dragOriginEnd = end;
    m_anchor = start;
    m_caret = end;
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
        if (HasSelection() && clipboard->supportsSelection())
            clipboard->setText(SelectedText(), QClipboard::Selection);
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CLogView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CLogView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CLogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateMetrics();
        ++m_adjusting;
        UpdateScrollRanges();
        --m_adjusting;
        viewport()->update();
    }
}

void CLogView::scrollContentsBy(int, int) {
    viewport()->update();
}
