/*
 * Checks how data bytes become log text in the ASCII, mixed and hex modes, and how a NUL byte
 * relates to its spelled marker \zero. Tables run each row through all three modes, once for data
 * where the marker counts as a NUL and once for received bytes where it does not. The remaining
 * tests cover plain text, appending and the conversion between markers and wire bytes.
 */
#include "session/LogRenderer.h"
#include "wire/Message.h"

#include <gtest/gtest.h>

TEST(LogRenderer, DataByMode) {
    struct Case {
        QByteArray data;
        const char* ascii;
        const char* mixed;
        const char* hex;
    };
    // A marker and a real NUL must render alike: dropped in ASCII, <00> in the other modes.
    const Case cases[] = {
        {"5@?V\r", "5@?V\r", "5@?V<0D>", "<35><40><3F><56><0D>"},
        {"A\\zeroB", "AB", "A<00>B", "<41><00><42>"},
        {QByteArray("A\0B", 3), "AB", "A<00>B", "<41><00><42>"},
        {"\xFF\x80\x7F ~", "\xFF\x80\x7F ~", "<FF><80><7F> ~", "<FF><80><7F><20><7E>"},
        {"\\zer", "\\zer", "\\zer", "<5C><7A><65><72>"}, // a cut marker is just bytes
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        // Latin-1 maps each byte to one character, so 0xFF compares as U+00FF; the streamed text
        // identifies the failing row.
        EXPECT_EQ(LogRenderer::RenderData(c.data, LogAscii), QString::fromLatin1(c.ascii)) << c.mixed;
        EXPECT_EQ(LogRenderer::RenderData(c.data, LogMixed), QString::fromLatin1(c.mixed));
        EXPECT_EQ(LogRenderer::RenderData(c.data, LogHex), QString::fromLatin1(c.hex));
    }
}

TEST(LogRenderer, ReceivedBytesAreShownAsTheyArrivedMarkerSpellingIncluded) {
    struct Case {
        QByteArray bytes;
        const char* ascii;
        const char* mixed;
        const char* hex;
    };
    // The explicit length 6 covers five spelled characters plus a real NUL, and only that last
    // byte becomes <00>.
    const Case cases[] = {
        {"A\\zeroB", "A\\zeroB", "A\\zeroB", "<41><5C><7A><65><72><6F><42>"},
        {QByteArray("A\0B", 3), "AB", "A<00>B", "<41><00><42>"},
        {QByteArray("\\zero\0", 6), "\\zero", "\\zero<00>", "<5C><7A><65><72><6F><00>"},
        {"R\r", "R\r", "R<0D>", "<52><0D>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogRenderer::RenderReceivedData(c.bytes, LogAscii), QString::fromLatin1(c.ascii))
            << c.mixed;
        EXPECT_EQ(LogRenderer::RenderReceivedData(c.bytes, LogMixed), QString::fromLatin1(c.mixed));
        EXPECT_EQ(LogRenderer::RenderReceivedData(c.bytes, LogHex), QString::fromLatin1(c.hex));
    }
}

TEST(LogRenderer, PlainTextDropsNulMarkersOnly) {
    EXPECT_EQ(LogRenderer::RenderPlain("Sent (COM1):  "), "Sent (COM1):  ");
    EXPECT_EQ(LogRenderer::RenderPlain("a\\zerob\r\n"), "ab\r\n");
}

TEST(LogRenderer, AppendsWithoutTouchingEarlierText) {
    QString log = QStringLiteral("Be sure to setup your connection \r\n");
    LogRenderer::AppendData(log, "\x01", LogMixed);
    // Hex applies to this call alone: x becomes <78>, while the earlier line break stays raw.
    LogRenderer::AppendData(log, "x", LogHex);
    EXPECT_EQ(log, "Be sure to setup your connection \r\n<01><78>");
}

TEST(Message, WireBytesAndMarkers) {
    // Twelve characters shrink to four bytes; the length keeps the NULs in the expected value.
    EXPECT_EQ(Message::ToWireBytes("a\\zerob\\zero"), QByteArray("a\0b\0", 4));
    EXPECT_EQ(Message::ToWireBytes(QByteArray("\xF5\0", 2)), QByteArray("\xF5\0", 2));
    EXPECT_EQ(Message::ToWireBytes("\\zer"), "\\zer");
    EXPECT_EQ(Message::ZeroBytesToMarkers(QByteArray("R\0\r", 3)), "R\\zero\r");
}
