/*
 * Checks the conversion between text and bytes, in which U+0000 to U+00FF become the byte of the
 * same value and higher characters are refused. The first test takes the whole range there and
 * back. The second checks that finding, naming and refusing a character agree for each text.
 */
#include "wire/WireText.h"

#include <gtest/gtest.h>

TEST(WireText, EachCharacterOfTheEightBitRangeIsItsOneByte) {
    QString all;
    for (char16_t c = 0; c <= 0xFF; ++c)
        all.append(QChar(c));
    ASSERT_TRUE(WireText::IsEncodable(all));
    const QByteArray bytes = WireText::Bytes(all);
    ASSERT_EQ(bytes.size(), 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(quint8(bytes[i]), i);
    EXPECT_EQ(WireText::Decode(bytes), all);
    EXPECT_EQ(WireText::Encode(u"café"_qs), QByteArray("caf\xE9"));
}

TEST(WireText, OtherCharactersAreFoundNamedAndRefused) {
    struct Case {
        QString text;
        // Index of the first character that can't be sent, or -1 if there is none; "a→b€" gives 1,
        // and the later "€" is not reported.
        qsizetype first;
        QString named;
    };
    const Case cases[] = {
        {u"café"_qs, -1, {}},
        {u""_qs, -1, {}},
        {u"5€"_qs, 1, u"€"_qs},
        {u"a→b€"_qs, 1, u"→"_qs},
        {u"x\U0001F600"_qs, 1, u"\U0001F600"_qs},
        {u"Ā"_qs, 0, u"Ā"_qs}, // U+0100, just past the range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WireText::FirstUnsendable(c.text), c.first) << c.text.toStdString();
        EXPECT_EQ(WireText::IsEncodable(c.text), c.first < 0) << c.text.toStdString();
        EXPECT_EQ(WireText::Encode(c.text).has_value(), c.first < 0) << c.text.toStdString();
        const QString refusal = WireText::RefusalText(c.text);
        EXPECT_EQ(refusal.isEmpty(), c.first < 0) << c.text.toStdString();
        // CharacterAt needs a real position, so rows with -1 skip it.
        if (c.first >= 0) {
            EXPECT_EQ(WireText::CharacterAt(c.text, c.first), c.named);
            EXPECT_TRUE(refusal.contains(u"'"_qs + c.named + u"'"_qs)) << refusal.toStdString();
        }
    }
    // Positions in the text are positions in the bytes, also past a character of two units.
    EXPECT_EQ(WireText::Bytes(u"a\U0001F600b"_qs).size(), 4);
}
