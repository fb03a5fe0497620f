/*
 * Shows a growing log in a scroll area whose bars count lines and columns, not pixels. AppendText
 * stores the text at once but leaves the display to a timer; Flush then renews the scroll ranges,
 * moves to the end, repaints and announces the new text to assistive tools in one event. Painting
 * and the accessible interface both work out positions from the bar values and the font metrics,
 * so these must be current before either is used. Marking is all or nothing, a flag that changes
 * the colours and the reported selection.
 */
#include "terminal/LogView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// Pixels left of the first column. Painting, column counting and the conversions between points
// and offsets must use the same value, or they drift apart.
constexpr int kLeftMargin = 3;

/// Control characters (ASCII mode shows received bytes as they are) are painted as blanks so the
/// columns stay aligned; the text itself keeps them.
QString Printable(QString shown) {
    for (QChar& c : shown) {
        // A tab falls in this range as well and takes one column, like any other character.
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

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The result is an untyped pointer, so the cast to the text interface has to be made here:
        // with two base classes, that part of the object has its own address.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The role given in the constructor is editable text, so the state has to say that the
        // user cannot change it.
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        // Builds the whole log as one string, which grows costly with a long log.
        if (t == QAccessible::Value)
            return View()->Text();
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // Selection 0 is the only one there can be, and it runs from the start to the reported end
        // of the text.
        if (selectionIndex == 0 && View()->m_allMarked)
            *endOffset = characterCount();
    }
    int selectionCount() const override { return View()->m_allMarked ? 1 : 0; }
    // Requests from outside to change the selection or move the cursor are ignored; the view has
    // neither a partial selection nor a movable caret.
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The caret is reported at the end, where new text arrives.
    int cursorPosition() const override { return characterCount(); }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        // The start is clamped first because it is the lower bound for the end; a reversed range
        // thus gives an empty text.
        startOffset = std::clamp(startOffset, 0, characterCount());
        endOffset = std::clamp(endOffset, startOffset, characterCount());
        return View()->m_text.Mid(startOffset, endOffset - startOffset);
    }
    // The interface counts in int, so a longer log is reported as INT_MAX characters and what lies
    // beyond cannot be reached through it.
    int characterCount() const override { return int(std::min<qsizetype>(View()->TextLength(), INT_MAX)); }
    QRect characterRect(int offset) const override {
        const CLogView* v = View();
        // An offset equal to the count is allowed: it is the place of the caret after the last
        // character.
        if (offset < 0 || offset > characterCount())
            return {};
        const qsizetype line = v->m_text.LineOfOffset(offset);
        const qsizetype column = offset - v->m_text.LineStart(line);
        // Relative to the scrolled position: column 12 with the bar at 10 lies two character
        // widths right of the margin.
        const int x = kLeftMargin + int(column - v->horizontalScrollBar()->value()) * v->m_charWidth;
        const int y = int(line - v->FirstVisibleLine()) * v->m_lineHeight;
        const QRect local(x, y, v->m_charWidth, v->m_lineHeight);
        // A character scrolled out of view has no place on the screen, so the rectangle is empty.
        if (!v->viewport()->rect().intersects(local))
            return {};
        return QRect(v->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const CLogView* v = View();
        const QPoint local = v->viewport()->mapFromGlobal(point);
        if (!v->viewport()->rect().contains(local))
            return -1;
        // The reverse of characterRect: pixels are divided into rows and columns, then the
        // scrolled position is added.
        const qsizetype line = v->FirstVisibleLine() + local.y() / v->m_lineHeight;
        if (line >= v->LineCount())
            return -1;
        const qsizetype column =
            v->horizontalScrollBar()->value() + std::max(0, local.x() - kLeftMargin) / v->m_charWidth;
        // A point right of the text is taken as the end of its line and not as part of the next
        // one.
        return int(v->m_text.LineStart(line) + std::min(column, v->m_text.LineLength(line)));
    }
    void scrollToSubstring(int startIndex, int) override {
        CLogView* v = View();
        if (startIndex < 0 || startIndex > characterCount())
            return;
        // Brings the start of the substring towards the top left corner; the bars limit both
        // values to their ranges.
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
    // A null result tells Qt that this factory does not serve the object, so others can be tried.
    if (className == QLatin1String("CLogView") && object && object->isWidgetType())
        return new CLogViewAccessible(static_cast<CLogView*>(object));
    return nullptr;
}

} // namespace

CLogView::CLogView(QWidget* parent) : QAbstractScrollArea(parent) {
    // The factory belongs to the whole application, so the static makes the first view install it
    // and later views skip it.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(LogViewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &CLogView::Flush);

    // Both bars always shown: a bar appearing in the middle of a burst would resize the viewport and
    // move what is on screen.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // The context menu holds the one action a technician needs: the whole log for a report.
    auto* copy = new QAction(tr("Copy"), this);
    copy->setObjectName(QStringLiteral("copyLog"));
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the view has the focus, leaving the same keys to other
    // widgets.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &CLogView::CopyAll);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The metrics come first, because the scroll ranges divide by the line height and character
    // width.
    UpdateMetrics();
    UpdateScrollRanges();
}

CLogView::~CLogView() = default;

void CLogView::AppendText(const QString& piece) {
    if (piece.isEmpty())
        return;
    const qsizetype from = m_text.Size();
    m_text.Append(piece);
    // Remembers where the oldest unannounced text begins; later pieces of the same burst must not
    // move it.
    if (m_unflushedFrom < 0)
        m_unflushedFrom = from;
    ScheduleFlush();
}

void CLogView::Clear() {
    const bool wasEmpty = m_text.Size() == 0;
    // The removal event needs the old text, which must be copied before clearing. The copy is made
    // only if an assistive tool could use it.
    const QString old = QAccessible::isActive() ? m_text.Text() : QString();
    m_text.Clear();
    // A flush already scheduled still runs, but finds nothing to announce unless text has been
    // added since.
    m_unflushedFrom = -1;
    m_allMarked = false;
    UpdateScrollRanges();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive() && !wasEmpty) {
        QAccessibleTextRemoveEvent event(this, 0, old);
        QAccessible::updateAccessibility(&event);
    }
}

QString CLogView::LineText(qsizetype line) const {
    // A line outside the text gives an empty string; LineStart itself does not check its index.
    if (line < 0 || line >= LineCount())
        return {};
    return m_text.Mid(m_text.LineStart(line), m_text.LineLength(line));
}

qsizetype CLogView::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

int CLogView::VisibleLineCount() const {
    // Counts whole lines only: a height of 100 with lines of 16 gives 6. At least one is reported,
    // even for a viewport lower than a line.
    return std::max(1, viewport()->height() / m_lineHeight);
}

int CLogView::VisibleColumnCount() const {
    return std::max(1, (viewport()->width() - kLeftMargin) / m_charWidth);
}

void CLogView::CopyAll() const {
    QApplication::clipboard()->setText(Text());
}

void CLogView::ScheduleFlush() {
    // A running timer is left alone. Restarting it with each append could put off the refresh for
    // as long as a burst lasts.
    if (m_flushTimer.isActive())
        return;
    // The first append after a quiet spell shows on the next turn; a burst refreshes at a steady rate.
    const qint64 sinceFlush = m_sinceFlush.isValid() ? m_sinceFlush.elapsed() : kMinRefreshMs;
    // Waits for the rest of the refresh interval: if half of it has passed since the last flush,
    // the other half remains; if all of it has, the wait is 0.
    m_flushTimer.start(int(std::max<qint64>(0, kMinRefreshMs - sinceFlush)));
}

void CLogView::Flush() {
    m_sinceFlush.start();
    // The ranges must grow before scrolling, or the end would be that of the old text.
    UpdateScrollRanges();
    ScrollToEnd();
    viewport()->update();
    if (m_unflushedFrom >= 0 && QAccessible::isActive()) {
        // The text is read back from the log, so several appends become one event.
        QAccessibleTextInsertEvent event(this, int(m_unflushedFrom),
                                         m_text.Mid(m_unflushedFrom, m_text.Size() - m_unflushedFrom));
        QAccessible::updateAccessibility(&event);
    }
    m_unflushedFrom = -1;
}

void CLogView::UpdateMetrics() {
    const QFontMetrics metrics(font());
    m_lineHeight = std::max(1, metrics.lineSpacing());
    // One width serves for all columns, which relies on a fixed-pitch font.
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    m_ascent = metrics.ascent();
}

void CLogView::UpdateScrollRanges() {
    const int lines = VisibleLineCount();
    QScrollBar* v = verticalScrollBar();
    // The maximum is the first line shown when the view is at the end: 100 lines with 30 visible
    // give 70. A text that fits gives 0.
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
    // The caret is taken to stand after the last character, so its column equals the length of the
    // last line.
    const qsizetype caretColumn = m_text.LineLength(LineCount() - 1);
    const qsizetype columns = VisibleColumnCount();
    QScrollBar* h = horizontalScrollBar();
    qsizetype first = h->value();
    // Moves sideways only as far as the caret requires. With 80 columns and first at 0, a caret in
    // column 100 gives 21, so columns 21 to 100 show. An empty last line brings the view back to
    // column 0.
    if (caretColumn < first)
        first = caretColumn;
    else if (caretColumn >= first + columns)
        first = caretColumn - columns + 1;
    h->setValue(int(first));
}

void CLogView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    if (m_allMarked)
        painter.fillRect(event->rect(), pal.brush(QPalette::Highlight));
    painter.setPen(pal.color(m_allMarked ? QPalette::HighlightedText : QPalette::Text));
    painter.setFont(font());

    const qsizetype firstLine = FirstVisibleLine();
    const qsizetype firstColumn = horizontalScrollBar()->value();
    const qsizetype columns = VisibleColumnCount() + 1; // a partly visible column at the right edge
    const int top = event->rect().top();
    const int bottom = event->rect().bottom();
    // Begins at the row that holds the top of the area to repaint and ends below its bottom; other
    // rows are not fetched.
    for (qsizetype row = top / m_lineHeight; row * m_lineHeight <= bottom; ++row) {
        const qsizetype line = firstLine + row;
        if (line >= LineCount())
            break;
        const qsizetype length = m_text.LineLength(line);
        // The line ends left of the first visible column, so there is nothing to draw.
        if (length <= firstColumn)
            continue;
        // Fetches just the visible stretch, so a very long line costs no more to paint than one
        // that fills the width.
        const QString shown =
            m_text.Mid(m_text.LineStart(line) + firstColumn, std::min(columns, length - firstColumn));
        // drawText takes the baseline, hence the ascent added to the top of the row.
        painter.drawText(QPoint(kLeftMargin, int(row) * m_lineHeight + m_ascent), Printable(shown));
    }
}

void CLogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Has to be asked before the ranges change, since the maximum moves with the height. A view
    // that stood at the end stays there; one scrolled back keeps its first line where the new
    // range allows.
    const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    UpdateScrollRanges();
    if (atEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CLogView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::SelectAll) {
        // Only marks the text; Copy takes the whole log whether it is marked or not.
        m_allMarked = true;
        viewport()->update();
    } else if (event == QKeySequence::MoveToStartOfDocument) {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    } else if (event == QKeySequence::MoveToEndOfDocument) {
        ScrollToEnd();
    } else {
        // Other keys go to the base class, which decides itself whether to accept them; returning
        // here keeps that decision.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CLogView::mousePressEvent(QMouseEvent* event) {
    // A left click removes the mark, while other buttons leave it in place, so opening the context
    // menu does not clear it.
    if (event->button() == Qt::LeftButton && m_allMarked) {
        m_allMarked = false;
        viewport()->update();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CLogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The new metrics are needed before the ranges, which depend on how many lines and columns
        // fit.
        UpdateMetrics();
        UpdateScrollRanges();
        viewport()->update();
    }
}

void CLogView::scrollContentsBy(int, int) {
    // The deltas are in lines and columns, not pixels, so they go unused and the viewport is
    // repainted from the bar values.
    viewport()->update();
}
