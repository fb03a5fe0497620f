/*
 * Checks how typed text becomes a command argument and how bytes become a packet. One to five
 * digits stay bare, other text gets quotes, and empty text or a longer number gives an empty
 * result. For those failing inputs one function asks through its prompter, while the other has
 * none to ask.
 */
#include "session/ArgumentHelpers.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

TEST(ArgumentHelpers, FormatFileArgumentByTable) {
    struct Case {
        QByteArray text;
        QByteArray result;
        bool prompts;
    };
    const Case cases[] = {
        {"12", "12", false},
        {"00042", "00042", false},
        {"99999", "99999", false},
        {"123456", "", true},
        {"", "", true},
        {"intro.mpg", "\"intro.mpg\"", false},
        {"12a", "\"12a\"", false},
        {" ", "\" \"", false},
        {"a\"b", "\"a\"b\"", false},
        {"\xB2", "\"\xB2\"", false}, // bytes above 0x7F are not digits
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        EXPECT_EQ(FormatFileArgument(c.text, prompter), c.result) << c.text.toStdString();
        if (c.prompts) {
            // Has to be an ASSERT, since the next lines index the first prompt.
            ASSERT_EQ(prompter.Prompts().size(), 1);
            EXPECT_EQ(prompter.Prompts()[0].text, "Enter file name or number(0-99999)");
            EXPECT_EQ(prompter.Prompts()[0].buttons, Prompter::Buttons::OkCancel);
        } else {
            EXPECT_TRUE(prompter.Prompts().isEmpty()) << c.text.toStdString();
        }
    }
}

TEST(ArgumentHelpers, QuoteIfNotNumericNeverPrompts) {
    EXPECT_EQ(QuoteIfNotNumeric(""), "");
    EXPECT_EQ(QuoteIfNotNumeric("999999"), "");
    EXPECT_EQ(QuoteIfNotNumeric("12345"), "12345");
    EXPECT_EQ(QuoteIfNotNumeric("clip"), "\"clip\"");
}

TEST(ArgumentHelpers, BuildFramedPacket) {
    // Layout: F5, 00, address, data length, data, checksum. The sum leaves out F5: 3 + 2 + 1 + 2 =
    // 8. Explicit sizes keep the zero bytes in the literals.
    EXPECT_EQ(BuildFramedPacket(QByteArray("\x01\x02", 2), 3), QByteArray("\xF5\x00\x03\x02\x01\x02\x08", 7));
    EXPECT_EQ(BuildFramedPacket({}, 0), QByteArray("\xF5\x00\x00\x00\x00", 5));
    // Checksum and address wrap at 256.
    EXPECT_EQ(BuildFramedPacket(QByteArray("\xFF\xFF", 2), 257),
              QByteArray("\xF5\x00\x01\x02\xFF\xFF\x01", 7)); // 2 + 257 + 510 = 769 = 0x301
}
