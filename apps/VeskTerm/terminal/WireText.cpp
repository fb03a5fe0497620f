/*
 * Converts between QString and Latin-1 bytes, with Encode testing the range before it converts.
 */
#include "terminal/WireText.h"

#include <algorithm>

namespace WireText {

bool IsEncodable(const QString& text) {
    // Empty text passes; characters beyond U+FFFF fail, as their surrogates exceed 0xFF.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

std::optional<QByteArray> Encode(const QString& text) {
    if (!IsEncodable(text))
        return std::nullopt;
    return text.toLatin1();
}

QByteArray Bytes(const QString& text) {
    return text.toLatin1();
}

QString Decode(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

} // namespace WireText
