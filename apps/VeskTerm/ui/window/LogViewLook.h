#pragma once

#include "session/LogText.h"

#include <QColor>
#include <QFont>

#include <array>
#include <optional>

class QPalette;

/// How the log pane looks: its colours, all derived from the widget's palette so that a dark theme
/// gets readable ones, and its font, which must give every character the same width.
namespace LogViewLook {

/// The contrast ratio of two colours as WCAG defines it: 1 (the same) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b);

/// Text that reads well on a background has at least this contrast (WCAG AA).
inline constexpr double kReadableContrast = 4.5;

struct Colours {
    /// Text and margin mark of each direction (LogDirection as index).
    std::array<QColor, 3> text;
    std::array<QColor, 3> mark;
    QColor matchBackground; ///< every occurrence of the searched text
    QColor matchText;       ///< the text painted on it

    const QColor& TextOf(LogDirection direction) const { return text[size_t(direction)]; }
    const QColor& MarkOf(LogDirection direction) const { return mark[size_t(direction)]; }
};

/// Received entries and notices in the palette's text colour; sent entries in its link colour,
/// brought toward the text colour until it reads on the base; matches a blend of base and
/// highlight (so distinct from the selection) on which the text still reads.
Colours ColoursFor(const QPalette& palette);

/// The advance every printable Latin-1 character of the font has, when they all have the same one
/// (it may be fractional: fonts drawn without hinting); none for a proportional font.
std::optional<qreal> UniformAdvance(const QFont& font);
/// Whether the font is fixed-pitch: it says so, or its advances are uniform (some monospace fonts
/// do not declare themselves).
bool IsFixedPitch(const QFont& font);

/// How the pane lays characters out in columns of whole pixels.
struct Columns {
    int width = 1; ///< pixels per column
    /// Each character is drawn on its own, centred in its column (a proportional font); else a
    /// line is drawn as one string in font.
    bool eachCharacter = false;
    /// The font to draw with: a uniform font's letters spaced out to the whole column, so that a
    /// string drawn at once lands on its columns however long the line.
    QFont font;
};
Columns ColumnsFor(const QFont& font);
/// The font itself when it is fixed-pitch; else, at the same size, the first monospace family
/// installed that is; else the font itself (the pane then places each character in a cell).
QFont FixedPitchFont(const QFont& font);

} // namespace LogViewLook
