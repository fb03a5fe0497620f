#include "wire/Frame.h"

#include <algorithm>

namespace Wire {

namespace {

// The bytes of the secret range shown as '*'; the range is clipped to the text.
QByteArray Masked(QByteArray text, SecretRange range) {
    if (range.IsEmpty())
        return text;
    const qsizetype begin = std::clamp<qsizetype>(range.offset, 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(qsizetype(range.offset) + range.length, begin, text.size());
    for (qsizetype i = begin; i < end; ++i)
        text[i] = '*';
    return text;
}

} // namespace

Framed Frame(const PageCommand& command, const Addressing& addressing) {
    if (command.IsEmpty())
        return {};
    QByteArray text = command.message;
    SecretRange secret = command.secret;
    if (addressing.unitAddress) {
        const QByteArray prefix = QByteArray::number(*addressing.unitAddress) + '@';
        text.prepend(prefix);
        // The secret was marked on the message as the page built it.
        secret.offset += int(prefix.size());
    }
    if (command.appendCr)
        text.append('\r');
    // Masking works on the text with its markers, where the secret's offsets were counted; the wire
    // bytes come from the unmasked text, so the secret itself goes out whole.
    return {Message::ToWireBytes(text), Masked(text, secret)};
}

} // namespace Wire
