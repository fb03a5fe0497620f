// The network serial address and the Telnet/RFC 2217 codec, without sockets.
#include "channels/Rfc2217.h"
#include "channels/NetworkSerialAddress.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace Rfc2217;

QByteArray B(std::initializer_list<int> bytes) {
    QByteArray out;
    for (const int byte : bytes)
        out.append(char(byte));
    return out;
}

TEST(NetworkSerialUrl, ParsesWhatIsAnAddressAndSaysWhatIsWrongOtherwise) {
    // For a bad address just IsValid() and errorPart are checked; mode, host and port are compared
    // in valid rows alone. An empty errorPart is contained in any text, so a valid row rests on
    // IsValid().
    struct Case {
        const char* url;
        bool valid;
        NetworkSerialAddress::Mode mode;
        const char* host;
        quint16 port;
        const char* errorPart;
    };
    using M = NetworkSerialAddress::Mode;
    const Case cases[] = {
        {"socket://10.0.0.9:4001", true, M::Raw, "10.0.0.9", 4001, ""},
        {"rfc2217://127.0.0.1:2217", true, M::Rfc2217, "127.0.0.1", 2217, ""},
        {"SOCKET://gateway.invalid:1", true, M::Raw, "gateway.invalid", 1, ""},
        {"rfc2217://stage-left_01:65535", true, M::Rfc2217, "stage-left_01", 65535, ""},
        {"socket://10.0.0.9", false, M::Raw, "", 0, "port number is missing"},
        {"socket://:4001", false, M::Raw, "", 0, "host is missing"},
        {"socket://10.0.0.9:0", false, M::Raw, "10.0.0.9", 0, "\"0\" is not a port number"},
        {"socket://10.0.0.9:65536", false, M::Raw, "10.0.0.9", 0, "\"65536\" is not a port number"},
        {"socket://10.0.0.9:40x1", false, M::Raw, "10.0.0.9", 0, "\"40x1\" is not a port number"},
        {"socket://10.0.0.9:4001/path", false, M::Raw, "10.0.0.9", 0, "is not a port number"},
        {"rfc2217://10.0.0.9:4001?logging=debug", false, M::Rfc2217, "10.0.0.9", 0, "is not a port number"},
        {"socket://user@10.0.0.9:4001", false, M::Raw, "user@10.0.0.9", 0, "not a host name"},
        {"socket://10.0.0.300:4001", false, M::Raw, "10.0.0.300", 4001, "not a dotted IPv4 address"},
        {"socket://[::1]:4001", false, M::Raw, "", 0, "IPv6"},
        {"/dev/ttyUSB0", false, M::Raw, "", 0, "not a network address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const NetworkSerialAddress address = ParseNetworkSerialUrl(QString::fromLatin1(c.url));
        EXPECT_EQ(address.IsValid(), c.valid) << address.error.toStdString();
        EXPECT_TRUE(address.error.contains(QLatin1String(c.errorPart))) << address.error.toStdString();
        if (c.valid) {
            EXPECT_EQ(address.mode, c.mode);
            EXPECT_EQ(address.host, QLatin1String(c.host));
            EXPECT_EQ(address.port, c.port);
        }
    }
}

TEST(NetworkSerialUrl, OnlyTheTwoSchemesAreNetworkNames) {
    EXPECT_TRUE(IsNetworkSerialUrl("socket://x"));
    EXPECT_TRUE(IsNetworkSerialUrl("RFC2217://x:1"));
    EXPECT_FALSE(IsNetworkSerialUrl("/dev/socket"));
    EXPECT_FALSE(IsNetworkSerialUrl("ttyUSB0"));
    EXPECT_FALSE(IsNetworkSerialUrl("telnet://x:1"));
    EXPECT_TRUE(IsNeverResolvedName("gateway.invalid"));
    // Case and the dot that ends a fully qualified name do not matter, but "invalid" must be the
    // last label, as the next line shows.
    EXPECT_TRUE(IsNeverResolvedName("GATEWAY.INVALID."));
    EXPECT_FALSE(IsNeverResolvedName("invalid.example"));
}

TEST(RecentSerialUrlsList, KeepsTheNewestFirstOnceAndFitsOneStoredValue) {
    QString kept;
    for (int i = 1; i <= 7; ++i)
        kept = RecentSerialUrls::With(kept, QStringLiteral("socket://10.0.0.%1:4001").arg(i));
    EXPECT_EQ(RecentSerialUrls::Split(kept).size(), RecentSerialUrls::kMaxRecentUrls);
    EXPECT_EQ(RecentSerialUrls::Split(kept).first(), "socket://10.0.0.7:4001");
    // An address already in the list moves to the front and is not added a second time.
    kept = RecentSerialUrls::With(kept, "socket://10.0.0.5:4001");
    EXPECT_EQ(RecentSerialUrls::Split(kept).first(), "socket://10.0.0.5:4001");
    EXPECT_EQ(RecentSerialUrls::Split(kept).count("socket://10.0.0.5:4001"), 1);
    // Two of 63 bytes and one of 22 fit in fewer than 160 bytes; a fourth does not.
    const auto longName = [](char16_t c) {
        return QStringLiteral("rfc2217://") + QString(40, QChar(c)) + QStringLiteral(".invalid:4001");
    };
    kept = RecentSerialUrls::With(kept, longName(u'a'));
    kept = RecentSerialUrls::With(kept, longName(u'b'));
    // The three take 63 + 63 + 22 = 148 bytes before separators. The limit is on the stored UTF-8
    // text, so long addresses can push old ones out whatever their number.
    EXPECT_LT(kept.toUtf8().size(), SettingsStore::kMaxStringBytes);
    EXPECT_EQ(RecentSerialUrls::Split(kept),
              QStringList({longName(u'b'), longName(u'a'), "socket://10.0.0.5:4001"}));
    EXPECT_EQ(RecentSerialUrls::With(kept, QStringLiteral("socket://") + QString(200, u'c') + ":1"), kept)
        << "a name too long for the store is not kept, and does not push the others out";
}

TEST(Rfc2217Codec, EscapesIacInDataAndRequests) {
    EXPECT_EQ(EscapeIac(B({'a', 0xFF, 'b', 0xFF, 0xFF})), B({'a', 0xFF, 0xFF, 'b', 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(EscapeIac("plain"), QByteArray("plain"));
    // 255 baud has 0xFF in its value: it is doubled inside the subnegotiation too.
    EXPECT_EQ(ComPortRequest(kSetBaudRate, B({0, 0, 0, 0xFF})),
              B({0xFF, 0xFA, 44, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF0}));
    // Four requests, each between FF FA 44 and FF F0. The rate takes four bytes with the highest
    // first, and 9600 is 0x2580; the other three values take one byte each.
    EXPECT_EQ(LineRequests(9600), B({0xFF, 0xFA, 44, 1, 0, 0,    0x25, 0x80, 0xFF, 0xF0, // rate
                                     0xFF, 0xFA, 44, 2, 8, 0xFF, 0xF0,                   // 8 data bits
                                     0xFF, 0xFA, 44, 3, 1, 0xFF, 0xF0,                   // no parity
                                     0xFF, 0xFA, 44, 4, 1, 0xFF, 0xF0}));                // 1 stop bit
}

TEST(Rfc2217Codec, DecoderSeparatesDataFromCommandsAcrossPieces) {
    // The pieces go to one decoder in turn, as reads from a socket would cut the stream; data and
    // events are joined over the pieces before the comparison.
    struct Case {
        const char* name;
        std::vector<QByteArray> pieces;
        QByteArray data;
        std::vector<Event> events;
    };
    using K = Event::Kind;
    // The payload of a subnegotiation starts after the option byte: FF FA 44 101 0 0 0 FF FF FF F0
    // gives option 44 and the payload 101 0 0 0 FF, since the first FF FF is one escaped byte and
    // the FF F0 after it is the end. Command 241 has no option byte, so the 'n' after it is data.
    const Case cases[] = {
        {"plain data", {"VeskSim\r"}, "VeskSim\r", {}},
        {"a doubled IAC is one data byte", {B({'a', 0xFF, 0xFF, 'b'})}, B({'a', 0xFF, 'b'}), {}},
        {"a doubled IAC split between pieces", {B({'a', 0xFF}), B({0xFF, 'b'})}, B({'a', 0xFF, 'b'}), {}},
        {"negotiation between data", {B({'x', 0xFF, 0xFD, 44, 'y'})}, "xy", {{K::Negotiation, 0xFD, 44, {}}}},
        {"negotiation split in three",
         {B({0xFF}), B({0xFB}), B({3, 'z'})},
         "z",
         {{K::Negotiation, 0xFB, 3, {}}}},
        {"subnegotiation with an escaped 0xFF",
         {B({0xFF, 0xFA, 44, 101, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF0, 'k'})},
         "k",
         {{K::Subnegotiation, 0xFA, 44, B({101, 0, 0, 0, 0xFF})}}},
        {"subnegotiation split",
         {B({0xFF, 0xFA, 44}), B({107, 0x30, 0xFF}), B({0xF0})},
         "",
         {{K::Subnegotiation, 0xFA, 44, B({107, 0x30})}}},
        {"other command", {B({0xFF, 241, 'n'})}, "n", {{K::Other, 241, 0, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh decoder for each row, because it keeps a half-read command between calls and a
        // row must not inherit one.
        Decoder decoder;
        std::vector<Event> events;
        QByteArray data;
        for (const QByteArray& piece : c.pieces)
            data += decoder.Feed(piece, events);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(events, c.events);
    }
}

TEST(Rfc2217Codec, ClientAsksForTheOptionAndSetsTheLineOnceTheServerAgrees) {
    Client client(19200);
    EXPECT_EQ(client.Opening(), Command(kWill, kComPortOption) + Command(kWill, kBinary) +
                                    Command(kWill, kSuppressGoAhead) + Command(kDo, kBinary) +
                                    Command(kDo, kSuppressGoAhead));
    // DO answers the WILL of the opening, so the option is on from here and the line requests go
    // out now, not earlier. Text in the same read still comes out as data.
    const Client::Received agreed = client.Receive(Command(kDo, kComPortOption) + "hi");
    EXPECT_EQ(agreed.data, "hi");
    ASSERT_TRUE(agreed.comPort.has_value());
    EXPECT_TRUE(*agreed.comPort);
    EXPECT_EQ(agreed.reply, LineRequests(19200)) << "the answer to our own request is not answered again";
    EXPECT_TRUE(client.ComPortAgreed());
    // The server's report of the rate it set.
    client.Receive(B({0xFF, 0xFA, 44, 101, 0, 0, 0x4B, 0x00, 0xFF, 0xF0}));
    EXPECT_EQ(client.ServerRate(), 19200u);
    // A repeated DO changes nothing and is not answered (no negotiation loop).
    const Client::Received again = client.Receive(Command(kDo, kComPortOption));
    EXPECT_TRUE(again.reply.isEmpty());
    // comPort has a value when a read changes or settles the option, so a repeat of what is
    // already agreed leaves it empty.
    EXPECT_FALSE(again.comPort.has_value());
}

TEST(Rfc2217Codec, ClientAnswersEachNegotiationByTable) {
    struct Case {
        const char* name;
        QByteArray received;
        QByteArray reply;
        std::optional<bool> comPort;
    };
    // An offer (WILL) is refused with DONT and a request (DO) with WONT. Nothing is sent when the
    // message answers the client's own request or leaves an option off as it was, since answering
    // answers could go on without end. comPort is false for a refusal and empty for messages on
    // other options.
    const Case cases[] = {
        {"refused option: the line stays as the server has it", Command(kDont, kComPortOption), {}, false},
        {"refused with WONT instead of DONT", Command(kWont, kComPortOption), {}, false},
        {"asked binary granted", Command(kWill, kBinary), {}, std::nullopt},
        {"echo offered: refused", Command(kWill, 1), Command(kDont, 1), std::nullopt},
        {"terminal type asked: refused", Command(kDo, 24), Command(kWont, 24), std::nullopt},
        {"window size asked: refused", Command(kDo, 31), Command(kWont, 31), std::nullopt},
        {"an option never on, turned off: no answer", Command(kWont, 1), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(9600);
        // The returned bytes are not needed; the call puts the requests before the replies to
        // them, as on a real connection.
        client.Opening();
        const Client::Received got = client.Receive(c.received);
        EXPECT_EQ(got.reply, c.reply);
        EXPECT_EQ(got.comPort, c.comPort);
        EXPECT_TRUE(got.data.isEmpty());
    }
}

TEST(Rfc2217Codec, AnOptionTurnedOffAfterItWasOnIsAcknowledged) {
    Client client(9600);
    client.Opening();
    client.Receive(Command(kDo, kComPortOption));
    // The same DONT gets no reply when it refuses the opening; here the option was on, so it is a
    // change and WONT has to confirm it. comPort is false in both cases.
    const Client::Received off = client.Receive(Command(kDont, kComPortOption));
    EXPECT_EQ(off.reply, Command(kWont, kComPortOption));
    EXPECT_EQ(off.comPort, false);
    EXPECT_FALSE(client.ComPortAgreed());
}

} // namespace
