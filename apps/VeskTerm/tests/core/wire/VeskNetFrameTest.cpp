#include "wire/VeskNetFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

std::string Show(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

/// A payload whose signed-byte sum with the header (1 + 4) is exactly `sum`, made of 'A'..'z' bytes
/// plus one adjusting byte, ending in CR.
QByteArray PayloadWithSum(int sum) {
    QByteArray p;
    int rest = sum - 5 - 0x0D;
    while (rest > 0x7A) {
        p.append('z');
        rest -= 'z';
    }
    if (rest > 0)
        p.append(char(rest));
    p.append('\r');
    return p;
}

} // namespace

TEST(VeskNetFrame, EncodesByTable) {
    struct Case {
        const char* name;
        QByteArray message;
        QByteArray frame;
    };
    const QByteArray p249 = PayloadWithSum(249);
    const QByteArray p250 = PayloadWithSum(250);
    const QByteArray high(600, '\x7F');
    const Case cases[] = {
        {"query with CR", "?V\r", Hex("F101043F560DA7F2")},
        {"sum 249 keeps one byte", p249, Hex("F10104") + p249 + Hex("F9F2")},
        {"sum 250 takes FF form", p250, Hex("F10104") + p250 + Hex("FF00FAF2")},
        // 600 * 0x7F + 5 = 76205 = 0x0129AD.
        {"sum over 0xFFFF takes FE form", high, Hex("F10104") + high + Hex("FE0129ADF2")},
        // 0x80 counts as -128: 1 + 4 - 128 = -123, read unsigned it is 0xFFFFFF85.
        {"negative sum takes FE form", "\x80", Hex("F1010480FEFFFF85F2")},
        {"zero byte carried", Hex("410042"), Hex("F1010441004288F2")},
        {"empty message", "", Hex("F1010405F2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(VeskNet::Encode(c.message)), Show(c.frame)) << c.name;
}

TEST(VeskNetFrame, PayloadLimitIsWireBytes) {
    // 1016 bytes of 'a' sum to 98557, so the four-byte field makes the frame exactly 1024 bytes.
    EXPECT_EQ(VeskNet::Encode(QByteArray(1016, 'a')).size(), 1024);
    EXPECT_TRUE(VeskNet::Encode(QByteArray(1017, 'a')).isEmpty());
    // A zero byte counts like any other (NUL markers are turned into it before framing).
    const QByteArray withMarker = QByteArray(1015, 'a') + '\0';
    EXPECT_EQ(VeskNet::Encode(withMarker).size(), 1024);
    EXPECT_TRUE(VeskNet::Encode(withMarker + "a").isEmpty());
}

TEST(VeskNetFrame, DecodesByTable) {
    struct Case {
        const char* name;
        QByteArray datagram;
        std::optional<QByteArray> payload;
    };
    const Case cases[] = {
        {"valid reply", Hex("F101044F4B0DACF2"), QByteArray("OK\r")},
        {"wrong checksum", Hex("F101044F4B0DADF2"), std::nullopt},
        {"no carriage return", Hex("F101044F4B21C0F2"), std::nullopt},
        {"seven bytes is too short", Hex("F10104520D64F2"), std::nullopt},
        {"not framed", Hex("520D"), std::nullopt},
        {"missing end byte", Hex("F101044F4B0DAC00"), std::nullopt},
        {"three-byte checksum", Hex("F10104") + PayloadWithSum(250) + Hex("FF00FAF2"), PayloadWithSum(250)},
        {"three-byte checksum mismatch", Hex("F10104") + PayloadWithSum(250) + Hex("FF00FBF2"), std::nullopt},
        {"four-byte checksum", Hex("F10104") + QByteArray(600, '\x7F') + "\r" + Hex("FE0129BAF2"),
         QByteArray(600, '\x7F') + "\r"},
        // Only the first carriage return ends the payload; the rest of the text is dropped.
        {"cut after first CR", Hex("F10104410D420DA2F2"), QByteArray("A\r")},
        // The text ends at the first zero byte, so a CR after it does not count.
        {"CR after zero byte", Hex("F1010441000D53F2"), std::nullopt},
        // The walk sums every byte before the field, header bytes included, whatever their value.
        {"other header bytes", Hex("F102034F4B0DACF2"), QByteArray("OK\r")},
        // A negative sum is written in the four-byte form but read back as 24 bits: never equal.
        {"negative sum", Hex("F10104800DFEFFFF92F2"), std::nullopt},
        // A 0xFF in the payload is taken as the checksum field.
        {"0xFF in payload", Hex("F10104FF00050DF2"), std::nullopt},
        // A field that starts just before the end byte reads past the datagram without harm.
        {"FF field runs past the end", Hex("F1010400000000FFF2"), std::nullopt},
        {"FE field runs past the end", Hex("F1010400000000FEF2"), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> payload = VeskNet::Decode(c.datagram);
        ASSERT_EQ(payload.has_value(), c.payload.has_value()) << c.name;
        if (payload) {
            EXPECT_EQ(Show(*payload), Show(*c.payload)) << c.name;
        }
    }
}

TEST(VeskNetFrame, IsFramedLooksOnlyAtFirstAndLastByte) {
    EXPECT_TRUE(VeskNet::IsFramed(Hex("F1F2")));
    EXPECT_TRUE(VeskNet::IsFramed(Hex("F10104520D64F2")));
    EXPECT_FALSE(VeskNet::IsFramed(Hex("520D")));
    EXPECT_FALSE(VeskNet::IsFramed(Hex("F1")));
    EXPECT_FALSE(VeskNet::IsFramed(Hex("F2F1")));
    EXPECT_FALSE(VeskNet::IsFramed({}));
}

namespace {

std::int32_t SignedSum(const QByteArray& payload) {
    std::int32_t sum = 1 + 4;
    for (char c : payload)
        sum += static_cast<std::int8_t>(c);
    return sum;
}

/// Bytes that can ride in a frame's payload: not 0x00 (ends the text), 0x0D (ends the payload),
/// 0xFE or 0xFF (taken as the checksum field).
QByteArray RandomPayload(std::mt19937& rng, int maxByte) {
    // Half of them short, to cover the length limit; half up to the largest payload, for the 0xFE form.
    const int longest = std::bernoulli_distribution(0.5)(rng) ? 8 : VeskNet::kMaxPayloadSize - 1;
    const int n = std::uniform_int_distribution<int>(0, longest)(rng);
    std::uniform_int_distribution<int> byte(1, maxByte);
    QByteArray p;
    while (p.size() < n) {
        const int b = byte(rng);
        if (b != 0x0D && b != 0xFE && b != 0xFF)
            p.append(char(b));
    }
    p.append('\r');
    return p;
}

} // namespace

TEST(VeskNetFrame, EncodedTextRoundTrips) {
    std::mt19937 rng(20240611);
    for (int i = 0; i < 2000; ++i) {
        const QByteArray payload = RandomPayload(rng, 0x7F);
        const QByteArray frame = VeskNet::Encode(payload);
        const std::optional<QByteArray> decoded = VeskNet::Decode(frame);
        if (frame.size() < VeskNet::kMinFrameSize) { // one- and two-byte replies are dropped as too short
            ASSERT_FALSE(decoded.has_value());
            continue;
        }
        ASSERT_TRUE(decoded.has_value()) << "iteration " << i << " size " << payload.size();
        ASSERT_EQ(*decoded, payload) << "iteration " << i;
    }
}

TEST(VeskNetFrame, HighBytesRoundTripUnlessTheSumIsNegative) {
    std::mt19937 rng(7);
    int negative = 0;
    int positive = 0;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray payload = RandomPayload(rng, 0xFD);
        const QByteArray frame = VeskNet::Encode(payload);
        const std::optional<QByteArray> decoded = VeskNet::Decode(frame);
        if (frame.size() < VeskNet::kMinFrameSize)
            continue;
        if (SignedSum(payload) >= 0) {
            ++positive;
            ASSERT_TRUE(decoded.has_value()) << "iteration " << i;
            ASSERT_EQ(*decoded, payload) << "iteration " << i;
        } else {
            ++negative;
            ASSERT_FALSE(decoded.has_value()) << "iteration " << i;
        }
    }
    // Both kinds must have been exercised for the test to mean anything.
    EXPECT_GT(negative, 100);
    EXPECT_GT(positive, 100);
}

TEST(VeskNetFrame, RandomDatagramsNeverCrashAndDecodeOnlyText) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> length(0, 1100);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> flavour(0, 3);
    int decodedCount = 0;
    for (int i = 0; i < 100000; ++i) {
        QByteArray datagram;
        switch (flavour(rng)) {
        case 0: { // any bytes
            const int n = length(rng);
            for (int k = 0; k < n; ++k)
                datagram.append(char(byte(rng)));
            break;
        }
        case 1: { // framed, random inside
            const int n = length(rng) % 40;
            datagram.append('\xF1');
            for (int k = 0; k < n; ++k)
                datagram.append(char(byte(rng)));
            datagram.append('\xF2');
            break;
        }
        default: { // a valid frame with one byte changed (or none)
            datagram = VeskNet::Encode(RandomPayload(rng, 0xFD).left(1 + length(rng) % 30) + "\r");
            const int at = byte(rng) % datagram.size();
            if (flavour(rng) != 0)
                datagram[at] = char(byte(rng));
            break;
        }
        }
        const std::optional<QByteArray> payload = VeskNet::Decode(datagram);
        if (!payload)
            continue;
        ++decodedCount;
        ASSERT_GE(datagram.size(), VeskNet::kMinFrameSize);
        ASSERT_TRUE(VeskNet::IsFramed(datagram));
        ASSERT_FALSE(payload->isEmpty());
        ASSERT_EQ(payload->indexOf('\r'), payload->size() - 1) << Show(datagram);
        ASSERT_FALSE(payload->contains('\0')) << Show(datagram);
        ASSERT_TRUE(datagram.mid(3).startsWith(*payload)) << Show(datagram);
    }
    EXPECT_GT(decodedCount, 1000);
}
