#pragma once

#include "session/LogDocument.h"
#include "window/LogViewLook.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

class QAction;
class QPainter;

/// The read-only log pane: it shows a LogDocument, which it never changes, and paints only the lines
/// and columns that are visible, so it stays responsive with megabytes of log. Appends are cheap: the
/// scroll bars and the screen follow once per event-loop turn however many pieces arrived, and during
/// a sustained burst at most every kMinRefreshMs, since no one reads faster than that.
///
/// The view follows new text only while it is at the bottom: scrolled up to read, it holds still
/// while data keeps arriving; back at the bottom it follows again.
///
/// Sent and received entries differ by colour and by a mark in the margin (an arrow out or in),
/// with or without their labels; the colours come from the palette. Every character has a column of
/// the same width: a font that is not fixed-pitch is replaced by a monospace one, and where none is
/// found each character is painted in its own cell, so selection and find marks stay on their text.
/// Resting the pointer on an error reply ("E04") shows its row of the Error Messages table.
///
/// Text is selected as in an editor: drag, double-click a word, triple-click a line, Shift+click or
/// Shift+arrow keys to extend, Ctrl+A for all. Ctrl+C and the context menu's "Copy" (action
/// "copyLog") copy the selection, or the whole log when nothing is selected.
class CLogView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kMinRefreshMs = 25;
    /// Blank pixels between the margin's marks and the text.
    static constexpr int kLeftMargin = 3;

    /// document must outlive the view, or be replaced with ShowDocument before it goes.
    explicit CLogView(const LogDocument& document, QWidget* parent = nullptr);
    ~CLogView() override;

    const LogDocument& Document() const { return *m_document; }
    /// Shows another document from now on (a site's device, its All devices log): nothing is
    /// selected, and the view shows its end and follows it. DocumentChanged follows.
    void ShowDocument(const LogDocument& document);
    /// Number of characters of the text.
    qsizetype TextLength() const { return m_text->Size(); }
    /// Number of lines; an empty log and a log ending in a line break end with an empty line.
    qsizetype LineCount() const { return m_text->LineCount(); }
    /// The text of one line without its line break.
    QString LineText(qsizetype line) const;

    /// Whether appended text still waits to be shown (the scroll bars and the screen lag behind).
    bool RefreshPending() const { return m_flushTimer.isActive(); }
    /// The first line shown at the top of the pane.
    qsizetype FirstVisibleLine() const;
    /// How many whole lines fit in the pane.
    int VisibleLineCount() const;
    /// Whether new text scrolls the view (it was at the bottom when the text came).
    bool FollowsEnd() const { return m_follow; }

    // Selection: [start, end) in text offsets; empty when start == end.
    qsizetype SelectionStart() const { return std::min(m_anchor, m_caret); }
    qsizetype SelectionEnd() const { return std::max(m_anchor, m_caret); }
    bool HasSelection() const { return m_anchor != m_caret; }
    QString SelectedText() const;
    /// Selects [anchor, caret) (or the reverse), scrolling the caret into view.
    void Select(qsizetype anchor, qsizetype caret);
    void SelectAll();
    qsizetype CaretPosition() const { return m_caret; }
    /// The text offset under a point of the viewport (clamped to the nearest line and column).
    qsizetype OffsetAt(const QPoint& viewportPoint) const;
    /// Shows the line and column of offset, scrolling as little as possible.
    void EnsureVisible(qsizetype offset);
    /// Where the character at offset is painted, in viewport coordinates (outside the viewport when
    /// it is scrolled away).
    QRect CharacterRect(qsizetype offset) const;
    /// The x of the text's first column: the marks' margin and kLeftMargin.
    int TextLeft() const { return m_markMargin + kLeftMargin; }
    /// The width of one column.
    int ColumnWidth() const { return m_charWidth; }
    /// Whether each character is painted in its own cell (the font is not fixed-pitch); else each
    /// line is drawn as one string, its letters spaced to whole columns.
    bool PaintsCells() const { return m_paintCells; }
    /// What the pointer at a viewport point explains: the Error Messages row of an error reply
    /// under it, else nothing.
    QString ToolTipAt(const QPoint& viewportPoint) const;
    const LogViewLook::Colours& Colours() const { return m_colours; }

    /// Copies the selection, or the whole log when nothing is selected.
    void CopySelection() const;
    /// Copies the whole log to the clipboard.
    void CopyAll() const;

    /// Marks every visible occurrence of needle (empty: none).
    void SetHighlight(const QString& needle, bool matchCase);

    QAction* CopyAction() const { return m_copyAction; }
    QAction* SelectAllAction() const { return m_selectAllAction; }

signals:
    /// New text is on screen (sent at most once per refresh).
    void Refreshed();
    /// The view shows another document (ShowDocument).
    void DocumentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class CLogViewAccessible;
    enum class Unit { Char, Word, Line };

    void ConnectDocument();
    void OnAppended(qsizetype from);
    void OnAboutToClear();
    void OnCleared();
    void ScheduleFlush();
    void Flush();
    void ApplyTrim(const CLogText::Trim& trim);
    void UpdateMetrics();
    void UpdateScrollRanges();
    void ScrollToEnd();
    int VisibleColumnCount() const;
    void MoveCaret(qsizetype to, bool extend);
    void DragTo(const QPoint& viewportPoint);
    void OnDragScroll();
    /// The offset of the character under a point (OffsetAt gives the nearest gap between two).
    qsizetype CharOffsetAt(const QPoint& viewportPoint) const;
    void SelectionChanged();
    /// Draws shown text whose first character is in the column at x.
    void DrawShown(QPainter& painter, int x, int baseline, QStringView shown) const;
    void DrawMark(QPainter& painter, LogDirection direction, int y) const;

    const LogDocument* m_document;
    const CLogText* m_text;         ///< the document's store
    QString m_clearedText;          ///< what a clear removes, for assistive technology
    qsizetype m_unflushedFrom = -1; ///< where text not yet on screen begins, -1 when none
    QTimer m_flushTimer;
    QElapsedTimer m_sinceFlush;
    bool m_follow = true;
    int m_adjusting = 0; ///< scroll bar changes made here, not by the user
    int m_lineHeight = 1;
    int m_charWidth = 1;
    int m_ascent = 0;
    int m_markMargin = 0;
    bool m_paintCells = false;
    QFont m_drawFont; ///< the font with its letters spaced to whole columns
    LogViewLook::Colours m_colours;

    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    qsizetype m_preferredColumn = -1; ///< kept while moving up and down
    bool m_dragging = false;
    Unit m_dragUnit = Unit::Char;
    qsizetype m_dragOriginStart = 0; ///< the word or line a drag started on
    qsizetype m_dragOriginEnd = 0;
    QPoint m_lastDragPoint;
    QTimer m_dragScrollTimer;
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickPoint;

    QString m_highlight;
    bool m_highlightMatchCase = false;

    QAction* m_copyAction = nullptr;
    QAction* m_selectAllAction = nullptr;
};
