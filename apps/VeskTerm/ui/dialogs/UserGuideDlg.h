#pragma once

#include <QDialog>

class QTextBrowser;

/// "Vesk Terminal User Guide": the guide that is installed with the program, read from the copy built
/// into it, so it shows wherever the program runs. Read-only; it stays open beside the window.
class CUserGuideDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUserGuideDlg(QWidget* parent = nullptr);

    /// Shows the guide beside the parent: the parent's guide is shown and raised, made the first time.
    static CUserGuideDlg* ShowFor(QWidget* parent);

    /// The guide's text (Markdown), as built into the program.
    static QString GuideText();

    static constexpr const char* kTitle = "Vesk Terminal User Guide";

private:
    QTextBrowser* m_text = nullptr;
};
