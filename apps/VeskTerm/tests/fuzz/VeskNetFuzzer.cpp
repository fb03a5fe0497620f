// libFuzzer entry for the VeskNet decoder: any datagram must be handled without a fault, and whatever
// decodes must be text that ends at its first carriage return.
#include "wire/VeskNetFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray datagram(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<QByteArray> payload = VeskNet::Decode(datagram)) {
        if (payload->isEmpty() || payload->indexOf('\r') != payload->size() - 1 || payload->contains('\0') ||
            !datagram.mid(3).startsWith(*payload))
            std::abort();
    }
    // The same bytes as a message: the frame must be sendable up to the payload limit, and decode back
    // to the message's text (up to its first zero byte, cut after its first carriage return), whatever
    // byte values it holds.
    const QByteArray frame = VeskNet::Encode(datagram);
    if (frame.isEmpty() != (datagram.size() > VeskNet::kMaxPayloadSize))
        std::abort();
    if (!frame.isEmpty()) {
        QByteArray text = datagram;
        if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
            text.truncate(zero);
        const qsizetype cr = text.indexOf('\r');
        const std::optional<QByteArray> back = VeskNet::Decode(frame);
        if (back.has_value() != (cr >= 0) || (back && *back != text.left(cr + 1)))
            std::abort();
    }
    return 0;
}
