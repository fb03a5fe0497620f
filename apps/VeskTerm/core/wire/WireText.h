#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// Typed text as the products read it: 8-bit characters, one byte per character (Latin-1). Every
/// text a user types that goes on the wire (custom strings, page fields) is converted here, never
/// as UTF-8.
namespace WireText {

/// Whether every character of the text has a one-byte form (U+0000..U+00FF).
bool IsEncodable(const QString& text);

/// The position (in UTF-16 units) of the first character without a one-byte form, or -1.
qsizetype FirstUnsendable(const QString& text);

/// The whole character that starts at position (both halves of a surrogate pair), for messages.
QString CharacterAt(const QString& text, qsizetype position);

/// The text's wire bytes, or nothing when a character has no one-byte form.
std::optional<QByteArray> Encode(const QString& text);

/// The wire bytes of text already checked with IsEncodable (page fields are checked when they are
/// read back). A character without a one-byte form would become '?', so never call this unchecked.
/// Each UTF-16 unit gives exactly one byte.
QByteArray Bytes(const QString& text);

/// The text of wire bytes: each byte becomes its character.
QString Decode(const QByteArray& bytes);

/// What a page says when a field holds a character that cannot be sent; empty when every
/// character can be.
QString RefusalText(const QString& text);

} // namespace WireText
