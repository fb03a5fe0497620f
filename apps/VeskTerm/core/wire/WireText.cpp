/*
 * Converts typed text to Latin-1 bytes and back, and finds the characters that have no such byte.
 * One test per UTF-16 unit decides both the yes/no check and the search, so a refusal text is
 * empty in the same cases where Encode gives bytes.
 */
#include "wire/WireText.h"

#include <algorithm>

namespace WireText {

namespace {
bool HasByte(QChar c) {
    return c.unicode() <= 0xFF;
}
} // namespace

bool IsEncodable(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), HasByte);
}

qsizetype FirstUnsendable(const QString& text) {
    // Both halves of a surrogate pair are above 0xFF, so the search stops at the high half, which
    // is where CharacterAt must start to return the pair whole.
    const auto found = std::find_if_not(text.cbegin(), text.cend(), HasByte);
    return found == text.cend() ? -1 : qsizetype(found - text.cbegin());
}

QString CharacterAt(const QString& text, qsizetype position) {
    if (position < 0 || position >= text.size())
        return {};
    // The size test comes before the second at(), which must not read past the end; a lone
    // surrogate is returned as one unit.
    const bool pair = text.at(position).isHighSurrogate() && position + 1 < text.size() &&
                      text.at(position + 1).isLowSurrogate();
    return text.mid(position, pair ? 2 : 1);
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

QString RefusalText(const QString& text) {
    const qsizetype bad = FirstUnsendable(text);
    if (bad < 0)
        return {};
    return QStringLiteral("The character '%1' cannot be sent to the product. Please use only 8-bit "
                          "characters (letters, digits and the accented letters of Western European "
                          "languages).")
        .arg(CharacterAt(text, bad));
}

} // namespace WireText
