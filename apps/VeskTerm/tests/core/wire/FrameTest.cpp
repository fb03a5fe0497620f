/*
 * Frames commands with Wire::Frame and compares both results: the bytes to send and the text to
 * show. Address prefix, carriage return, NUL markers and masked secret share one table because
 * they move each other's positions. Every row builds a fresh PageCommand, so no row affects the
 * next.
 */
#include "wire/Frame.h"

#include <gtest/gtest.h>

namespace {

// The size is passed explicitly because a plain C string would end at its first zero byte.
QByteArray Bytes(const char* text, int size) {
    return QByteArray(text, size);
}

} // namespace

TEST(Frame, PrefixCrNulMarkersAndSecretInOneTable) {
    struct Case {
        const char* name;
        QByteArray message;
        bool appendCr;
        // Start and length count in the message as typed, before the prefix is added or markers
        // are replaced: {5, 2} in "\\zero12X" covers "12", as the marker takes five characters.
        SecretRange secret;
        // No value means no prefix, whereas 0 is a real address and gives "0@".
        std::optional<int> unitAddress;
        QByteArray wire;
        // Markers stay as typed here, though the wire carries one zero byte for each.
        QByteArray shown;
    };
    const Case cases[] = {
        {"plain with CR", "?V", true, {}, {}, "?V\r", "?V\r"},
        {"plain without CR", "?V", false, {}, {}, "?V", "?V"},
        {"unit address prefix", "?V", true, {}, 5, "5@?V\r", "5@?V\r"},
        {"unit address zero is still sent", "?V", false, {}, 0, "0@?V", "0@?V"},
        {"two-digit unit address", "PL", true, {}, 12, "12@PL\r", "12@PL\r"},
        {"NUL marker becomes one zero byte", "A\\zeroB", false, {}, {}, Bytes("A\0B", 3), "A\\zeroB"},
        {"two markers and CR", "\\zero\\zero", true, {}, {}, Bytes("\0\0\r", 3), "\\zero\\zero\r"},
        {"a marker cut short stays text", "A\\zer", true, {}, {}, "A\\zer\r", "A\\zer\r"},
        {"secret masked in the shown text only", "PW1234", true, {2, 4}, {}, "PW1234\r", "PW****\r"},
        {"secret shifted by the prefix", "PW1234", true, {2, 4}, 3, "3@PW1234\r", "3@PW****\r"},
        {"secret right before a NUL marker",
         "PW12\\zero",
         false,
         {2, 2},
         {},
         Bytes("PW12\0", 5),
         "PW**\\zero"},
        {"secret right after a NUL marker",
         "\\zero12X",
         true,
         {5, 2},
         7,
         Bytes("7@\0"
               "12X\r",
               7),
         "7@\\zero**X\r"},
        {"secret reaching past the end is clipped", "PW12", false, {2, 10}, {}, "PW12", "PW**"},
        {"empty secret masks nothing", "PW12", true, {2, 0}, {}, "PW12\r", "PW12\r"},
        {"any byte passes unchanged",
         Bytes("\xF5\x00\xFF", 3),
         false,
         {},
         {},
         Bytes("\xF5\x00\xFF", 3),
         Bytes("\xF5\x00\xFF", 3)},
        {"empty command frames to nothing", "", true, {}, 5, "", ""},
    };
    for (const Case& c : cases) {
        PageCommand command(c.message);
        command.appendCr = c.appendCr;
        command.secret = c.secret;
        const Wire::Framed framed = Wire::Frame(command, Wire::Addressing{c.unitAddress});
        // Hex keeps zero and control bytes readable when a row fails.
        EXPECT_EQ(framed.wire.toHex(' '), c.wire.toHex(' ')) << c.name;
        EXPECT_EQ(framed.shown, c.shown) << c.name;
    }
}
