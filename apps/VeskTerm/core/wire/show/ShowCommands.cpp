/*
 * Builds binary payloads for numbered outputs, flags, sequences and variables, which Packet then
 * frames for sending. Callers count from 1 and the wire counts from 0, so each builder subtracts
 * 1. Outputs and flags share their command bytes and differ only in the operand.
 */
#include "wire/show/ShowCommands.h"

#include "wire/ArgumentHelpers.h"

#include <initializer_list>

namespace ShowCommands {

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    // The mask makes numbers wrap: output 0 yields -1 and is sent as 0xFF.
    for (int value : values)
        bytes.append(char(value & 0xFF));
    return bytes;
}

constexpr int kOn = 0x02;
constexpr int kOff = 0x03;
constexpr int kStart = 0x18;
constexpr int kSetVariable = 0x28;
constexpr int kFirstFlag = 0x40; ///< flag 1 on the wire

} // namespace

QStringList ResponseFormats() {
    return {QStringLiteral("No Reponse"), QStringLiteral("Ack/Nack - 0xAA/0x55"),
            QStringLiteral("Return Full Message Then Ack/Nack")};
}

QStringList NumberedEntries(int first, int last) {
    QStringList entries;
    for (int n = first; n <= last; ++n)
        entries.append(QString::number(n));
    return entries;
}

std::optional<int> EntryNumber(const QString& text, int first, int last) {
    bool ok = false;
    const int n = text.toInt(&ok);
    // Comparing the number's own text with the input rejects forms that toInt accepts but the list
    // does not show, such as "07" or "+7".
    if (!ok || n < first || n > last || QString::number(n) != text)
        return std::nullopt;
    return n;
}

QByteArray OutputOn(int output) {
    return Bytes({kOn, output - 1});
}

QByteArray OutputOff(int output) {
    return Bytes({kOff, output - 1});
}

QByteArray FlagOn(int flag) {
    // Flag 1 is sent as 02 40, the same bytes that output 65 would give.
    return Bytes({kOn, flag - 1 + kFirstFlag});
}

QByteArray FlagOff(int flag) {
    return Bytes({kOff, flag - 1 + kFirstFlag});
}

QByteArray StartSequence(int sequence) {
    return Bytes({kStart, sequence - 1});
}

QByteArray SetVariable(int variable, int value) {
    return Bytes({kSetVariable, variable - 1, value});
}

QByteArray Packet(const QByteArray& payload, int responseFormat) {
    return BuildFramedPacket(payload, responseFormat);
}

} // namespace ShowCommands
