/*
 * Joins an argument and a mnemonic into one message, without a line end. The two file functions
 * answer a missing or unusable file with an empty message.
 */
#include "pages/video/SingleChannelCommand.h"

namespace SingleChannel {

QByteArray NumberCommand(int value, const char* mnemonic) {
    return QByteArray::number(value) + mnemonic;
}

QByteArray FileNumberCommand(int fileNumber, const char* mnemonic) {
    if (fileNumber < 0 || fileNumber > kMaxFileNumber)
        return {};
    return NumberCommand(fileNumber, mnemonic);
}

QByteArray FileCommand(const QByteArray& fileArgument, const char* mnemonic) {
    // Without this test the bare mnemonic would remain, and "PL" alone is a command too.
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

} // namespace SingleChannel
