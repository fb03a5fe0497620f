/*
 * Composes recorder commands by putting typed text in front of a mnemonic, with time fields
 * stripped by TimeDigits first. PlayCommands may return two commands, and they have to go out in
 * list order so that the file is selected before it is played.
 */
#include "wire/lighting/GlimmerCommands.h"
#include "wire/WireText.h"

namespace GlimmerCommands {

namespace {
constexpr char kZeroTime[] = "00000000";
}

QByteArray TimeDigits(const QString& time) {
    QString digits = time;
    digits.remove(QLatin1Char(':'));
    digits.remove(QLatin1Char('.'));
    return WireText::Bytes(digits);
}

QByteArray FileCommand(const QString& file, const char* mnemonic) {
    return WireText::Bytes(file) + mnemonic;
}

QList<QByteArray> PlayCommands(const QString& file, bool searchFirst, const QString& crossfade,
                               const char* mnemonic) {
    QList<QByteArray> commands;
    if (searchFirst)
        commands.append(FileCommand(file, kSelectCue));
    QByteArray fade = TimeDigits(crossfade);
    // Only exactly eight zeros count as no crossfade: "00:00:00.00" is dropped and leaves the
    // mnemonic alone, while "0:00" becomes "000" and is sent.
    if (fade == kZeroTime)
        fade.clear();
    commands.append(fade + mnemonic);
    return commands;
}

QByteArray ChasePlayCommand(const QString& offset, const QString& crossfade) {
    return TimeDigits(offset) + TimeDigits(crossfade) + kChasePlay;
}

QByteArray FeedThroughCommand(bool on) {
    return QByteArray(on ? "1" : "0") + kFeedThrough;
}

} // namespace GlimmerCommands
