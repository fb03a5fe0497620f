#pragma once

#include <QCheckBox>
#include <QLineEdit>

class CustomStringHistory;
class TerminalSession;

/// The custom-string box: a one-line edit in which Up and Down step through the strings sent before.
/// Empty, it shows an example.
class CCustomStringEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr char kPlaceholder[] = "\"?V\" h0D";

    CCustomStringEdit(CustomStringHistory& history, QWidget* parent = nullptr);

    /// The "Append CR" tick box that goes beside the box's Send button, after it in the Tab order: it
    /// shows and sets the session's customStringAppendCr, also as loaded later. The session must
    /// outlive it.
    static QCheckBox* MakeAppendCrBox(TerminalSession& session, QWidget* send);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CustomStringHistory& m_history;
};
