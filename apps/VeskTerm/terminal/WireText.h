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

/// The text's wire bytes, or nothing when a character has no one-byte form.
std::optional<QByteArray> Encode(const QString& text);

/// The wire bytes of text already checked with IsEncodable (page fields are checked when they are
/// read back). A character without a one-byte form would become '?', so never call this unchecked.
QByteArray Bytes(const QString& text);

/// The text of wire bytes: each byte becomes its character.
QString Decode(const QByteArray& bytes);

} // namespace WireText
