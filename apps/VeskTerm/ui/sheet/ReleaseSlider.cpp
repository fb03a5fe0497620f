#include "sheet/ReleaseSlider.h"

#include <QMouseEvent>
#include <QWheelEvent>

CReleaseSlider::CReleaseSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    m_wheelSettled.setSingleShot(true);
    m_wheelSettled.setInterval(kWheelSettleMs);
    connect(&m_wheelSettled, &QTimer::timeout, this, &CReleaseSlider::Released);
}

void CReleaseSlider::mousePressEvent(QMouseEvent* event) {
    QSlider::mousePressEvent(event);
    // The slider accepts the presses that move it (which buttons depends on the style: the middle
    // button jumps to the point clicked); any of them must end in a report, or the thumb would show
    // a value the product never got.
    if (event->isAccepted())
        m_pressed = true;
}

void CReleaseSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    // With two buttons held, only the last one up ends the move.
    if (m_pressed && event->buttons() == Qt::NoButton) {
        m_pressed = false;
        m_wheelSettled.stop();
        emit Released();
    }
}

void CReleaseSlider::wheelEvent(QWheelEvent* event) {
    const int before = value();
    QSlider::wheelEvent(event);
    // A turn of the wheel is many small events: report once, after the last.
    if (value() != before)
        m_wheelSettled.start();
}
