/*
 * Builds the address lists for the audio players and turns a choice from them into a token, either
 * from the entry's text or from its position. The lists and the position ranges share the same
 * three counts, so the two ways agree on the full list. The PIN command is built here too, with
 * its secret range marked for the log.
 */
#include "wire/audio/AudioAddressing.h"

#include "wire/WireText.h"

namespace AudioAddressing {

namespace {

constexpr int kChannels = 16;
constexpr int kPairs = 8;
constexpr int kGroups = 13;

// Every entry of the lists ends in its number, so the last two characters carry it.
QByteArray Numbered(const char* prefix, const QString& entry) {
    // "Ch. 7" gives " 7", trimmed to "7", and "Ch. Group 13" gives "13". A number of three digits
    // would lose its first one.
    return QByteArray(prefix) + entry.right(2).trimmed().toLatin1();
}

void AddNumbered(QStringList& list, const char* pattern, int count) {
    for (int n = 1; n <= count; ++n)
        list.append(QString::fromLatin1(pattern).arg(n));
}

} // namespace

QByteArray ChannelToken(const QString& entry) {
    if (entry.contains(QLatin1String("Ch. Pair")))
        return Numbered("P", entry);
    if (entry.contains(QLatin1String("Ch. Group")))
        return Numbered("G", entry);
    if (entry.contains(QLatin1String("Ch.")))
        return Numbered("C", entry);
    if (entry == QLatin1String("All"))
        return "P*";
    return {};
}

// Positions follow AddressList(true): 16 is C16, 17 is P1, 24 is P8, 25 is G1 and 37 is G13. In a
// list without the single channels position 1 is a pair, but here it would give C1; use
// ChannelToken for such lists.
QByteArray TokenAtIndex(int index) {
    if (index == 0)
        return "P*";
    if (index >= 1 && index <= kChannels)
        return "C" + QByteArray::number(index);
    if (index > kChannels && index <= kChannels + kPairs)
        return "P" + QByteArray::number(index - kChannels);
    if (index > kChannels + kPairs && index <= kChannels + kPairs + kGroups)
        return "G" + QByteArray::number(index - kChannels - kPairs);
    return {};
}

QStringList AddressList(bool withSingleChannels) {
    QStringList list{QStringLiteral("All")};
    if (withSingleChannels)
        AddNumbered(list, "Ch. %1", kChannels);
    AddNumbered(list, "Ch. Pair %1", kPairs);
    AddNumbered(list, "Ch. Group %1", kGroups);
    return list;
}

QStringList ChannelPairList() {
    QStringList list{QStringLiteral("All")};
    AddNumbered(list, "Ch. Pair %1", kPairs);
    return list;
}

QString NormalisePin(const QString& pin) {
    // The final true makes leftJustified cut as well as pad: "12" becomes "1200", "12345" becomes
    // "1234" and an empty PIN "0000".
    return pin.trimmed().leftJustified(kPinLength, QLatin1Char('0'), true);
}

PageCommand PinCommand(const QString& pin) {
    // One byte per character, as the player reads it; so the secret is always the four PIN bytes.
    const QByteArray normalised = WireText::Bytes(NormalisePin(pin));
    PageCommand command(QByteArray("S") + normalised + "KL");
    // Offset 1 skips the "S": in "S1200KL" the range covers "1200". Wire::Frame moves it along if
    // it puts a unit address in front.
    command.secret = {1, int(normalised.size())};
    return command;
}

} // namespace AudioAddressing
