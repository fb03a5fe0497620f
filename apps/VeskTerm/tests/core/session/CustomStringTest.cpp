/*
 * Feeds custom strings to the encoder in CustomString and checks the bytes, the error kind and the
 * texts shown to the user. Encode takes bytes, EncodeText takes typed Unicode text, and both
 * return a Result holding either a message or an error with its place and reason.
 * EncodeCustomString is the layer above: it returns the message, or nothing after writing one
 * plain entry to the log. Most tests are tables, so a new syntax rule usually means a new row. In
 * a message, a zero byte is written as a marker of five characters, which the tables build with
 * Z().
 */
#include "session/CustomString.h"
#include "session/CommandLine.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

using CustomString::Error;

namespace {
// The marker that stands for one zero byte in an encoded message. It is a QByteArray, so that a
// row can join it to a literal with +.
QByteArray Z() {
    return QByteArray("\\zero");
}
} // namespace

TEST(CustomString, EncodesByTable) {
    struct Case {
        QByteArray text;
        QByteArray message;
    };
    // The width of a number comes from its value, not from the digits typed: h0000 is one zero
    // byte, while h100 and 256 are both 01 then 00. Two bytes go out high byte first, but longer
    // numbers send byte 1 upwards and byte 0 last: h12345 has the bytes 45, 23 and 01 from the
    // lowest, and goes out as 23 01 45. The escape \b gives 07, not the 08 it means in C++.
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
        // Checked apart from the message, because an empty message is also what a failure returns:
        // "h" and the empty text must succeed with nothing to send.
        EXPECT_TRUE(r.Ok()) << c.text.toStdString();
        EXPECT_EQ(r.message, c.message) << c.text.toStdString();
    }
}

TEST(CustomString, ReportsErrorsByTable) {
    struct Case {
        QByteArray text;
        Error error;
    };
    // Both NumberTooLarge rows are 2^32, one more than the largest value that EncodesByTable
    // accepts. A lone h at the end of the text is fine, but h followed by anything other than a
    // hex digit, even a blank, is BadHex.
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
        // The TooLong row is 1026 characters, so only its start is printed on failure.
        EXPECT_EQ(r.error, c.error) << c.text.left(20).toStdString();
        // Nothing encoded before the fault may leak out: in "ok" x the quoted part is valid, yet
        // the message stays empty.
        EXPECT_TRUE(r.message.isEmpty());
    }
}

TEST(CustomString, SizeLimitCountsWireBytes) {
    EXPECT_TRUE(CustomString::Encode("\"" + QByteArray(1023, 'a') + "\"").Ok());
    // 1023 zero bytes are 1023 wire bytes, even though each is a five-character marker.
    QByteArray zeros;
    // Gives 1023 markers, 5115 characters in the message. A limit measured on the message's own
    // length would refuse this text.
    for (int i = 0; i < 1023; ++i)
        zeros += "0 ";
    EXPECT_TRUE(CustomString::Encode(zeros).Ok());
    // The text already ends in a blank, so the added 0 is a number of its own and becomes byte
    // 1024.
    EXPECT_EQ(CustomString::Encode(zeros + "0").error, Error::TooLong);
}

// The error's own line as it always was, then where the fault is and why, as one plain entry.
TEST(CustomString, ErrorGoesToLogAsPlainText) {
    RecordingLog log;
    // The 1 is a valid decimal number, so the fault is the S, at column 2.
    EXPECT_FALSE(EncodeCustomString("1SE", log).has_value());
    ASSERT_EQ(log.entries.size(), 1);
    EXPECT_FALSE(log.entries[0].isData);
    EXPECT_EQ(log.entries[0].text,
              "ERROR: Custom String not Formatted properly.  Click the 'Help' Button for assistance.\r\n"
              "at column 2: text must be in double quotes; see Help\r\n");

    // The log gathers entries, so it is emptied before each further error is compared as a whole.
    log.entries.clear();
    EXPECT_FALSE(EncodeCustomString("\"\\q\"", log).has_value());
    EXPECT_EQ(log.All(), "ERROR: Invalid Escape Sequence (\\).  Click the 'Help' Button for assistance.\r\n"
                         "at column 2: \\q is no escape; use \\\" \\\\ \\b \\n \\r or \\t; see Help\r\n");
    log.entries.clear();
    EXPECT_FALSE(EncodeCustomString("\"a\nb\"", log).has_value());
    EXPECT_EQ(log.All(),
              "ERROR: Custom String is missing quotes.  Click the 'Help' Button for assistance.\r\n"
              "at column 3: a line break inside quotes; close the quotes before it; see Help\r\n");
    log.entries.clear();
    EXPECT_FALSE(EncodeCustomString("hx", log).has_value());
    EXPECT_EQ(log.All(), "Error: Problem found in Hex Sequence\r\n"
                         "at column 1: h must be followed by hex digits (0-9, A-F); see Help\r\n");

    log.entries.clear();
    // Success returns the bytes and must leave the log untouched; the caller does the sending.
    EXPECT_EQ(EncodeCustomString("\"?V\" h0D", log), QByteArray("?V\r"));
    EXPECT_TRUE(log.entries.isEmpty());
}

TEST(CustomString, HelpTextHoldsBothExamples) {
    const QString help = CustomString::HelpText();
    EXPECT_TRUE(help.startsWith("How to Create a Custom String:\r\n\r\n"));
    EXPECT_TRUE(help.contains("\"1SE\" h0D\r\n\r\n"));
    EXPECT_TRUE(help.contains("\"\\\"Filename.mpg\\\"SE\" h0D\r\n\r\n"));
    EXPECT_TRUE(help.contains("\"Filename.mpg\"SE <0D>\r\n\r\nThe whole syntax:\r\n"));
}

// The help box and --help describe every element the encoder takes, from one text.
TEST(CustomString, HelpAndCommandLineHelpDescribeTheWholeSyntax) {
    const QString help = CustomString::HelpText();
    const QString commandLine = CommandLineHelp();
    for (const QString& line : CustomString::SyntaxLines()) {
        // The help text separates the syntax lines with \r\n and has none after the last one,
        // while the command line help indents each line by two blanks and ends it with \n.
        EXPECT_TRUE(help.contains(line + (line == CustomString::SyntaxLines().back() ? "" : "\r\n")))
            << line.toStdString();
        EXPECT_TRUE(commandLine.contains("  " + line + "\n")) << line.toStdString();
    }
    const QString syntax = CustomString::SyntaxLines().join('\n');
    // Each element is named, and the examples go out as the text says they do.
    for (const char* named : {"decimal", "hexadecimal", "\\\"", "\\\\", "\\r", "\\n", "\\t", "\\b", "commas",
                              "full stops", "1023 bytes", "32 bits"})
        EXPECT_TRUE(syntax.contains(QLatin1String(named))) << named;
    // Elements need no separator between them, as "?V"h0D shows, and a closing quote may be left
    // out at the end of the text.
    const struct {
        const char* text;
        QByteArray bytes;
    } examples[] = {
        {"13", "\r"},
        {"0", Z()},
        {"h1234", "\x12\x34"},
        {"h12345", "\x23\x01\x45"},
        {"H1b2F", "\x1B\x2F"},
        {"\"?V\"h0D", "?V\r"},
        {"\"?V", "?V"},
        {"\"a\" h", "a"},
        {"\"\\R\\B\"", "\r\x07"},
    };
    for (const auto& e : examples) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(CustomString::Encode(e.text).message, e.bytes);
    }
}

// Where a fault stands (the column, from 1) and why, for each kind of fault.
TEST(CustomString, AnErrorSaysAtWhichColumnAndWhy) {
    struct Case {
        QString text;
        Error error;
        qsizetype column;
        const char* reason;
    };
    // The opening quote is column 1 and the 1023 x fill columns 2 to 1024, so y at column 1025
    // would be byte 1024.
    const QString tooLong = QString("\"") + QString(1023, 'x') + "yz\"";
    // The column is where the faulty element begins: the backslash of a bad escape, the h of a bad
    // hex number, the first digit of a number that is too large. It counts characters, so é is one
    // column although its reason is compared as UTF-8. A control character is named by its code,
    // as in <01>, to keep the reason readable.
    const Case cases[] = {
        {"?V", Error::NotFormatted, 1, "text must be in double quotes"},
        {"\"?V\" x", Error::NotFormatted, 6, "text must be in double quotes"},
        {"h0D, 13 .V", Error::NotFormatted, 10, "text must be in double quotes"},
        {"\"ab\\qc\"", Error::InvalidEscape, 4, "\\q is no escape; use \\\" \\\\ \\b \\n \\r or \\t"},
        {"\"ab\rc\"", Error::MissingQuotes, 4, "a line break inside quotes; close the quotes before it"},
        {u"\"\\é\""_qs, Error::InvalidEscape, 2, "\\é is no escape; use \\\" \\\\ \\b \\n \\r or \\t"},
        {"\"\\\x01\"", Error::InvalidEscape, 2, "\\<01> is no escape; use \\\" \\\\ \\b \\n \\r or \\t"},
        {"\"a\" hZ", Error::BadHex, 5, "h must be followed by hex digits (0-9, A-F)"},
        {"1 h100000000", Error::NumberTooLarge, 3,
         "the number does not fit in 32 bits (at most 4294967295 or hFFFFFFFF)"},
        {"4294967296", Error::NumberTooLarge, 1,
         "the number does not fit in 32 bits (at most 4294967295 or hFFFFFFFF)"},
        {tooLong, Error::TooLong, 1025, "byte 1024 would be sent; at most 1023 can"},
        {u"\"a€\""_qs, Error::NotSendable, 3, "only 8-bit characters can be sent"},
        {u"\"?V\" h0D"_qs, Error::None, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        const CustomString::Result r = CustomString::EncodeText(c.text);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.Column(), c.column);
        EXPECT_EQ(r.reason, QByteArray(c.reason));
        // A success has column 0 and gives no line at all.
        EXPECT_EQ(CustomString::WhereLine(r),
                  c.error == Error::None
                      ? QByteArray()
                      : "at column " + QByteArray::number(c.column) + ": " + c.reason + "; see Help\r\n");
    }
}

// Typed text: one byte per character of the 8-bit range; anything else is an error where it stands.
TEST(CustomString, TypedTextGoesOutOneBytePerCharacter) {
    struct Case {
        QString text;
        QByteArray message; ///< for success
        Error error = Error::None;
        QString unsendable = {};
    };
    // A character up to U+00FF becomes the byte of the same value, so é (U+00E9) is E9. After a
    // backslash, an unsendable character is reported as NotSendable rather than as a bad escape.
    // In h1€ the number is complete before the €, so the € is the fault; in h€ the h has no digit
    // yet, so BadHex comes first.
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
        // Stays empty for every other outcome, even when an unsendable character stands further
        // right, as in the 1SE row.
        EXPECT_EQ(r.unsendable, c.unsendable) << c.text.toStdString();
    }
}

TEST(CustomString, UnsendableCharacterIsOneErrorLineNamingIt) {
    RecordingLog log;
    EXPECT_FALSE(EncodeCustomString(u"\"5€\" h0D"_qs, log).has_value());
    ASSERT_EQ(log.entries.size(), 1);
    EXPECT_FALSE(log.entries[0].isData);
    // The log holds UTF-8 bytes, so they are decoded before the € is compared.
    EXPECT_EQ(QString::fromUtf8(log.entries[0].text),
              u"ERROR: Character '€' cannot be sent (only 8-bit characters can).  Nothing was sent.\r\n"
              u"at column 3: only 8-bit characters can be sent; see Help\r\n"_qs);

    log.entries.clear();
    EXPECT_EQ(EncodeCustomString(u"\"café\""_qs, log), QByteArray("caf\xE9"));
    EXPECT_TRUE(log.entries.isEmpty());
}
