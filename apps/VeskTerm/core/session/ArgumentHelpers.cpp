#include "session/ArgumentHelpers.h"

#include "session/Prompter.h"

namespace {

constexpr int kMaxFileNumberDigits = 5;

bool IsNumeric(const QByteArray& text) {
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QByteArray Quoted(const QByteArray& text) {
    return '"' + text + '"';
}

} // namespace

QByteArray QuoteIfNotNumeric(const QByteArray& text) {
    if (text.isEmpty())
        return {};
    if (!IsNumeric(text))
        return Quoted(text);
    return text.size() <= kMaxFileNumberDigits ? text : QByteArray();
}

QByteArray FormatFileArgument(const QByteArray& text, Prompter& prompter) {
    return OptionalFileArgument(text, prompter).value_or(QByteArray());
}

std::optional<QByteArray> OptionalFileArgument(const QByteArray& text, Prompter& prompter) {
    const QByteArray argument = QuoteIfNotNumeric(text);
    if (argument.isEmpty() && prompter.Show({QString::fromLatin1(kFileArgumentPrompt),
                                             {},
                                             Prompter::Buttons::OkCancel,
                                             Prompter::Icon::None}) != Prompter::Answer::Ok)
        return std::nullopt;
    return argument;
}

QByteArray BuildFramedPacket(const QByteArray& payload, int address) {
    const int length = int(payload.size());
    QByteArray packet;
    packet.reserve(length + 5);
    packet.append(char(0xF5));
    packet.append('\0');
    packet.append(char(address & 0xFF));
    packet.append(char(length & 0xFF));
    packet.append(payload);
    unsigned sum = unsigned(length) + unsigned(address);
    for (char b : payload)
        sum += static_cast<unsigned char>(b);
    packet.append(char(sum & 0xFF));
    return packet;
}
