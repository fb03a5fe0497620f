#pragma once

#include <QString>

#include <optional>

/// Reading an integer field the way the page framework's data exchange does: surrounding blanks
/// are allowed, anything else that is not a (signed) 32-bit integer is refused, and a ranged field
/// refuses values outside its bounds. The texts are the ones the user sees.
namespace IntegerField {

inline constexpr char kNotAnInteger[] = "Please enter an integer.";
inline constexpr char kOutOfRange[] = "Please enter an integer between %1 and %2.";

struct Range {
    int min;
    int max;
};

struct Result {
    std::optional<int> value; ///< set when the text is acceptable
    QString error;            ///< the message to show otherwise
};

/// Parses text; with a range, also checks min <= value <= max.
Result Parse(const QString& text, std::optional<Range> range = std::nullopt);

/// "Please enter an integer between min and max."
QString OutOfRangeText(Range range);

} // namespace IntegerField
