/*
 * Draws a status line in two parts, split at its last tab: the caption in full, then the value,
 * elided in the middle to the width that is left. The whole line stays in the QLabel. Both a new
 * line and a new width can change whether the value fits, so SetLine and resizeEvent each renew
 * the tooltip.
 */
#include "window/StatusLineLabel.h"

#include <QPainter>
#include <QStyle>

StatusLineLabel::StatusLineLabel(QWidget* parent) : QLabel(parent) {
    // Keeps a value that contains angle brackets from being read as rich text.
    setTextFormat(Qt::PlainText);
}

void StatusLineLabel::SetLine(const QString& line) {
    setText(line);
    UpdateToolTip();
    update();
}

std::pair<QString, QString> StatusLineLabel::Parts() const {
    const QString line = text();
    // "Port:\tA" splits into "Port:\t" and "A"; a line without a tab is all value.
    const qsizetype tab = line.lastIndexOf(u'\t');
    if (tab < 0)
        return {QString(), line};
    return {line.left(tab + 1), line.mid(tab + 1)};
}

int StatusLineLabel::CaptionWidth(const QString& caption) const {
    if (caption.isEmpty())
        return 0;
    // Tabs are expanded here as in paintEvent, so the value starts where the drawn caption ends.
    return fontMetrics().boundingRect(QRect(0, 0, 100000, 1000), Qt::TextExpandTabs, caption).width();
}

QString StatusLineLabel::ShownValue() const {
    const auto [caption, value] = Parts();
    const int room = contentsRect().width() - CaptionWidth(caption);
    // A caption wider than the label would make the room negative.
    return fontMetrics().elidedText(value, Qt::ElideMiddle, std::max(room, 0));
}

QSize StatusLineLabel::minimumSizeHint() const {
    // The column may be narrower than the whole line: the value is shortened to fit.
    const QSize hint = QLabel::minimumSizeHint();
    return {std::min(hint.width(), fontMetrics().averageCharWidth() * 12), hint.height()};
}

void StatusLineLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect area = contentsRect();
    const auto [caption, value] = Parts();
    const int captionWidth = CaptionWidth(caption);
    const int flags = int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextExpandTabs | Qt::TextSingleLine;
    painter.drawText(area, flags, caption);
    painter.drawText(area.adjusted(captionWidth, 0, 0, 0), flags, ShownValue());
}

void StatusLineLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void StatusLineLabel::UpdateToolTip() {
    const QString value = Parts().second;
    setToolTip(!value.isEmpty() && ShownValue() != value ? text() : QString());
}
