/*
 * Turns field text into an integer or an error message, checking the range only once the number
 * has parsed.
 */
#include "pagelogic/IntegerField.h"

namespace IntegerField {

QString OutOfRangeText(Range range) {
    return QString::fromLatin1(kOutOfRange).arg(range.min).arg(range.max);
}

Result Parse(const QString& text, std::optional<Range> range) {
    bool ok = false;
    // toInt also fails on overflow, so 2147483648 gives kNotAnInteger even with a range.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return {std::nullopt, QString::fromLatin1(kNotAnInteger)};
    if (range && (value < range->min || value > range->max))
        return {std::nullopt, OutOfRangeText(*range)};
    return {value, {}};
}

} // namespace IntegerField
