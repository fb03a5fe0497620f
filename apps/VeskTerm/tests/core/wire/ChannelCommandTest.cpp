/*
 * Checks the exact bytes the ChannelCommand builders return, and the entry lists whose items are
 * turned into those bytes. Each row of the parameterised suite calls its builder while the table
 * is being made, so the single test body only compares two stored results. The rows share no
 * state. The list tests then tie lists and builders together by passing the index of a listed
 * entry to Position.
 */
#include "wire/video/ChannelCommand.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace ChannelCommand;

// The name becomes the last part of the test's name, so it must be unique in the table and hold
// only letters, digits or underscores.
struct MessageCase {
    const char* name;
    QByteArray built;
    QByteArray expected; ///< empty: send nothing
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MessageCase; without it a failure would print the struct's raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class ChannelCommandMessages : public ::testing::TestWithParam<MessageCase> {};

// A null and an empty QByteArray compare equal, so a refusal may return either.
TEST_P(ChannelCommandMessages, AreValueSelectorMnemonic) {
    EXPECT_EQ(GetParam().built, GetParam().expected);
}

// Position sends a zero-based index: 5 on channel 1 gives "51VA", while -1 and 10 give nothing
// because they don't fit one digit. Empty input differs by builder: Text still sends "*BT", but
// File and ImmediateText send nothing. The Latin-1 row splits its literal because "\xe9" followed
// by "1B" would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    ChannelCommand, ChannelCommandMessages,
    ::testing::Values(
        MessageCase{"ComposeBare", Compose({}, "2", SingleChannel::kPlay), "2PL"},
        MessageCase{"ComposeNoSelector", Compose("T", {}, kBannerPosition), "TBL"},
        MessageCase{"FileOnChannel", File("7", "3", SingleChannel::kSearch), "73SE"},
        MessageCase{"FileQuoted", File("\"intro\"", "1", SingleChannel::kSearch), "\"intro\"1SE"},
        MessageCase{"FileRefused", File({}, "1", SingleChannel::kSearch), ""},
        MessageCase{"SwitchOffAll", Switch(false, kAllChannels, SingleChannel::kVideo), "0*VD"},
        MessageCase{"SwitchOn", Switch(true, "2", kImages), "12IM"},
        MessageCase{"Quoted", Quoted("Red", "1", kBannerColor), "\"Red\"1BC"},
        MessageCase{"QuotedNoSelector", Quoted("Arial", {}, kBannerFont), "\"Arial\"BF"},
        MessageCase{"TextAsTyped", Text("Hello World", "2", kBannerText), "Hello World2BT"},
        MessageCase{"TextEmpty", Text({}, "*", kBannerText), "*BT"},
        MessageCase{"TextLatin1", Text(QString::fromUtf8("\xc3\xa9t\xc3\xa9"), "1", kBannerText),
                    "\xe9t\xe9"
                    "1BT"},
        MessageCase{"PositionFirst", Position(0, "*", SingleChannel::kColorspace), "0*VC"},
        MessageCase{"PositionSixth", Position(5, "1", kAspect), "51VA"},
        MessageCase{"PositionNone", Position(-1, "1", kAspect), ""},
        MessageCase{"PositionTwoDigits", Position(10, "1", kAspect), ""},
        MessageCase{"FirstCharacter", FirstCharacter("3-Normal", "1", kBannerSpeed), "31BV"},
        MessageCase{"FirstCharacterEmpty", FirstCharacter({}, "1", kBannerSpeed), ""},
        MessageCase{"ChannelAll", ChannelSelector("All"), "*"},
        MessageCase{"ChannelNumber", ChannelSelector("3"), "3"},
        MessageCase{"AssignNone", AssignGroup("None", "4"), "04AG"},
        MessageCase{"AssignGroup", AssignGroup("2", "1"), "21AG"},
        MessageCase{"AssignAll", AssignGroup("3", "*"), "3*AG"},
        MessageCase{"VideoSelector", VideoSelector(false), "1"},
        MessageCase{"VideoBroadcast", VideoSelector(true), "*"},
        MessageCase{"ReversedOff", ReversedSwitch(false, kImages), "1IM"},
        MessageCase{"ReversedOn", ReversedSwitch(true, kBanner), "0BM"},
        MessageCase{"OutputModeAlone", OutputMode("MONITOR_PAL"), "MONITOR_PAL"},
        MessageCase{"OutputModeEmpty", OutputMode({}), ""},
        MessageCase{"ImmediateText", ImmediateText("Hi there"), "Hi thereBT"},
        MessageCase{"ImmediateTextEmpty", ImmediateText({}), ""},
        MessageCase{"ManualColor", ManualColor("FF", "80", "00"), "FF8000BC"},
        // One pair per box: a single digit is filled, never shifted into the next colour.
        MessageCase{"ManualColorSingleDigitFilled", ManualColor("F", "FF", "FF"), "0FFFFFBC"},
        MessageCase{"ManualColorAllSingle", ManualColor("1", "a", "0"), "010a00BC"},
        MessageCase{"ManualColorEmptyBox", ManualColor("F", "", "0"), ""},
        MessageCase{"ManualColorNotHex", ManualColor("G", "00", "00"), ""},
        MessageCase{"ManualColorThreeDigits", ManualColor("FF", "FFF", "00"), ""},
        MessageCase{"ManualColorSign", ManualColor("FF", "+F", "00"), ""},
        MessageCase{"ColorPairTwo", ColorPair("aB"), "aB"}, MessageCase{"ColorPairOne", ColorPair("7"), "07"},
        MessageCase{"ColorPairBlank", ColorPair(" 7"), ""}, MessageCase{"SizeZero", BannerSize(0), "0BS"},
        MessageCase{"Size150", BannerSize(150), "150BS"}, MessageCase{"Size151", BannerSize(151), ""},
        MessageCase{"SizeNegative", BannerSize(-1), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelCommandLists, FollowTheChannelCount) {
    EXPECT_EQ(ChannelEntries(), QStringList({"All", "1", "2", "3", "4"}));
    // Zero channels must give an empty list, not a lone entry.
    EXPECT_EQ(GroupEntries(4), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(GroupEntries(0), QStringList());
    // "None" comes on top of the channel count, and AssignGroup turns it into 0, as in "04AG".
    EXPECT_EQ(AssignEntries(4), QStringList({"None", "1", "2", "3", "4"}));
    EXPECT_EQ(AssignEntries(2), QStringList({"None", "1", "2"}));
}

// The position digit is sent for every entry, so each list must stay within one digit.
TEST(ChannelCommandLists, PositionListsFitOneDigit) {
    // Ten entries still fit, since their indexes run from 0 to 9.
    EXPECT_LE(QuartetColorspaces().size(), 10);
    EXPECT_LE(QuartetAspects().size(), 10);
    // The entry sits at index 4, hence "42VA" for channel 2. Were it renamed, indexOf would give
    // -1 and Position an empty message, failing here.
    EXPECT_EQ(Position(int(QuartetAspects().indexOf("16:9 H-Center")), "2", kAspect), "42VA");
    // value() yields an empty string for an index out of range, so a bad initial index fails the
    // comparison instead of asserting.
    EXPECT_EQ(QuartetSpeeds().value(kQuartetInitialSpeed), "3-Normal");
}

} // namespace
