// libFuzzer entry for the Telnet/RFC 2217 stream a network serial server sends: any bytes, cut in two
// pieces anywhere, must be taken apart without a fault; what the client answers must be whole Telnet
// commands (no data byte); and data escaped for the stream must come back unchanged however it is cut.
#include "channels/Rfc2217.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype cut = input.isEmpty() ? 0 : qsizetype(data[0]) % (input.size() + 1);

    Rfc2217::Client client(9600);
    client.Opening();
    const Rfc2217::Client::Received first = client.Receive(input.left(cut));
    const Rfc2217::Client::Received second = client.Receive(input.mid(cut));
    // The same bytes in one piece give the same data.
    Rfc2217::Client whole(9600);
    whole.Opening();
    if (whole.Receive(input).data != first.data + second.data)
        std::abort();
    if (first.data.size() + second.data.size() > input.size())
        std::abort();
    for (const QByteArray& reply : {first.reply, second.reply}) {
        Rfc2217::Decoder decoder;
        std::vector<Rfc2217::Event> events;
        if (!decoder.Feed(reply, events).isEmpty())
            std::abort();
    }

    const QByteArray escaped = Rfc2217::EscapeIac(input);
    Rfc2217::Decoder decoder;
    std::vector<Rfc2217::Event> events;
    const qsizetype escapedCut = escaped.isEmpty() ? 0 : qsizetype(data[0]) % (escaped.size() + 1);
    const QByteArray back =
        decoder.Feed(escaped.left(escapedCut), events) + decoder.Feed(escaped.mid(escapedCut), events);
    if (back != input || !events.empty())
        std::abort();
    return 0;
}
