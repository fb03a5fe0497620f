/*
 * Searches the log of a view for typed text, selects the match found and shows its place among the
 * others. Search hands the job a request, and RunSlice works on it in short pieces from a timer so
 * the window stays responsive, selecting the match once located and counting on afterwards.
 * Typing, the case box, the buttons and the keys all end in Search, which replaces the request
 * before it. The job reads the text store of the view's document, so FollowDocument must point it
 * at the new store when the document changes.
 */
#include "window/LogFindBar.h"

#include "window/LogView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString kGroup = QStringLiteral("Find");
/// Logs up to this size are searched at every keystroke; larger ones once typing pauses.
constexpr qsizetype kSearchAsTypedChars = qsizetype(4) << 20;
constexpr int kTypingPauseMs = 200;
/// While data arrives the count is brought up to date at most this often; only new text is read.
constexpr int kRecountMs = 250;
/// One slice of a search: short enough that a click or a repaint never waits noticeably.
constexpr std::chrono::milliseconds kSliceTime{8};

// Returns the widget in its own type, so creating and naming fit in one expression. The
// description carries the group, as in "Find/Match case".
template <typename W> W* Named(W* widget, const QString& label, const QString& objectName) {
    widget->setObjectName(objectName);
    widget->setAccessibleName(label);
    widget->setAccessibleDescription(kGroup + '/' + label);
    return widget;
}

QToolButton* Button(const QString& text, const QString& toolTip, const QString& objectName, QWidget* parent) {
    auto* button = Named(new QToolButton(parent), text, objectName);
    button->setText(text);
    button->setToolTip(toolTip);
    return button;
}

} // namespace

CLogFindBar::CLogFindBar(CLogView& view, QWidget* parent)
    : QWidget(parent), m_view(view), m_job(view.Document().Store()), m_sliceTime(kSliceTime) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* label = new QLabel(QStringLiteral("Find:"), this);
    m_text = Named(new QLineEdit(this), QStringLiteral("Find"), QStringLiteral("findText"));
    m_text->setClearButtonEnabled(true);
    m_text->installEventFilter(this);
    m_view.installEventFilter(this);
    label->setBuddy(m_text);
    m_matchCase = Named(new QCheckBox(QStringLiteral("Match case"), this), QStringLiteral("Match case"),
                        QStringLiteral("findMatchCase"));
    m_previous = Button(QStringLiteral("Previous"), QStringLiteral("Previous match (Shift+F3)"),
                        QStringLiteral("findPrevious"), this);
    m_next =
        Button(QStringLiteral("Next"), QStringLiteral("Next match (F3)"), QStringLiteral("findNext"), this);
    m_count = Named(new QLabel(this), QStringLiteral("Matches"), QStringLiteral("findCount"));
    // Room for six-digit counts, so the text box does not change width as the numbers grow.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(QStringLiteral("000000 of 000000")));
    m_close = Button(QStringLiteral("Close"), QStringLiteral("Close the find bar (Esc)"),
                     QStringLiteral("findClose"), this);
    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_count);
    layout->addWidget(m_close);

    m_typingTimer.setSingleShot(true);
    connect(&m_typingTimer, &QTimer::timeout, this, &CLogFindBar::SearchAsTyped);
    // The old search stops at once, since its result no longer fits the text, and the highlight
    // follows immediately. Each keystroke restarts the timer: up to 4,194,304 characters it fires
    // on the next pass of the event loop, above that only after 200 ms without typing.
    connect(m_text, &QLineEdit::textChanged, this, [this] {
        Cancel();
        m_count->clear();
        m_view.SetHighlight(m_text->text(), m_matchCase->isChecked());
        m_typingTimer.start(m_view.TextLength() <= kSearchAsTypedChars ? 0 : kTypingPauseMs);
    });
    connect(m_matchCase, &QCheckBox::toggled, this, [this] {
        m_view.SetHighlight(m_text->text(), m_matchCase->isChecked());
        SearchAsTyped();
    });
    connect(m_next, &QToolButton::clicked, this, &CLogFindBar::FindNext);
    connect(m_previous, &QToolButton::clicked, this, &CLogFindBar::FindPrevious);
    connect(m_close, &QToolButton::clicked, this, &CLogFindBar::Close);
    ConnectDocument();
    connect(&m_view, &CLogView::DocumentChanged, this, &CLogFindBar::FollowDocument);
    m_sliceTimer.setSingleShot(true);
    connect(&m_sliceTimer, &QTimer::timeout, this, &CLogFindBar::RunSlice);
    // New text is counted too, a little later, without moving the selection or the view.
    m_recountTimer.setSingleShot(true);
    connect(&m_recountTimer, &QTimer::timeout, this, &CLogFindBar::RunSlice);
    // A running timer is left alone, not restarted, so data arriving without pause cannot keep
    // putting the count off. While slices are still running, no recount is needed.
    connect(&m_view, &CLogView::Refreshed, this, [this] {
        if (isVisible() && m_job.Active() && !m_sliceTimer.isActive() && !m_recountTimer.isActive())
            m_recountTimer.start(kRecountMs);
    });
    hide();
}

// The connections are kept because, when DocumentChanged arrives, the view already returns the new
// document and the old one can only be disconnected through these handles. Trimmed passes the
// number of characters on to the job, whose positions refer to the same text.
void CLogFindBar::ConnectDocument() {
    m_documentConnections = {
        connect(&m_view.Document(), &LogDocument::Cleared, this,
                [this] {
                    Cancel();
                    m_count->clear();
                }),
        connect(&m_view.Document(), &LogDocument::Trimmed, this,
                [this](qsizetype chars) { m_job.Trimmed(chars); }),
    };
}

// The job is cancelled before it gets the new store, so no slice runs with a request made for the
// old log.
void CLogFindBar::FollowDocument() {
    for (const QMetaObject::Connection& connection : m_documentConnections)
        disconnect(connection);
    Cancel();
    m_count->clear();
    m_job.SetText(m_view.Document().Store());
    ConnectDocument();
    // An open bar finds its text in the log now shown.
    if (isVisible())
        SearchAsTyped();
}

void CLogFindBar::Open() {
    // A selection of up to 200 characters on one line becomes the text to find. Longer ones, or
    // any with a line break, leave the previous text in place.
    if (m_view.HasSelection() && m_view.SelectionEnd() - m_view.SelectionStart() <= 200) {
        const QString selected = m_view.SelectedText();
        if (!selected.contains(QLatin1Char('\r')) && !selected.contains(QLatin1Char('\n')))
            m_text->setText(selected);
    }
    show();
    // Close removed the highlight, and setText signals nothing when the text is the same, so it is
    // set again here.
    m_view.SetHighlight(m_text->text(), m_matchCase->isChecked());
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

void CLogFindBar::Close() {
    // A search still waiting for the typing pause would otherwise start after the bar has closed.
    // The text itself stays, so Next can reopen the bar and go on with it.
    m_typingTimer.stop();
    Cancel();
    m_view.SetHighlight(QString(), false);
    hide();
    m_view.setFocus(Qt::OtherFocusReason);
}

void CLogFindBar::FindNext() {
    if (!isVisible() || m_text->text().isEmpty()) {
        Open();
        if (m_text->text().isEmpty())
            return;
    }
    // Open may just have changed the text and started this timer; left running, it would start a
    // second search in place of this one.
    m_typingTimer.stop();
    // One past the start of the current match, not past its end, so overlapping matches are
    // reached: with "aa" selected at 0 in "aaa", the search begins at 1.
    const qsizetype from = m_view.HasSelection() ? m_view.SelectionStart() + 1 : m_view.CaretPosition();
    Search(from, LogSearch::Direction::Forward);
}

void CLogFindBar::FindPrevious() {
    if (!isVisible() || m_text->text().isEmpty()) {
        Open();
        if (m_text->text().isEmpty())
            return;
    }
    m_typingTimer.stop();
    const qsizetype from = m_view.HasSelection() ? m_view.SelectionStart() : m_view.CaretPosition();
    Search(from, LogSearch::Direction::Backward);
}

// Begins at the selection's start, not after it, so a match can grow with the text: with "ab"
// selected at 40, adding "c" searches from 40 again.
void CLogFindBar::SearchAsTyped() {
    // From where the reader is: the current match or selection, else the top of the view.
    const qsizetype from = m_view.HasSelection()
                               ? m_view.SelectionStart()
                               : m_view.Document().Store().LineStart(m_view.FirstVisibleLine());
    Search(from, LogSearch::Direction::Forward);
}

void CLogFindBar::Search(qsizetype from, LogSearch::Direction direction) {
    const QString needle = m_text->text();
    if (needle.isEmpty()) {
        Cancel();
        m_count->clear();
        return;
    }
    // Replaces whatever search was under way: pressing Next again never queues a second one.
    m_job.Find(needle, m_matchCase->isChecked(), from, direction);
    // Set before RunSlice, which may locate the match in its first slice and show it before this
    // call returns.
    m_showPending = true;
    RunSlice();
}

// Stops both timers that lead to RunSlice. The typing timer is left to the callers, as it stands
// for a search not yet begun.
void CLogFindBar::Cancel() {
    m_job.Cancel();
    m_showPending = false;
    m_sliceTimer.stop();
    m_recountTimer.stop();
}

void CLogFindBar::RunSlice() {
    m_recountTimer.stop();
    if (!m_job.Active())
        return;
    const bool busy = m_job.Run(m_sliceTime, m_sliceChars);
    // The selection moves once for each Find. Later slices and recounts find the flag cleared and
    // only update the count. A negative offset means no match, and the selection stays where it
    // was.
    if (m_showPending && m_job.Located()) {
        m_showPending = false;
        if (m_job.Offset() >= 0) {
            m_view.Select(m_job.Offset(), m_job.Offset() + m_job.Needle().size());
            m_view.EnsureVisible(m_job.Offset());
        }
    }
    ShowCount();
    // A zero timer lets waiting clicks and repaints run before the next slice.
    if (busy)
        m_sliceTimer.start(0);
    else
        m_sliceTimer.stop();
}

// The index counts from 0 and the text from 1: index 2 of 12 counted matches shows "3 of 12".
// Before counting ends the total is a lower bound, raised to cover the match shown: a count of 40
// with index 49 reads "50 of at least 50". A negative index shows an ellipsis instead of a
// position.
void CLogFindBar::ShowCount() {
    if (!m_job.Located())
        return; // still looking for the match to show; the count starts after it
    const qsizetype count = m_job.Count();
    const qsizetype index = m_job.Index();
    if (m_job.Counted() || (m_job.Offset() < 0 && count == 0)) {
        m_count->setText(count == 0
                             ? QStringLiteral("No matches")
                             : QStringLiteral("%1 of %2").arg(std::max<qsizetype>(index, 0) + 1).arg(count));
        return;
    }
    const qsizetype atLeast = std::max({count, index + 1, qsizetype(1)});
    m_count->setText(index < 0 ? QStringLiteral("\u2026 of at least %1").arg(atLeast)
                               : QStringLiteral("%1 of at least %2").arg(index + 1).arg(atLeast));
}

// Applies from the next slice on; a search under way is not restarted.
void CLogFindBar::SetSliceLimits(std::chrono::nanoseconds time, qsizetype chars) {
    m_sliceTime = time;
    m_sliceChars = chars;
}

QString CLogFindBar::CountText() const {
    return m_count->text();
}

// Watches both the text box and the log view. Returning true consumes the key, so neither the
// widget nor its parents act on it. With the bar hidden, Escape in the log passes through as
// usual.
bool CLogFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_view && event->type() == QEvent::KeyPress && isVisible() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // With the bar open, Escape in the log closes the bar first.
        Close();
        return true;
    }
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Escape closes the bar, never the window around it.
            Close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                FindPrevious();
            else
                FindNext();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
