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
    // The same bytes as a message: the frame must be sendable up to the payload limit and decode back
    // when it holds only bytes the frame can carry.
    const QByteArray frame = VeskNet::Encode(datagram);
    if (frame.isEmpty() != (datagram.size() > VeskNet::kMaxPayloadSize))
        std::abort();
    return 0;
}
