#pragma once

#include <QString>
#include <QStringList>

/// The rules behind the configuration pages' fields that stand beside their button; the fields
/// themselves are in ui/pages/config/ConfigFields.h.
namespace ConfigFields {

/// What an address field accepts while it is typed: up to four octets of 0..255, any of them empty.
inline constexpr char kDottedPattern[] =
    R"(^((25[0-5]|2[0-4]\d|1\d\d|\d?\d)?\.){0,3}(25[0-5]|2[0-4]\d|1\d\d|\d?\d)?$)";

/// Dotted text as an address. Like an address control, an octet left empty or missing reads as 0,
/// so the field always holds four octets.
quint32 ParseAddress(const QString& text);

/// The item a list shows for text: the equal item's index; otherwise -1, meaning an editable list
/// shows the text as typed, and a fixed one its first item (or none when it is empty).
int ListIndexFor(const QStringList& items, const QString& text);
/// The index a fixed list selects for text: the equal item, else its first item, else -1.
int FixedListIndexFor(const QStringList& items, const QString& text);

} // namespace ConfigFields
