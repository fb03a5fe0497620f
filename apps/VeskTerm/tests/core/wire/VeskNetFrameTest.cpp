#include "wire/VeskNetFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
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

std::int32_t SignedSum(const QByteArray& payload) {
    std::int32_t sum = 1 + 4;
    for (char c : payload)
        sum += static_cast<std::int8_t>(c);
    return sum;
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

namespace {

/// Bytes that sum (as signed bytes) to rest, none of them 0x00 or 0x0D, so they neither end the
/// text nor the payload.
QByteArray Filler(int rest) {
    QByteArray f;
    for (; rest > 127; rest -= 127)
        f.append('\x7F');
    for (; rest < -128; rest += 128)
        f.append('\x80');
    if (rest == 0x0D)
        f.append("\x0C\x01");
    else if (rest != 0)
        f.append(char(rest));
    return f;
}

/// What a frame around the payload decodes to: its text up to the first zero byte, cut after the
/// first carriage return; nothing without one.
std::optional<QByteArray> TextOf(QByteArray payload) {
    if (const qsizetype zero = payload.indexOf('\0'); zero >= 0)
        payload.truncate(zero);
    const qsizetype cr = payload.indexOf('\r');
    if (cr < 0)
        return std::nullopt;
    return payload.left(cr + 1);
}

} // namespace

TEST(VeskNetFrame, DecodesByTable) {
    struct Case {
        const char* name;
        QByteArray datagram;
        std::optional<QByteArray> payload;
    };
    const QByteArray p250 = PayloadWithSum(250);
    const QByteArray high = QByteArray(600, '\x7F') + "\r"; // 5 + 600 * 127 + 13 = 76218 = 0x0129BA
    // Frames of exactly 1024 bytes, one per checksum form.
    const QByteArray long4 = QByteArray(1015, 'a') + "\r";    // 5 + 1015 * 97 + 13 = 98473 = 0x0180A9
    const QByteArray long3 = QByteArray(1016, '\x01') + "\r"; // 5 + 1016 + 13 = 1034 = 0x040A
    const QByteArray long1 = QByteArray("\x7F\x81").repeated(509) + "\r"; // 5 + 0 + 13 = 0x12
    const QByteArray frame4 = Hex("F10104") + long4 + Hex("FE0180A9F2");
    const QByteArray frame3 = Hex("F10104") + long3 + Hex("FF040AF2");
    const QByteArray frame1 = Hex("F10104") + long1 + Hex("12F2");
    for (const QByteArray* frame : {&frame4, &frame3, &frame1})
        ASSERT_EQ(frame->size(), VeskNet::kMaxFrameSize);
    const Case cases[] = {
        // The product's answers that were dropped before: the acknowledgement of seven bytes, a 0xFF
        // in the reply, a negative sum in its 24-bit field.
        {"acknowledgement, seven bytes", Hex("F10104520D64F2"), QByteArray("R\r")},
        {"0xFF in the reply", Hex("F1010441FF0D52F2"), QByteArray("A\xFF\r")},
        {"negative sum", Hex("F10104800DFEFFFF92F2"), QByteArray("\x80\r")},
        {"0xFE in the reply", Hex("F10104FE0D10F2"), QByteArray("\xFE\r")},
        {"0xFF and bytes after it", Hex("F10104FF01050D17F2"), QByteArray("\xFF\x01\x05\r")},
        {"six bytes, the shortest", Hex("F101040D12F2"), QByteArray("\r")},
        {"five bytes", Hex("F1010405F2"), std::nullopt},
        // The frames the encoder's own examples give.
        {"query", Hex("F101043F560DA7F2"), QByteArray("?V\r")},
        {"valid reply", Hex("F101044F4B0DACF2"), QByteArray("OK\r")},
        {"three-byte checksum", Hex("F10104") + p250 + Hex("FF00FAF2"), p250},
        {"four-byte checksum", Hex("F10104") + high + Hex("FE0129BAF2"), high},
        {"1024 bytes, four-byte checksum", frame4, long4},
        {"1024 bytes, three-byte checksum", frame3, long3},
        {"1024 bytes, one-byte checksum", frame1, long1},
        // Bad checksums of each form, and fields that do not say what the encoder writes.
        {"one-byte checksum one too high", Hex("F101044F4B0DADF2"), std::nullopt},
        {"one-byte checksum one too low", Hex("F10104520D63F2"), std::nullopt},
        {"three-byte checksum, low byte wrong", Hex("F10104") + p250 + Hex("FF00FBF2"), std::nullopt},
        {"three-byte checksum, high byte wrong", Hex("F10104") + p250 + Hex("FF02FAF2"), std::nullopt},
        // Whichever form matches: FF 01 adds nothing to the sum, so FA is a one-byte field after them.
        {"one-byte field after FF 01", Hex("F10104") + p250 + Hex("FF01FAF2"), p250},
        {"three-byte checksum of a negative sum", Hex("F10104800DFFFF92F2"), std::nullopt},
        {"four-byte checksum, low byte wrong", Hex("F10104") + high + Hex("FE0129BBF2"), std::nullopt},
        {"four-byte checksum, top byte wrong", Hex("F10104") + high + Hex("FE0229BAF2"), std::nullopt},
        {"negative sum, top byte wrong", Hex("F10104800DFE00FF92F2"), std::nullopt},
        {"negative sum as 32 bits", Hex("F10104800DFEFFFFFF92F2"), std::nullopt},
        {"field not before the end byte", Hex("F10104520DFF006441F2"), std::nullopt},
        // What a frame's text is.
        {"no carriage return", Hex("F101044F4B21C0F2"), std::nullopt},
        {"cut after first CR", Hex("F10104410D420DA2F2"), QByteArray("A\r")},
        {"CR after zero byte", Hex("F1010441000D53F2"), std::nullopt},
        // A CR only in the checksum field is not the reply's.
        {"CR only in the field", Hex("F101040203030DF2"), std::nullopt},
        {"other header bytes", Hex("F102034F4B0DACF2"), QByteArray("OK\r")},
        {"not framed", Hex("520D"), std::nullopt},
        {"missing end byte", Hex("F101044F4B0DAC00"), std::nullopt},
        {"FF just before the end byte", Hex("F1010400000000FFF2"), std::nullopt},
        {"FE just before the end byte", Hex("F1010400000000FEF2"), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> payload = VeskNet::Decode(c.datagram);
        ASSERT_EQ(payload.has_value(), c.payload.has_value()) << c.name;
        if (payload) {
            EXPECT_EQ(Show(*payload), Show(*c.payload)) << c.name;
        }
    }
}

// Every byte value, first in the payload and after its carriage return, in payloads whose sums lie
// on both sides of each change of the checksum form: the frame takes the form the sum asks for and
// decodes to the payload's text.
TEST(VeskNetFrame, EveryByteValueRoundTripsAtEachFormBoundary) {
    struct Sum {
        int value;
        int fieldSize;
    };
    const Sum sums[] = {{20, 1},      {249, 1},     {250, 3}, {251, 3},  {0xFFFF, 3},
                        {0x10000, 4}, {0x10001, 4}, {-1, 4},  {-123, 4}, {-0x10000, 4}};
    int decoded = 0;
    for (const Sum& sum : sums) {
        for (int v = 0; v < 256; ++v) {
            const char b = char(v);
            const QByteArray first = b + Filler(sum.value - 5 - 0x0D - std::int8_t(b)) + "\r";
            const QByteArray after = Filler(sum.value - 5 - 0x0D - std::int8_t(b)) + "\r" + b;
            for (const QByteArray& payload : {first, after}) {
                const QByteArray frame = VeskNet::Encode(payload);
                ASSERT_EQ(SignedSum(payload), sum.value) << v;
                ASSERT_EQ(frame.size(), 3 + payload.size() + sum.fieldSize + 1) << sum.value << " byte " << v;
                const std::optional<QByteArray> back = VeskNet::Decode(frame);
                ASSERT_EQ(back, TextOf(payload))
                    << "sum " << sum.value << " byte " << v << ": " << Show(frame);
                decoded += back.has_value();
            }
        }
    }
    // Only a zero byte before the carriage return ends the text without one.
    EXPECT_EQ(decoded, int(std::size(sums)) * (2 * 256 - 1));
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

/// Bytes that can ride in a frame's text: any but 0x00 (ends the text) and 0x0D (ends the payload).
QByteArray RandomPayload(std::mt19937& rng, int maxByte) {
    // Half of them short, to cover the length limit; half up to the largest payload, for the 0xFE form.
    const int longest = std::bernoulli_distribution(0.5)(rng) ? 8 : VeskNet::kMaxPayloadSize - 1;
    const int n = std::uniform_int_distribution<int>(0, longest)(rng);
    std::uniform_int_distribution<int> byte(1, maxByte);
    QByteArray p;
    while (p.size() < n) {
        const int b = byte(rng);
        if (b != 0x0D)
            p.append(char(b));
    }
    p.append('\r');
    return p;
}

} // namespace

TEST(VeskNetFrame, RandomPayloadsOfAnyByteRoundTrip) {
    std::mt19937 rng(20240611);
    std::map<qsizetype, int> fieldSizes;
    int negative = 0;
    for (int i = 0; i < 4000; ++i) {
        const QByteArray payload = RandomPayload(rng, i % 2 ? 0x7F : 0xFF);
        const QByteArray frame = VeskNet::Encode(payload);
        const std::optional<QByteArray> decoded = VeskNet::Decode(frame);
        ASSERT_TRUE(decoded.has_value()) << "iteration " << i << " size " << payload.size();
        ASSERT_EQ(*decoded, payload) << "iteration " << i;
        ++fieldSizes[frame.size() - payload.size() - 4];
        negative += SignedSum(payload) < 0;
    }
    // Every form, and negative sums, must have been exercised for the test to mean anything.
    EXPECT_GT(fieldSizes[1], 200);
    EXPECT_GT(fieldSizes[3], 200);
    EXPECT_GT(fieldSizes[4], 200);
    EXPECT_GT(negative, 200);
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
            datagram = VeskNet::Encode(RandomPayload(rng, 0xFF).left(1 + length(rng) % 30) + "\r");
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

namespace {

/// The decoder this program had before: it walked from offset 1 and took the first 0xFF or 0xFE as
/// the checksum field (or else the byte before the end byte), compared on 32 bits, and cut the text
/// from the whole rest of the datagram. Kept here to show what changed.
struct PreviousReading {
    std::optional<QByteArray> payload;
    qsizetype fieldStart = 0;
    qsizetype fieldSize = 0;
    qsizetype crAt = -1; ///< where in the datagram the delivered carriage return was
};

PreviousReading PreviousDecode(const QByteArray& d) {
    PreviousReading r;
    const qsizetype length = d.size();
    if (length < 8 || !VeskNet::IsFramed(d))
        return r;
    const auto at = [&](qsizetype i) { return i < length ? quint8(d.at(i)) : 0; };
    std::int32_t sum = 0;
    std::int64_t expected = 0;
    for (qsizetype i = 1; i < length - 1; ++i) {
        const quint8 b = at(i);
        r.fieldStart = i;
        if (b == 0xFF) {
            expected = (at(i + 1) << 8) | at(i + 2);
            r.fieldSize = 3;
            break;
        }
        if (b == 0xFE) {
            expected = (at(i + 1) << 16) | (at(i + 2) << 8) | at(i + 3);
            r.fieldSize = 4;
            break;
        }
        if (i == length - 2) {
            expected = b;
            r.fieldSize = 1;
            break;
        }
        sum += std::int8_t(b);
    }
    if (sum != expected)
        return r;
    qsizetype textEnd = d.indexOf('\0');
    if (textEnd < 0)
        textEnd = length;
    if (textEnd <= 3)
        return r;
    r.crAt = d.indexOf('\r', 3);
    if (r.crAt < 0 || r.crAt >= textEnd)
        return r;
    r.payload = d.mid(3, r.crAt + 1 - 3);
    return r;
}

} // namespace

// Every frame the previous decoder took is taken with the same payload, except where it read beyond
// the frame's form: a checksum field that is not the last thing before the end byte, or a carriage
// return found only in or after the field (the reply then held checksum bytes). Those are dropped now.
TEST(VeskNetFrame, FramesThePreviousDecoderTookAreTakenAlike) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> flavour(0, 5);
    int alike = 0;
    int beyondTheForm = 0;
    for (int i = 0; i < 200000; ++i) {
        QByteArray datagram;
        switch (flavour(rng)) {
        case 0: // the payloads it could carry: no 0xFE or 0xFF, a sum that is not negative
            do
                datagram = RandomPayload(rng, 0xFD);
            while (SignedSum(datagram) < 0 || datagram.contains('\xFE') || datagram.contains('\xFF'));
            datagram = VeskNet::Encode(datagram + RandomPayload(rng, 0x7F).left(byte(rng) % 4));
            break;
        case 1: // with bytes after the checksum field
            datagram = VeskNet::Encode(RandomPayload(rng, 0x7F).left(1 + byte(rng) % 20) + "\r");
            datagram.insert(datagram.size() - 1, QByteArray(1 + byte(rng) % 3, char(byte(rng))));
            break;
        case 2: { // framed, random inside
            const int n = 4 + byte(rng) % 12;
            datagram.append('\xF1');
            for (int k = 0; k < n; ++k)
                datagram.append(char(byte(rng) % 3 == 0 ? 0x0D : byte(rng)));
            datagram.append('\xF2');
            break;
        }
        default: // a frame with one byte changed
            datagram = VeskNet::Encode(RandomPayload(rng, 0xFF).left(1 + byte(rng) % 12) + "\r");
            datagram[byte(rng) % datagram.size()] = char(byte(rng));
            break;
        }
        const PreviousReading previous = PreviousDecode(datagram);
        if (!previous.payload)
            continue;
        if (previous.fieldStart + previous.fieldSize != datagram.size() - 1 ||
            previous.crAt >= previous.fieldStart) {
            ++beyondTheForm;
            continue;
        }
        ++alike;
        const std::optional<QByteArray> now = VeskNet::Decode(datagram);
        ASSERT_TRUE(now.has_value()) << Show(datagram);
        ASSERT_EQ(Show(*now), Show(*previous.payload)) << Show(datagram);
    }
    EXPECT_GT(alike, 30000);
    EXPECT_GT(beyondTheForm, 100);
}
