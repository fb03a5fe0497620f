#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

/// The read-only log pane. It keeps the whole log text (lines split at "\r\n", "\n" or "\r") with an
/// index of where each line starts, and paints only the lines and columns that are visible, so it
/// stays responsive with megabytes of log. Appends are cheap: the text and the index grow at once,
/// the scroll bars and the screen follow once per event-loop turn however many pieces arrived.
/// After an append the view shows the end of the text, as if a caret were placed there.
///
/// Ctrl+C and the context menu's "Copy" (action "copyLog") copy the whole log; Ctrl+A marks it all.
class CLogView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CLogView(QWidget* parent = nullptr);
    ~CLogView() override;

    /// Appends a piece of already rendered text.
    void AppendText(const QString& piece);
    /// Empties the log.
    void Clear();

    /// The whole text exactly as appended.
    const QString& Text() const { return m_text; }
    /// Number of lines; an empty log and a log ending in a line break end with an empty line.
    qsizetype LineCount() const { return qsizetype(m_lineStarts.size()); }
    /// The text of one line without its line break.
    QString LineText(qsizetype line) const;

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

    /// Offset of the first character and length of a line's text, line break excluded.
    qsizetype LineStart(qsizetype line) const { return m_lineStarts[size_t(line)]; }
    qsizetype LineLength(qsizetype line) const;
    qsizetype LineOfOffset(qsizetype offset) const;
    void IndexFrom(qsizetype offset);
    void ScheduleFlush();
    void Flush();
    void UpdateMetrics();
    void UpdateScrollRanges();
    void ScrollToEnd();
    int VisibleColumnCount() const;

    QString m_text;
    std::vector<qsizetype> m_lineStarts{0};
    qsizetype m_longestLine = 0;
    qsizetype m_unflushedFrom = -1; ///< where text not yet on screen begins, -1 when none
    bool m_flushPending = false;
    bool m_allMarked = false;
    int m_lineHeight = 1;
    int m_charWidth = 1;
    int m_ascent = 0;
};
