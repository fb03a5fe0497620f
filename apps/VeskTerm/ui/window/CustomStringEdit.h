#pragma once

#include <QLineEdit>

class CustomStringHistory;

/// The custom-string box: a one-line edit in which Up and Down step through the strings sent before.
class CCustomStringEdit : public QLineEdit {
    Q_OBJECT
public:
    CCustomStringEdit(CustomStringHistory& history, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CustomStringHistory& m_history;
};
