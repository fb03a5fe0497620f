#pragma once

#include "session/LogSearch.h"

#include <QTimer>
#include <QWidget>

class CLogView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

/// The bar under the log that finds text in it: every match is marked in the pane, the current one
/// is selected, and "n of m" counts them. Matches are searched in the whole log, however long.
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
    /// "n of m", "No matches", or empty before any search.
    QString CountText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search(qsizetype from, LogSearch::Direction direction);
    void SearchAsTyped();
    void Recount();

    CLogView& m_view;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_close = nullptr;
    QLabel* m_count = nullptr;
    QTimer m_typingTimer;
    QTimer m_recountTimer;
};
