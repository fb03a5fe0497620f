#pragma once

#include "session/LogSearchJob.h"

#include <array>
#include <chrono>

#include <QTimer>
#include <QWidget>

class CLogView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

/// The bar under the log that finds text in it: every match is marked in the pane, the current one
/// is selected, and "n of m" counts them. Matches are searched in the whole log, however long, in
/// short slices between the window's events: the match to show first, then the count, which reads
/// "n of at least m" until it is done.
class CLogFindBar : public QWidget {
    Q_OBJECT
public:
    explicit CLogFindBar(CLogView& view, QWidget* parent = nullptr);

    /// Shows the bar with its text selected, ready for typing; a short selection in one line of the
    /// log becomes the text to find.
    void Open();
    /// Hides the bar, clears the marks and gives the log the focus.
    void Close();
    void FindNext();
    void FindPrevious();

    QLineEdit* TextBox() const { return m_text; }
    /// "n of m", "No matches", "n of at least m" while counting, or empty before any search.
    QString CountText() const;
    /// Whether a search is still being worked on between events.
    bool Searching() const { return m_sliceTimer.isActive(); }
    /// How long one slice of a search may run and about how many characters it may read.
    void SetSliceLimits(std::chrono::nanoseconds time, qsizetype chars);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectDocument();
    /// The view shows another log: the search starts again there.
    void FollowDocument();
    void Search(qsizetype from, LogSearch::Direction direction);
    void SearchAsTyped();
    /// Stops the search under way: a new needle or option, the log emptied, the bar closed.
    void Cancel();
    /// Works on the search for one slice, shows what is known, and plans the next slice.
    void RunSlice();
    void ShowCount();

    CLogView& m_view;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_close = nullptr;
    QLabel* m_count = nullptr;
    QTimer m_typingTimer;
    QTimer m_recountTimer;
    QTimer m_sliceTimer;
    LogSearchJob m_job;
    std::array<QMetaObject::Connection, 2> m_documentConnections;
    bool m_showPending = false; ///< the match found is still to be selected
    std::chrono::nanoseconds m_sliceTime;
    qsizetype m_sliceChars = LogSearchJob::kNoLimit;
};
