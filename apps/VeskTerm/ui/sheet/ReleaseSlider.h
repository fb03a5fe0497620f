#pragma once

#include <QSlider>
#include <QTimer>

/// A slider that reports when the user is done moving it with the pointer: on the release that
/// ends any press the slider took (dragging the handle, clicking the groove, the middle-button jump
/// to a point), and once a turn of the wheel has settled. Keyboard moves report nothing.
class CReleaseSlider : public QSlider {
    Q_OBJECT
public:
    /// How long the wheel must rest before its moves count as done.
    static constexpr int kWheelSettleMs = 300;

    explicit CReleaseSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

signals:
    void Released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_pressed = false;
    QTimer m_wheelSettled;
};
