/*
 * Composes the commands of the multi-channel players. An entry from AddressList becomes a short
 * token in AddressToken, and the command builders place that token between argument and mnemonic,
 * with a side letter after it in Left or Right mode. Format and colorspace entries are first
 * translated to the value they send; the two controller settings at the end carry no address.
 * Nothing here keeps state.
 */
#include "wire/video/SpindleCommands.h"

namespace Spindle {

namespace {

constexpr char kAll[] = "All";
// The trailing blank belongs to the text: AddressList builds entries with it and AddressToken
// removes it, so "Reproducer 12" becomes "R12" and not "R 12".
constexpr char kReproducer[] = "Reproducer ";
constexpr char kGroup[] = "Group ";

constexpr int kAvSpindleHd = 16;
constexpr int kDigitalSpindleHd = 18;
constexpr char kAvSpindleHdName[] = "A/V Spindle HD";
/// The formats every HD model lists; the rest of the table is the A/V model's own.
constexpr int kCommonOutputFormats = 8;

// The order is part of the protocol: SampleRateCommand sends the position, so "44100Hz" goes out
// as "1SR". kInitialSampleRate also indexes this list.
constexpr const char* kSampleRates[] = {"32000Hz", "44100Hz", "48000Hz", "96000Hz"};

} // namespace

QStringList AddressList(int reproducerCount, int groupCount) {
    QStringList list;
    for (int n = 1; n <= reproducerCount; ++n)
        list.append(QLatin1String(kReproducer) + QString::number(n));
    for (int n = 1; n <= groupCount; ++n)
        list.append(QLatin1String(kGroup) + QString::number(n));
    list.append(QLatin1String(kAll));
    return list;
}

QByteArray AddressToken(const QString& entry) {
    QString token = entry;
    token.replace(QLatin1String(kReproducer), QLatin1String("R"));
    token.replace(QLatin1String(kGroup), QLatin1String("G"));
    token.replace(QLatin1String(kAll), QLatin1String("*"));
    return token.toLatin1();
}

bool IsSingleReproducer(const QString& entry) {
    return entry.contains(QLatin1String("Reproducer"));
}

QByteArray Side(PlaybackMode mode) {
    switch (mode) {
    case PlaybackMode::Left: return "L";
    case PlaybackMode::Right: return "R";
    case PlaybackMode::Normal: break;
    }
    return {};
}

QByteArray ModeCommand(PlaybackMode mode, const QByteArray& argument, const QByteArray& address,
                       const char* normal, const char* sided) {
    // With argument "5", address "R3" and the mnemonics "PL" and "PI", Normal gives "5R3PL" and
    // Left gives "5R3LPI".
    if (mode == PlaybackMode::Normal)
        return argument + address + normal;
    // Tested after Normal has returned, so a command without a sided form still works in Normal
    // mode.
    if (!sided)
        return {};
    return argument + address + Side(mode) + sided;
}

QByteArray FileCommand(PlaybackMode mode, const QByteArray& file, const QByteArray& address,
                       const char* normal, const char* sided) {
    // An empty file would otherwise leave address and mnemonic alone, such as "R3PL", a message
    // that names no file.
    if (file.isEmpty())
        return {};
    return ModeCommand(mode, file, address, normal, sided);
}

QByteArray AddressedCommand(const QByteArray& argument, const QByteArray& address, const char* mnemonic) {
    return argument + address + mnemonic;
}

bool HasOutputFormats(int productId) {
    return productId == kAvSpindleHd || productId == kDigitalSpindleHd;
}

QStringList OutputFormatEntries(const QString& productName) {
    const std::span<const SingleChannel::OutputFormat> all(kOutputFormats);
    // Taking the first eight entries works only while the A/V model's own format stays last. A new
    // common format goes before it and raises kCommonOutputFormats.
    return SingleChannel::OutputFormatEntries(
        productName == QLatin1String(kAvSpindleHdName) ? all : all.first(kCommonOutputFormats));
}

QByteArray OutputFormatCommand(const QString& entry, const QByteArray& address) {
    // The whole table is searched whatever the product; only the list from OutputFormatEntries is
    // narrowed. "720p" for "*" gives "720P59*VO".
    const QByteArray code = SingleChannel::OutputFormatCode(kOutputFormats, entry);
    if (code.isEmpty())
        return {};
    return AddressedCommand(code, address, kOutputFormat);
}

QStringList ColorspaceEntries() {
    return {QLatin1String(SingleChannel::kYPbPr), QLatin1String(SingleChannel::kRGsB)};
}

QByteArray ColorspaceCommand(const QString& entry, const QByteArray& address) {
    // The digit is not the list position: "RGsB" comes second in ColorspaceEntries but sends 0.
    if (entry == QLatin1String(SingleChannel::kRGsB))
        return AddressedCommand("0", address, kColorspace);
    if (entry == QLatin1String(SingleChannel::kYPbPr))
        return AddressedCommand("1", address, kColorspace);
    return {};
}

QStringList VideoFormats() {
    return {QStringLiteral("NTSC"), QStringLiteral("PAL")};
}

QStringList SampleRates() {
    QStringList rates;
    for (const char* rate : kSampleRates)
        rates.append(QLatin1String(rate));
    return rates;
}

QByteArray VideoFormatCommand(const QString& entry) {
    return SingleChannel::SwitchCommand(entry == QLatin1String("PAL"), kVideoFormat);
}

QByteArray SampleRateCommand(const QString& entry) {
    const qsizetype index = SampleRates().indexOf(entry);
    // indexOf gives -1 for an unknown text, which must not go out as a number.
    return SingleChannel::NumberCommand(index < 0 ? kInitialSampleRate : int(index), kSampleRate);
}

} // namespace Spindle
