/*
 * Joins arguments, address tokens and mnemonics into the audio players' commands. The builders end
 * in one of the two Command overloads, which add no separator and check nothing, so an empty piece
 * simply drops out of the message. The eight-channel player has its own tokens and a table of
 * acknowledge modes that supplies both the list texts and the commands.
 */
#include "wire/audio/AudioCommands.h"

#include "wire/audio/AudioAddressing.h"

namespace AudioCommands {

namespace {

// The name is both the text shown in the list and the key that AcknowledgeModeCommand looks up, so
// changing it here changes both together.
struct AcknowledgeMode {
    const char* name;
    const char* mnemonic;
    bool takesOffset;
};

constexpr AcknowledgeMode kAcknowledgeModes[] = {
    {"Simple Channel Response", "RAK", false}, {"Flag Offset", "FAK", true},
    {"Variable Offset", "WAK", true},          {"Set Variable", "VAK", true},
    {"Start Sequence", "SAK", true},
};

constexpr int kOctavoChannels = 8;

} // namespace

QByteArray Command(const QByteArray& argument, const char* mnemonic) {
    return argument + mnemonic;
}

QByteArray Command(const QByteArray& argument, const QByteArray& token, const char* mnemonic) {
    return argument + token + mnemonic;
}

QByteArray FileCommand(const QByteArray& fileArgument, const QByteArray& token, const char* mnemonic) {
    // Without this test the token and mnemonic would still be joined and sent as a command that
    // names no file.
    if (fileArgument.isEmpty())
        return {};
    return Command(fileArgument, token, mnemonic);
}

QByteArray ButtonLockCommand(bool on) {
    return Command(on ? "B0" : "B1", kKeyLock);
}

QByteArray MenuLockCommand(bool on) {
    return Command(on ? "L1" : "L0", kKeyLock);
}

QByteArray CrossfadeCommand(const QByteArray& duration, int destinationIndex) {
    // The index counts in the full list, single channels included: 18 gives "P2". An index outside
    // it gives no token, so "2000" would go out as "2000XF".
    return Command(duration, AudioAddressing::TokenAtIndex(destinationIndex), kCrossfade);
}

QByteArray CrossfadeSwitch(bool enable) {
    return Command(enable ? "E1" : "E0", kCrossfade);
}

QByteArray ChannelStatusQuery() {
    return Command({}, "P*", kStatus);
}

QByteArray OctavoChannelToken(const QString& entry) {
    if (entry == QLatin1String("All"))
        return "*";
    return entry.toLatin1();
}

QStringList OctavoChannelList() {
    // Apart from "All" the entries are bare numbers, which is why OctavoChannelToken can return an
    // entry unchanged.
    QStringList list{QStringLiteral("All")};
    for (int n = 1; n <= kOctavoChannels; ++n)
        list.append(QString::number(n));
    return list;
}

QByteArray OctavoPlayCommand(bool appendFile, int fileNumber, const QByteArray& token, const char* mnemonic) {
    // Without appendFile the file number is ignored, whatever its value; with it, 0 is sent as
    // "0".
    return Command(appendFile ? QByteArray::number(fileNumber) : QByteArray(), token, mnemonic);
}

QStringList AcknowledgeModes() {
    QStringList modes;
    for (const AcknowledgeMode& mode : kAcknowledgeModes)
        modes.append(QString::fromLatin1(mode.name));
    return modes;
}

QByteArray AcknowledgeModeCommand(const QString& mode, const QByteArray& offset) {
    // The name must match in full, case included. "Flag Offset" with "100" gives "100FAK", while
    // the simple mode drops the offset; an empty offset leaves the mnemonic alone.
    for (const AcknowledgeMode& known : kAcknowledgeModes)
        if (mode == QLatin1String(known.name))
            return Command(known.takesOffset ? offset : QByteArray(), known.mnemonic);
    return {};
}

} // namespace AudioCommands
