/*
 * Turns a field's dotted text into an address and finds the list entry for a text; the fixed-list
 * lookup starts from the exact match and falls back from there.
 */
#include "pagelogic/config/ConfigFields.h"

namespace ConfigFields {

quint32 ParseAddress(const QString& text) {
    const QStringList octets = text.split(QLatin1Char('.'));
    quint32 address = 0;
    // The first octet ends up highest: "10.1" gives 0x0A010000, since missing octets still shift
    // in a 0.
    for (int i = 0; i < 4; ++i)
        address = (address << 8) | (i < octets.size() ? (octets.at(i).toUInt() & 0xFF) : 0);
    return address;
}

int ListIndexFor(const QStringList& items, const QString& text) {
    return int(items.indexOf(text));
}

int FixedListIndexFor(const QStringList& items, const QString& text) {
    const int index = ListIndexFor(items, text);
    if (index >= 0)
        return index;
    return items.isEmpty() ? -1 : 0;
}

} // namespace ConfigFields
