/*
 * Emits Released when a left-button press on the slider ends, after the base class has handled the
 * release, so listeners run once its own processing is done.
 */
#include "catalogue/ReleaseSlider.h"

#include <QMouseEvent>

CReleaseSlider::CReleaseSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

void CReleaseSlider::mousePressEvent(QMouseEvent* event) {
    QSlider::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void CReleaseSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        emit Released();
    }
}
