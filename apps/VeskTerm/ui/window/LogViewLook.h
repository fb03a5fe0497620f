#pragma once

#include "session/LogText.h"

#include <QColor>
#include <QFont>

#include <array>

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

/// Whether every printable Latin-1 character of the font has the same whole-pixel advance, so that a
/// line can be drawn as one string and still land on its columns.
bool HasUniformAdvances(const QFont& font);
/// Whether the font is fixed-pitch: it says so, or its advances are uniform (some monospace fonts
/// do not declare themselves).
bool IsFixedPitch(const QFont& font);
/// The width of a column in whole pixels: the widest shown character's advance, rounded up.
int CellWidth(const QFont& font);
/// The font itself when it is fixed-pitch; else, at the same size, the first monospace family
/// installed that is; else the font itself (the pane then places each character in a cell).
QFont FixedPitchFont(const QFont& font);

} // namespace LogViewLook
