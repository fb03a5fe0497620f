/*
 * Assembles video commands, with Compose as the one place that fixes the order of value, selector
 * and mnemonic. The small builders each convert one kind of control value and hand it on; several
 * return an empty array for an unusable value, which callers must take as nothing to send. The
 * rest supplies list entries and the selectors and values derived from them. ChannelSelector and
 * AssignGroup match special entries by their exact text, so the lists and these functions must use
 * the same constants.
 */
#include "wire/video/ChannelCommand.h"

#include "wire/WireText.h"

#include <QRegularExpression>

namespace ChannelCommand {

QByteArray Compose(const QByteArray& value, const QByteArray& selector, const char* mnemonic) {
    return value + selector + mnemonic;
}

QByteArray File(const QByteArray& fileArgument, const QByteArray& selector, const char* mnemonic) {
    // An empty file argument builds nothing, unlike Text, which still sends the selector and
    // mnemonic for an empty text.
    if (fileArgument.isEmpty())
        return {};
    return Compose(fileArgument, selector, mnemonic);
}

QByteArray Switch(bool on, const QByteArray& selector, const char* mnemonic) {
    return Compose(on ? "1" : "0", selector, mnemonic);
}

QByteArray Quoted(const QString& text, const QByteArray& selector, const char* mnemonic) {
    // An empty text still sends its pair of quotes, so the value is never missing.
    return Compose('"' + WireText::Bytes(text) + '"', selector, mnemonic);
}

QByteArray Text(const QString& text, const QByteArray& selector, const char* mnemonic) {
    return Compose(WireText::Bytes(text), selector, mnemonic);
}

QByteArray Position(int index, const QByteArray& selector, const char* mnemonic) {
    // The value has to be one digit, because '0' + index leaves the digits after 9: index 10 would
    // become ':'. A negative index, such as -1 for no selection, also builds nothing.
    if (index < 0 || index > 9)
        return {};
    return Compose(QByteArray(1, char('0' + index)), selector, mnemonic);
}

QByteArray FirstCharacter(const QString& entry, const QByteArray& selector, const char* mnemonic) {
    if (entry.isEmpty())
        return {};
    // An entry such as "3-Normal" is reduced to "3", so lists used this way must begin each entry
    // with its one-character code.
    return Compose(WireText::Bytes(entry.left(1)), selector, mnemonic);
}

// Four-channel player ---------------------------------------------------------------------------

QByteArray ChannelSelector(const QString& channelEntry) {
    // The entry for all channels is display text and has to be swapped for its wire selector;
    // other entries are sent as they stand.
    if (channelEntry == QLatin1String(kAllEntry))
        return kAllChannels;
    return WireText::Bytes(channelEntry);
}

QStringList ChannelEntries() {
    return QStringList{QString::fromLatin1(kAllEntry)} + GroupEntries(4);
}

QStringList GroupEntries(int channelCount) {
    QStringList entries;
    // A count of zero or less gives an empty list, and AssignEntries then holds only the entry for
    // no group.
    for (int group = 1; group <= channelCount; ++group)
        entries << QString::number(group);
    return entries;
}

QStringList AssignEntries(int channelCount) {
    return QStringList{QString::fromLatin1(kNoGroupEntry)} + GroupEntries(channelCount);
}

QByteArray AssignGroup(const QString& assignEntry, const QByteArray& channel) {
    // No group is sent as group 0. The channel takes the selector's place, so group 2 for channel
    // 3 gives "23" before the mnemonic.
    const QByteArray group = assignEntry == QLatin1String(kNoGroupEntry) ? "0" : WireText::Bytes(assignEntry);
    return Compose(group, channel, kAssignGroup);
}

QStringList QuartetOutputs() {
    return {"NTSC", "PAL", "PALM", "480i", "480p", "576i", "576p", "720p", "1080i"};
}

QStringList QuartetColorspaces() {
    return {"RGB", "YUV", "Composite"};
}

QStringList QuartetAspects() {
    return {"4:3 Normal", "4:3 PanAndScan", "4:3 Letterbox", "16:9 Normal", "16:9 H-Center", "16:9 V-Center"};
}

QStringList QuartetColors() {
    return {"White", "Red",       "Green",   "Blue",     "Yellow", "Cyan",      "Pink",
            "Black", "DarkGreen", "DarkRed", "DarkBlue", "Peach",  "LightBlue", "Magenta"};
}

QStringList QuartetFonts() {
    return {"Arial", "Comic Sans MS", "Courier New", "Script", "Times New Roman"};
}

QStringList QuartetSpeeds() {
    return {"0-Slowest", "1-Slower", "2-Slow", "3-Normal", "4-Fast", "5-Faster", "6-Fastest"};
}

// Graphic video station ---------------------------------------------------------------------------

QByteArray VideoSelector(bool broadcast) {
    return broadcast ? kAllChannels : kVideoChannel;
}

QByteArray ReversedSwitch(bool on, const char* mnemonic) {
    // The wire sense is inverted: on sends "0" and off sends "1", with no selector between digit
    // and mnemonic.
    return Switch(!on, {}, mnemonic);
}

QByteArray OutputMode(const QString& mode) {
    // The mode name is the whole command here; neither selector nor mnemonic follows.
    return WireText::Bytes(mode);
}

QByteArray ImmediateText(const QString& text) {
    if (text.isEmpty())
        return {};
    return Text(text, {}, kBannerText);
}

QByteArray ColorPair(const QString& box) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,2}$"));
    if (!hex.match(box).hasMatch())
        return {};
    // Filling on the left keeps the value of a single digit: "F" becomes "0F", where filling on
    // the right would make it F0. Letter case is kept.
    return WireText::Bytes(box.rightJustified(2, QLatin1Char('0')));
}

QByteArray ManualColor(const QString& red, const QString& green, const QString& blue) {
    const QByteArray r = ColorPair(red), g = ColorPair(green), b = ColorPair(blue);
    // One bad box stops the whole command, since the pairs are joined without separators and a
    // missing one would shift the rest. Red "F", green "80" and blue "0" give "0F8000" before the
    // mnemonic.
    if (r.isEmpty() || g.isEmpty() || b.isEmpty())
        return {};
    return r + g + b + kBannerColor;
}

QString ColorPairRefusal(const QString& boxLabel) {
    return QStringLiteral("%1 must be one or two hexadecimal digits (0 to FF).").arg(boxLabel);
}

QByteArray BannerSize(int size) {
    // Both limits are themselves valid sizes; a size outside them builds nothing rather than being
    // clamped.
    if (size < 0 || size > kMaxBannerSize)
        return {};
    return SingleChannel::NumberCommand(size, kBannerSize);
}

QStringList LanternOutputModes() {
    return {"MONITOR", "MONITOR_PAL", "NTSC", "PAL"};
}

QStringList LanternColors() {
    return {"Manual",      "White",     "Red",      "Green",      "Blue",      "Yellow",      "Orange",
            "Purple",      "Gray",      "LightRed", "LightGreen", "LightBlue", "LightYellow", "LightOrange",
            "LightPurple", "LightGray", "Brown",    "Teal",       "Fuschia",   "Tan"};
}

QStringList LanternFonts() {
    return {"Arial", "Courier New", "Times New Roman"};
}

QStringList LanternSpeeds() {
    return {"0-Still", "1-Slow", "2-Fast", "3-Fastest"};
}

} // namespace ChannelCommand
