#pragma once

#include "terminal/LogText.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

/// The read-only log pane. It keeps the whole log text with an index of its lines (CLogText) and
/// paints only the lines and columns that are visible, so it stays responsive with megabytes of log. Appends
/// are cheap: the text and the index grow at once, the scroll bars and the screen follow once per event-loop
/// turn however many pieces arrived, and during a sustained burst at most every kMinRefreshMs, since no one
/// reads faster than that. After an append the view shows the end of the text, as if a caret were placed
/// there.
///
/// Ctrl+C and the context menu's "Copy" (action "copyLog") copy the whole log; Ctrl+A marks it all.
class CLogView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kMinRefreshMs = 25;

    explicit CLogView(QWidget* parent = nullptr);
    ~CLogView() override;

    /// Appends a piece of already rendered text.
    void AppendText(const QString& piece);
    /// Empties the log.
    void Clear();

    /// The whole text exactly as appended (built on each call: it costs the size of the log).
    QString Text() const { return m_text.Text(); }
    /// Number of characters of the text.
    qsizetype TextLength() const { return m_text.Size(); }
    /// Number of lines; an empty log and a log ending in a line break end with an empty line.
    qsizetype LineCount() const { return m_text.LineCount(); }
    /// The text of one line without its line break.
    QString LineText(qsizetype line) const;

    /// Whether appended text still waits to be shown (the scroll bars and the screen lag behind).
    bool RefreshPending() const { return m_flushTimer.isActive(); }
    /// The first line shown at the top of the pane.
    qsizetype FirstVisibleLine() const;
    /// How many whole lines fit in the pane.
    int VisibleLineCount() const;

    /// Copies the whole log to the clipboard.
    void CopyAll() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class CLogViewAccessible;

    void ScheduleFlush();
    void Flush();
    void UpdateMetrics();
    void UpdateScrollRanges();
    void ScrollToEnd();
    int VisibleColumnCount() const;

    CLogText m_text;
    qsizetype m_unflushedFrom = -1; ///< where text not yet on screen begins, -1 when none
    QTimer m_flushTimer;
    QElapsedTimer m_sinceFlush;
    bool m_allMarked = false;
    int m_lineHeight = 1;
    int m_charWidth = 1;
    int m_ascent = 0;
};
