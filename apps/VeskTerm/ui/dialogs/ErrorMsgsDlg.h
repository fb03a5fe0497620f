#pragma once

#include <QDialog>

/// "Error Messages": what the error codes a product may answer instead of "R" mean.
class CErrorMsgsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CErrorMsgsDlg(QWidget* parent = nullptr);
    static QString Text();
};
