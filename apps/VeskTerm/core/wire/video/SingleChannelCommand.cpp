/*
 * Builds the byte messages of the single-channel language by joining an argument directly to a
 * mnemonic, and turns list entries into the codes that go into them. The functions keep no state
 * and send nothing themselves. An empty result means there is nothing to send.
 */
#include "wire/video/SingleChannelCommand.h"
#include "wire/WireText.h"

namespace SingleChannel {

QByteArray NumberCommand(int value, const char* mnemonic) {
    return QByteArray::number(value) + mnemonic;
}

QByteArray FileNumberCommand(int fileNumber, const char* mnemonic) {
    // Both limits pass: with "PL", 0 gives "0PL" and 99999 gives "99999PL", while -1 and 100000
    // give an empty result.
    if (fileNumber < 0 || fileNumber > kMaxFileNumber)
        return {};
    return NumberCommand(fileNumber, mnemonic);
}

QByteArray FileCommand(const QByteArray& fileArgument, const char* mnemonic) {
    // Without this test an empty argument would leave the bare mnemonic, which is a well-formed
    // message itself.
    if (fileArgument.isEmpty())
        return {};
    return fileArgument + mnemonic;
}

QByteArray SwitchCommand(bool on, const char* mnemonic) {
    return QByteArray(on ? "1" : "0") + mnemonic;
}

QByteArray PercentCommand(int value, const char* mnemonic) {
    return QByteArray::number(value) + '%' + mnemonic;
}

QByteArray QuotedCommand(const QString& text, const char* mnemonic) {
    return '"' + WireText::Bytes(text) + '"' + mnemonic;
}

QByteArray CodeCommand(const QByteArray& code, const char* mnemonic) {
    if (code.isEmpty())
        return {};
    return code + mnemonic;
}

QStringList GalliardOutputFormats() {
    return {"1080i",        "720p",        "480p",        "1080i25-16:9", "1080i29-16:9",
            "1080i30-16:9", "1080i25-4:3", "720p50-16:9", "720p59-16:9",  "720p60-16:9",
            "720p50-4:3",   "720p59-4:3",  "720p60-4:3",  "NTSC",         "PAL"};
}

QStringList OutputFormatEntries(std::span<const OutputFormat> table) {
    QStringList entries;
    for (const OutputFormat& format : table)
        entries << QString::fromLatin1(format.entry);
    return entries;
}

QByteArray OutputFormatCode(std::span<const OutputFormat> table, const QString& entry) {
    for (const OutputFormat& format : table)
        if (entry == QLatin1String(format.entry))
            return format.code;
    // An empty code stays empty through CodeCommand, so an unknown entry never becomes a bare
    // mnemonic.
    return {};
}

QByteArray ColorspaceCommand(const QString& entry) {
    if (entry == QLatin1String(kRGsB))
        return SwitchCommand(false, kColorspace);
    if (entry == QLatin1String(kYPbPr))
        return SwitchCommand(true, kColorspace);
    return {};
}

QByteArray RelayCommand(RelayState state, char relay) {
    const char stateChar = state == RelayState::Auto ? 'X' : state == RelayState::Off ? '0' : '1';
    // The empty QByteArray makes each + append a character; stateChar + relay alone would add two
    // integers. On with 'F' gives "1FRL".
    return QByteArray() + stateChar + relay + kRelay;
}

} // namespace SingleChannel
