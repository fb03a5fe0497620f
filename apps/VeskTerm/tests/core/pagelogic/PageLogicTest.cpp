// The pages' rules that need no widget, each checked by a table of cases.
#include "catalogue/ProductInfo.h"
#include "pagelogic/audio/AudioCommands.h"
#include "pagelogic/config/ConfigFields.h"
#include "pagelogic/config/SchedCommands.h"
#include "pagelogic/lighting/RecorderCommands.h"
#include "pagelogic/video/ChannelCommand.h"
#include "pagelogic/video/SingleChannelCommand.h"
#include "session/ArgumentHelpers.h"
#include "support/ScriptedPrompter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Converted once so that it can be compared directly with the texts the scripted prompter records.
const QString kAskForFile = QString::fromLatin1(kFileArgumentPrompt);

// Octets are placed from the top byte down, and missing or empty ones count as 0, so "10" gives
// 0x0A000000 and "10..3" gives 0x0A000300. Anything after the fourth octet is ignored.
TEST(ConfigFieldRules, AddressTextReadsAsFourOctets) {
    struct Case {
        const char* text;
        quint32 address;
    };
    const Case cases[] = {
        {"10.0.0.5", 0x0A000005},
        {"192.168.1.254", 0xC0A801FE},
        {"", 0},
        {"10", 0x0A000000},
        {"10..3", 0x0A000300},
        {"1.2.3.4.5", 0x01020304},
        {"255.255.255.255", ~0u},
        {"...", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigFields::ParseAddress(QString::fromLatin1(c.text)), c.address) << c.text;
}

// Every state passed through while typing an address has to be accepted, including the empty field
// and "10.", or the user could not get to the end. An octet above 255 or a fifth octet is refused.
TEST(ConfigFieldRules, AddressFieldAcceptsOnlyDottedOctetsWhileTyping) {
    const QRegularExpression dotted(QString::fromLatin1(ConfigFields::kDottedPattern));
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},
        {"10.0.0.5", true},
        {"10.", true},
        {"...", true},
        {"255.255.255.255", true},
        {"256.0.0.0", false},
        {"1.2.3.4.5", false},
        {"a.b", false},
        {"10.0.0.1000", false},
    };
    // match looks for a hit anywhere in the text, so the refused rows hold only if the pattern
    // itself is tied to both ends.
    for (const Case& c : cases)
        EXPECT_EQ(dotted.match(QString::fromLatin1(c.text)).hasMatch(), c.accepted) << c.text;
}

// Both lookups need an exact match, including letter case: "usa" does not find "USA". They differ
// when nothing matches. An editable list returns -1 and keeps the text, while a fixed list falls
// back to entry 0, or to -1 if it has no entries.
TEST(ConfigFieldRules, ListShowsTheEqualItemElseTypedOrFirst) {
    const QStringList items{"Off", "On", "USA"};
    struct Case {
        QStringList items;
        const char* text;
        int editableIndex; // -1: shows the text as typed
        int fixedIndex;
    };
    const Case cases[] = {
        {items, "On", 1, 1}, {items, "USA", 2, 2}, {items, "usa", -1, 0},
        {items, "", -1, 0},  {{}, "On", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfigFields::ListIndexFor(c.items, QString::fromLatin1(c.text)), c.editableIndex)
            << c.text;
        EXPECT_EQ(ConfigFields::FixedListIndexFor(c.items, QString::fromLatin1(c.text)), c.fixedIndex)
            << c.text;
    }
}

// Each box value becomes the flag at the same position, so {0, 1, 0, 1} ticks the second and
// fourth universe. The boxes are shown for the choice of four and hidden when the first is fixed.
TEST(RecorderRules, TickedBoxesAndShownChoice) {
    using Boxes = std::array<int, RecorderCommands::kUniverseCount>;
    struct Case {
        Boxes boxes;
        RecorderCommands::Universes ticked;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, {true, false, false, false}},
        {{0, 1, 0, 1}, {false, true, false, true}},
        {{0, 0, 0, 0}, {false, false, false, false}},
        {{1, 1, 1, 1}, {true, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TickedOf(c.boxes), c.ticked);
    EXPECT_TRUE(UniverseBoxesShown(UniverseChoice::Four));
    EXPECT_FALSE(UniverseBoxesShown(UniverseChoice::FixedFirst));
}

// A file rule: its result and whether the user was asked for a proper file.
struct FileCase {
    const char* name;
    QString text;
    QByteArray sent;
    bool asked;
};

// Runs one file rule over a table, checking both the message and the prompts. A refused file shows
// up as an empty message together with one prompt.
void ExpectFileCases(const std::vector<FileCase>& cases,
                     const std::function<PageCommand(const QString&, Prompter&)>& rule) {
    for (const FileCase& c : cases) {
        // A new prompter per row keeps the recorded texts of one case out of the next.
        ScriptedPrompter prompter;
        EXPECT_EQ(rule(c.text, prompter).message, c.sent) << c.name;
        EXPECT_EQ(prompter.Texts(), c.asked ? QStringList{kAskForFile} : QStringList{}) << c.name;
    }
}

// Up to five digits are sent bare, as in 99999*SE, and a name is put in quotes. Six digits or an
// empty text send nothing and ask the user for a file.
TEST(ChannelRules, FileSearchSendsNothingWithoutAProperFile) {
    ExpectFileCases(
        {
            {"number", "7", "7*SE", false},
            {"name", "clip", "\"clip\"*SE", false},
            {"empty", "", "", true},
            {"six digits", "123456", "", true},
            {"five digits", "99999", "99999*SE", false},
        },
        [](const QString& text, Prompter& p) { return ChannelCommand::FileSearch(text, "*", "SE", p); });
}

// Without the append option the file text is not even examined, so an empty one neither blocks the
// command nor causes a prompt.
TEST(ChannelRules, PlayCarriesTheFileOnlyWhenAppended) {
    struct Case {
        const char* name;
        bool append;
        QString text;
        QByteArray sent;
        bool asked;
    };
    const Case cases[] = {
        {"appended", true, "12", "12C1PL", false},
        {"not appended, file ignored", false, "12", "C1PL", false},
        {"not appended, bad file not looked at", false, "", "C1PL", false},
        {"appended, empty file", true, "", "", true},
        {"appended, name", true, "a b", "\"a b\"C1PL", false},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        EXPECT_EQ(ChannelCommand::PlayWithFile(c.append, c.text, "C1", "PL", prompter).message, c.sent)
            << c.name;
        EXPECT_EQ(prompter.Texts(), c.asked ? QStringList{kAskForFile} : QStringList{}) << c.name;
    }
}

// The value is "1" exactly when the two flags differ, so the second flag reverses the first.
TEST(ChannelRules, OffOnValuesAndGroups) {
    EXPECT_EQ(ChannelCommand::OffOnValue(false, false), "0");
    EXPECT_EQ(ChannelCommand::OffOnValue(true, false), "1");
    EXPECT_EQ(ChannelCommand::OffOnValue(false, true), "1");
    EXPECT_EQ(ChannelCommand::OffOnValue(true, true), "0");
    // Without a product there are no channels and no groups, and neither call needs a check for
    // null beforehand.
    EXPECT_EQ(ChannelCommand::ChannelCountOf(nullptr), 0);
    EXPECT_TRUE(ChannelCommand::GroupEntriesOf(nullptr).isEmpty());
    const ProductInfo quartet(0);
    EXPECT_EQ(ChannelCommand::GroupEntriesOf(&quartet), QStringList({"1", "2", "3", "4"}));
}

// Follows the same file rule as the search above, but the message has only the file and the code,
// with no channel between them.
TEST(SingleChannelRules, FileCommandAsksForAProperFile) {
    ExpectFileCases(
        {
            {"number", "42", "42PL", false},
            {"name", "intro", "\"intro\"PL", false},
            {"empty", "", "", true},
            {"too long", "1234567", "", true},
        },
        [](const QString& text, Prompter& p) { return SingleChannel::FileCommandFor(text, "PL", p); });
}

// The two rules part only on empty text: play then sends "P2PL" without asking, while search sends
// nothing and prompts. A number that is too long is refused by both.
TEST(AudioRules, PlayMayGoWithoutAFileButSearchMayNot) {
    ExpectFileCases(
        {
            {"optional: number", "3", "3P2PL", false},
            {"optional: empty plays what the channel holds", "", "P2PL", false},
            {"optional: too long", "123456", "", true},
        },
        [](const QString& text, Prompter& p) {
            return AudioCommands::OptionalFileCommand(text, "P2", "PL", p);
        });
    ExpectFileCases(
        {
            {"required: number", "3", "3P2SE", false},
            {"required: empty", "", "", true},
            {"required: too long", "123456", "", true},
        },
        [](const QString& text, Prompter& p) {
            return AudioCommands::RequiredFileCommand(text, "P2", "SE", p);
        });
}

// Uses made-up facts in place of catalogue products, so the result can depend only on the flags
// given.
TEST(SchedRules, EnablingFollowsOnlyWhatTheProductHas) {
    using SchedCommands::ProductFacts;
    ProductFacts all;
    all.hasClock = all.hasLocation = all.hasNtp = all.hasDualEthernet = true;
    // Relies on a new ProductFacts having every feature off, which is what the last row expects.
    const ProductFacts none;
    struct Case {
        const char* name;
        ProductFacts product;
        bool set, usePc;
        // Expected results, filled by position in the rows after set and usePc. Keep this order
        // when adding a flag, since all of them are plain booleans and a swap would still compile.
        bool clockButtons, usePcBox, clockFields, timeZoneList, ntpFields, jackList;
    };
    const Case cases[] = {
        {"all, get", all, false, false, true, false, false, false, false, false},
        {"all, set from PC", all, true, true, true, true, false, false, true, true},
        {"all, set own", all, true, false, true, true, true, true, true, true},
        {"none, set own", none, true, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const SchedCommands::Enabled e = SchedCommands::EnabledFor(c.product, c.set, c.usePc);
        EXPECT_EQ(e.clockButtons, c.clockButtons) << c.name;
        EXPECT_EQ(e.usePcBox, c.usePcBox) << c.name;
        EXPECT_EQ(e.clockFields, c.clockFields) << c.name;
        EXPECT_EQ(e.timeZoneList, c.timeZoneList) << c.name;
        EXPECT_EQ(e.ntpFields, c.ntpFields) << c.name;
        EXPECT_EQ(e.jackList, c.jackList) << c.name;
    }
}

} // namespace
