#pragma once

#include <QDialog>

/// "About Vesk Terminal": the program's icon, name and version.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    /// "Vesk Terminal Version <major.minor>".
    static QString VersionText();
};
