/*
 * Checks the small language in which a user types a custom command: quoted text with escapes,
 * decimal numbers, and hex numbers after an h. The tables run byte input through Encode and typed
 * characters through EncodeText, and both give a result with a message or an error.
 * EncodeCustomString sits on top, giving back the message or writing one log line and giving back
 * nothing. Zero bytes stay in the message as a text marker, so its length can differ from the
 * number of bytes sent.
 */
#include "session/CustomString.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

using CustomString::Error;

namespace {
// The five characters that stand for one zero byte in an encoded message. The bytes 5C 7A 65 72 6F
// are expected here, not 00.
QByteArray Z() {
    return QByteArray("\\zero");
}
} // namespace

TEST(CustomString, EncodesByTable) {
    struct Case {
        QByteArray text;
        QByteArray message;
    };
    // A number gives as many bytes as its value needs, at least one, so h0000 is a single zero
    // byte. The lowest byte goes last and the others rise from byte 1: h12345 is 0x012345 and
    // gives 23 (byte 1), 01 (byte 2), 45 (byte 0). With two bytes this looks like plain
    // high-then-low order, as in h0D0A.
    const Case cases[] = {
        {"\"1SE\" h0D", "1SE\r"},
        {"\"\\\"Filename.mpg\\\"SE\" h0D", "\"Filename.mpg\"SE\r"},
        {"h0D0A", "\r\n"},
        {"65 66", "AB"},
        {"65,66.67\t68", "ABCD"},
        {"h100", "\x01" + Z()},
        {"h12345", "\x23\x01\x45"},
        {"h1234567", "\x45\x23\x01\x67"}, // bytes 1, 2, 3, then byte 0
        {"H0d", "\r"},
        {"h00", Z()},
        {"h0000", Z()},
        {"0", Z()},
        {"256", QByteArray("\x01") + Z()},
        {"4294967295", "\xFF\xFF\xFF\xFF"},
        {"\"a\\b\\n\\r\\t\\\\\\\"\"", "a\x07\n\r\t\\\""},
        {"\"A\\B\\N\\R\\T\"", "A\x07\n\r\t"},
        {"\"abc", "abc"},   // unclosed quote ends quietly
        {"\"abc\\", "abc"}, // trailing backslash
        {"h", ""},          // trailing h
        {"", ""},
    };
    for (const Case& c : cases) {
        const CustomString::Result r = CustomString::Encode(c.text);
        EXPECT_TRUE(r.Ok()) << c.text.toStdString();
        EXPECT_EQ(r.message, c.message) << c.text.toStdString();
    }
}

TEST(CustomString, ReportsErrorsByTable) {
    struct Case {
        QByteArray text;
        Error error;
    };
    // A raw line break inside quotes is an error, although text that merely ends inside quotes is
    // accepted. Both too-large numbers are 2^32, one above the largest value that encodes.
    const Case cases[] = {
        {"1SE", Error::NotFormatted},
        {"\"ok\" x", Error::NotFormatted},
        {"\"\\q\"", Error::InvalidEscape},
        {"\"ab\rcd\"", Error::MissingQuotes},
        {"\"ab\ncd\"", Error::MissingQuotes},
        {"hx", Error::BadHex},
        {"h 12", Error::BadHex},
        {"h100000000", Error::NumberTooLarge},
        {"4294967296", Error::NumberTooLarge},
        {"\"" + QByteArray(1024, 'a') + "\"", Error::TooLong},
    };
    for (const Case& c : cases) {
        const CustomString::Result r = CustomString::Encode(c.text);
        EXPECT_EQ(r.error, c.error) << c.text.left(20).toStdString();
        // The row that starts with a valid "ok" shows that what was encoded before the error is
        // dropped too.
        EXPECT_TRUE(r.message.isEmpty());
    }
}

TEST(CustomString, SizeLimitCountsWireBytes) {
    EXPECT_TRUE(CustomString::Encode("\"" + QByteArray(1023, 'a') + "\"").Ok());
    // 1023 zero bytes are 1023 wire bytes, even though each is a five-character marker.
    QByteArray zeros;
    // Each round adds a separator after the digit, so the "0" appended below is a 1024th number
    // and not a longer 1023rd one. The message that still fits is 1023 * 5 = 5115 characters long.
    for (int i = 0; i < 1023; ++i)
        zeros += "0 ";
    EXPECT_TRUE(CustomString::Encode(zeros).Ok());
    EXPECT_EQ(CustomString::Encode(zeros + "0").error, Error::TooLong);
}

TEST(CustomString, ErrorGoesToLogAsPlainText) {
    RecordingLog log;
    EXPECT_FALSE(EncodeCustomString("1SE", log).has_value());
    ASSERT_EQ(log.entries.size(), 1);
    EXPECT_FALSE(log.entries[0].isData);
    EXPECT_EQ(log.entries[0].text,
              "ERROR: Custom String not Formatted properly.  Click the 'Help' Button for assistance.\r\n");

    // Cleared between the cases because All() is compared with one whole line.
    log.entries.clear();
    EXPECT_FALSE(EncodeCustomString("\"\\q\"", log).has_value());
    EXPECT_EQ(log.All(), "ERROR: Invalid Escape Sequence (\\).  Click the 'Help' Button for assistance.\r\n");
    log.entries.clear();
    EXPECT_FALSE(EncodeCustomString("\"a\nb\"", log).has_value());
    EXPECT_EQ(log.All(),
              "ERROR: Custom String is missing quotes.  Click the 'Help' Button for assistance.\r\n");
    log.entries.clear();
    EXPECT_FALSE(EncodeCustomString("hx", log).has_value());
    EXPECT_EQ(log.All(), "Error: Problem found in Hex Sequence\r\n");

    log.entries.clear();
    // Success hands back the message and leaves the log untouched; logging the send is not done
    // here.
    EXPECT_EQ(EncodeCustomString("\"?V\" h0D", log), QByteArray("?V\r"));
    EXPECT_TRUE(log.entries.isEmpty());
}

// Both examples are also rows of the encoding table above, so a change to the syntax has to keep
// the help text in step.
TEST(CustomString, HelpTextHoldsBothExamples) {
    const QString help = CustomString::HelpText();
    EXPECT_TRUE(help.startsWith("How to Create a Custom String:\r\n\r\n"));
    EXPECT_TRUE(help.contains("\"1SE\" h0D\r\n\r\n"));
    EXPECT_TRUE(help.contains("\"\\\"Filename.mpg\\\"SE\" h0D\r\n\r\n"));
    EXPECT_TRUE(help.endsWith("\"Filename.mpg\"SE <0D>"));
}

// Typed text: one byte per character of the 8-bit range; anything else is an error where it stands.
TEST(CustomString, TypedTextGoesOutOneBytePerCharacter) {
    struct Case {
        QString text;
        QByteArray message; ///< for success
        Error error = Error::None;
        QString unsendable = {};
    };
    // The character's code is the byte sent: é is U+00E9 and goes out as E9, not as its two UTF-8
    // bytes. € is U+20AC, above FF, and is refused.
    const Case cases[] = {
        {u"\"café\""_qs, "caf\xE9"},
        {u"\"café\" h0D"_qs, "caf\xE9\r"},
        {u"\"Ü\\\"ÿ\\\"\""_qs, "\xDC\"\xFF\""},
        {u"\"\u00A0\u0080\""_qs, "\xA0\x80"},
        {u"\"€\""_qs, {}, Error::NotSendable, u"€"_qs},
        {u"h41 \"a→b\" h0D"_qs, {}, Error::NotSendable, u"→"_qs},
        {u"\"a\U0001F600\""_qs, {}, Error::NotSendable, u"\U0001F600"_qs}, // both halves named
        {u"\"\\€\""_qs, {}, Error::NotSendable, u"€"_qs},
        {u"€"_qs, {}, Error::NotSendable, u"€"_qs},
        {u"1SE \"€\""_qs, {}, Error::NotFormatted}, // the first error from the left wins
        {u"\"ok\" h1€"_qs, {}, Error::NotSendable, u"€"_qs},
        {u"h€"_qs, {}, Error::BadHex}, // h must be followed by a hex digit, as with "hx"
    };
    for (const Case& c : cases) {
        const CustomString::Result r = CustomString::EncodeText(c.text);
        EXPECT_EQ(r.error, c.error) << c.text.toStdString();
        EXPECT_EQ(r.message, c.message) << c.text.toStdString();
        // Compared for each row, so the field has to stay empty on success and for errors of
        // another kind.
        EXPECT_EQ(r.unsendable, c.unsendable) << c.text.toStdString();
    }
}

TEST(CustomString, UnsendableCharacterIsOneErrorLineNamingIt) {
    RecordingLog log;
    EXPECT_FALSE(EncodeCustomString(u"\"5€\" h0D"_qs, log).has_value());
    ASSERT_EQ(log.entries.size(), 1);
    EXPECT_FALSE(log.entries[0].isData);
    EXPECT_EQ(QString::fromUtf8(log.entries[0].text),
              u"ERROR: Character '€' cannot be sent (only 8-bit characters can).  Nothing was sent.\r\n"_qs);

    log.entries.clear();
    EXPECT_EQ(EncodeCustomString(u"\"café\""_qs, log), QByteArray("caf\xE9"));
    EXPECT_TRUE(log.entries.isEmpty());
}
