#include "window/ConnectionStateLabel.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGreenHue = 120;
constexpr int kRedHue = 0;
constexpr double kLeastContrast = 4.5; // what small text needs to be read easily

double Luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// A hue as light or as dark as it must be to stand out from the window: lighter on a dark window,
// darker on a light one, starting from the hue at its most vivid.
QColor ReadableHue(int hue, const QColor& window) {
    const bool darkWindow = window.lightnessF() < 0.5;
    QColor colour;
    for (int step = 0; step <= 50; ++step) {
        const float lightness = 0.5f + (darkWindow ? 0.01f : -0.01f) * float(step);
        colour = QColor::fromHslF(float(hue) / 360.0f, 0.9f, lightness);
        if (ContrastRatio(colour, window) >= kLeastContrast)
            break;
    }
    return colour;
}

} // namespace

ConnectionStateLabel::ConnectionStateLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // A reason with a long path must not widen the status column: the tooltip has it whole.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setAccessibleName(QStringLiteral("Connection State"));
    setAccessibleDescription(QStringLiteral("Status/Connection State"));
    SetState(ConnectionState::Closed());
}

void ConnectionStateLabel::SetState(const ConnectionState& state) {
    m_state = state;
    setText(ShortText(state));
    setToolTip(state.kind == ConnectionState::Kind::Failed ? state.Text() : QString());
    ApplyColour();
}

QString ConnectionStateLabel::ShortText(const ConnectionState& state) {
    if (state.kind != ConnectionState::Kind::Failed || state.reason.isEmpty())
        return state.Text();
    // The first sentence names what failed; the advice after it is in the tooltip.
    QString first = state.reason;
    if (const qsizetype end = first.indexOf(QStringLiteral(". ")); end > 0)
        first.truncate(end + 1);
    return QStringLiteral("Failed: ") + first;
}

QColor ConnectionStateLabel::ColourFor(ConnectionState::Kind kind, const QPalette& palette) {
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    switch (kind) {
    case ConnectionState::Kind::Open: return ReadableHue(kGreenHue, window);
    case ConnectionState::Kind::Failed: return ReadableHue(kRedHue, window);
    case ConnectionState::Kind::Closed: break;
    }
    return palette.color(QPalette::Active, QPalette::PlaceholderText);
}

void ConnectionStateLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A theme change brings a new palette: the state's colour follows it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::StyleChange)
        ApplyColour();
}

void ConnectionStateLabel::ApplyColour() {
    QPalette shown = palette();
    const QColor colour = ColourFor(m_state.kind, shown);
    // Setting the palette is itself a palette change: only a new colour is set.
    if (shown.color(QPalette::Active, QPalette::WindowText) == colour &&
        shown.isBrushSet(QPalette::Active, QPalette::WindowText))
        return;
    shown.setColor(QPalette::WindowText, colour);
    setPalette(shown);
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
