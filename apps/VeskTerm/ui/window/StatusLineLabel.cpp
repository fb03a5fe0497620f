/*
 * Paints a status line in whatever width it gets, shortening only the part after the last tab
 * while text() keeps the whole line. Painting, size hints and tooltip each split and measure
 * text() afresh. Only the tooltip is stored, so it is redone when the line or the size changes.
 */
#include "window/StatusLineLabel.h"

#include <QPainter>
#include <QStyle>

StatusLineLabel::StatusLineLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void StatusLineLabel::SetLine(const QString& line) {
    setText(line);
    UpdateToolTip();
    update();
}

std::pair<QString, QString> StatusLineLabel::Parts() const {
    const QString line = text();
    // The last tab splits: "Port:\t\tabc" gives "Port:\t\t" and "abc"; without a tab the whole
    // line is value.
    const qsizetype tab = line.lastIndexOf(u'\t');
    if (tab < 0)
        return {QString(), line};
    return {line.left(tab + 1), line.mid(tab + 1)};
}

int StatusLineLabel::CaptionWidth(const QString& caption) const {
    if (caption.isEmpty())
        return 0;
    // Tabs must expand here as in paintEvent, or the value would be drawn over the caption or away
    // from it.
    return fontMetrics().boundingRect(QRect(0, 0, 100000, 1000), Qt::TextExpandTabs, caption).width();
}

QString StatusLineLabel::ShownValue() const {
    const auto [caption, value] = Parts();
    const int room = contentsRect().width() - CaptionWidth(caption);
    return fontMetrics().elidedText(value, Qt::ElideMiddle, std::max(room, 0));
}

QSize StatusLineLabel::minimumSizeHint() const {
    // The column may be narrower than the whole line: the value is shortened to fit, but keeps enough
    // of its start and its end to be told from another port (a by-id name differs at its end), at
    // any font size.
    const QSize hint = QLabel::minimumSizeHint();
    // With a 60-pixel caption and 7-pixel average characters this is 60 + 7 * 26 = 242; a shorter
    // line keeps its own smaller hint.
    const int room = CaptionWidth(Parts().first) + fontMetrics().averageCharWidth() * kLeastShownCharacters;
    return {std::min(hint.width(), room), hint.height()};
}

QSize StatusLineLabel::sizeHint() const {
    return {minimumSizeHint().width(), QLabel::sizeHint().height()};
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
    // A value that fits comes back unchanged from ShownValue(), so any difference means it was
    // shortened.
    setToolTip(!value.isEmpty() && ShownValue() != value ? text() : QString());
}
