#pragma once

#include <QSlider>

/// A slider that reports when the user lets go of it after pressing it with the mouse (dragging
/// the handle or clicking the groove). Keyboard moves report nothing.
class CReleaseSlider : public QSlider {
    Q_OBJECT
public:
    explicit CReleaseSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

signals:
    void Released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};
