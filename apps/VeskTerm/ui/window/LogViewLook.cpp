#include "window/LogViewLook.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace LogViewLook {
namespace {

double Luminance(const QColor& colour) {
    const auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

/// a moved the fraction t of the way to b.
QColor Mix(const QColor& a, const QColor& b, double t) {
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    // Whole 8-bit channels: what the screen shows is then exactly the colour reasoned about.
    const auto channel = [t](int p, int q) { return int(std::lround(p + (q - p) * t)); };
    return QColor(channel(x.red(), y.red()), channel(x.green(), y.green()), channel(x.blue(), y.blue()));
}

/// How far apart two colours look, roughly: 0 (the same) to about 441.
double Distance(const QColor& a, const QColor& b) {
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    const double dr = x.red() - y.red();
    const double dg = x.green() - y.green();
    const double db = x.blue() - y.blue();
    return std::sqrt(dr * dr + dg * dg + db * db);
}

/// wanted, moved toward fallback only as far as it must be to read on background.
QColor Readable(const QColor& wanted, const QColor& fallback, const QColor& background) {
    for (int step = 0; step <= 10; ++step) {
        const QColor candidate = Mix(wanted, fallback, step / 10.0);
        if (Contrast(candidate, background) >= kReadableContrast)
            return candidate;
    }
    return fallback;
}

// Below this two colours pass for one at a glance.
constexpr double kDistinctDistance = 60;

// The printable Latin-1 characters, as the pane shows them (control characters become blanks).
template <typename Visit> void ForEachShownCharacter(Visit visit) {
    for (char16_t c = 0x20; c <= 0xFF; ++c) {
        if ((c >= 0x7F && c < 0xA0) || c == 0xAD)
            continue;
        visit(QChar(c));
    }
}

} // namespace

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colours ColoursFor(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor highlight = palette.color(QPalette::Highlight);
    // A theme whose links look like its text has no second text colour: the highlight gives one.
    QColor sentHue = palette.color(QPalette::Link);
    if (Distance(sentHue, text) < kDistinctDistance)
        sentHue = highlight;
    Colours c;
    c.text[size_t(LogDirection::Other)] = text;
    c.text[size_t(LogDirection::Received)] = text;
    c.text[size_t(LogDirection::Sent)] = Readable(sentHue, text, base);
    c.mark = c.text;
    c.mark[size_t(LogDirection::Other)] = QColor(); // no mark
    // As strong a tint of the highlight as the text still reads on; weaker than the selection's.
    c.matchText = text;
    c.matchBackground = Mix(base, highlight, 0.15);
    for (int percent = 45; percent >= 15; percent -= 5) {
        const QColor candidate = Mix(base, highlight, percent / 100.0);
        if (Contrast(text, candidate) >= kReadableContrast) {
            c.matchBackground = candidate;
            break;
        }
    }
    if (Contrast(text, c.matchBackground) < kReadableContrast &&
        Contrast(palette.color(QPalette::HighlightedText), c.matchBackground) >
            Contrast(text, c.matchBackground))
        c.matchText = palette.color(QPalette::HighlightedText);
    return c;
}

std::optional<qreal> UniformAdvance(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    bool uniform = zero > 0;
    ForEachShownCharacter(
        [&](QChar c) { uniform = uniform && std::abs(metrics.horizontalAdvance(c) - zero) < 0.01; });
    return uniform ? std::optional<qreal>(zero) : std::nullopt;
}

bool IsFixedPitch(const QFont& font) {
    return QFontInfo(font).fixedPitch() || UniformAdvance(font).has_value();
}

QFont FixedPitchFont(const QFont& font) {
    if (IsFixedPitch(font))
        return font;
    // "monospace" is the desktop's own choice; the others are common where that alias is missing.
    for (const char* family : {"monospace", "DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono",
                               "Noto Mono", "Nimbus Mono PS", "Courier New"}) {
        QFont candidate = font;
        candidate.setFamilies({QString::fromLatin1(family)});
        candidate.setStyleHint(QFont::TypeWriter);
        candidate.setFixedPitch(true);
        if (IsFixedPitch(candidate))
            return candidate;
    }
    return font;
}

Columns ColumnsFor(const QFont& font) {
    Columns columns;
    columns.font = font;
    if (const std::optional<qreal> advance = UniformAdvance(font)) {
        columns.width = std::max(1, int(std::ceil(*advance - 0.01)));
        // Drawn unhinted, a monospace font's letters are a fraction of a pixel narrower than a
        // column, and a long line would drift off its columns.
        if (std::abs(columns.width - *advance) > 0.001)
            columns.font.setLetterSpacing(QFont::AbsoluteSpacing, columns.width - *advance);
        return columns;
    }
    const QFontMetricsF metrics(font);
    qreal widest = metrics.horizontalAdvance(QLatin1Char('0'));
    ForEachShownCharacter([&](QChar c) { widest = std::max(widest, metrics.horizontalAdvance(c)); });
    columns.width = std::max(1, int(std::ceil(widest - 0.01)));
    columns.eachCharacter = true;
    return columns;
}

} // namespace LogViewLook
