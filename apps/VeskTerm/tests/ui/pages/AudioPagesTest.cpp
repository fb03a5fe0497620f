/*
 * Checks the three audio product pages, Sonnet, Octavo and Octavo-Net, from the pure functions
 * that build command text up to the shown pages. The first tests call the addressing and command
 * functions directly. After that, tables of rows arrange a page, press one button and compare the
 * single message sent or the single message box shown. Messages end up in a recording target,
 * together with the byte range that has to be masked, so nothing goes to a device. Widgets are
 * found by their group/label description, which makes these descriptions part of what the tests
 * fix.
 */
#include "support/PageCase.h"
#include "support/PageTestSupport.h"

#include "pagelogic/audio/AudioAddressing.h"
#include "pagelogic/audio/AudioCommands.h"
#include "pages/audio/OctavoNetTabDlg.h"
#include "pages/audio/OctavoTabDlg.h"
#include "pages/audio/SonnetTabDlg.h"
#include "settings/SettingsStore.h"
#include "sheet/ReleaseSlider.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <functional>

namespace {

// ---- Addressing ----------------------------------------------------------------------------------

struct TokenCase {
    // A list entry as the user sees it and the short token that stands for it in a command; an
    // empty token means that the text is not an entry.
    const char* entry;
    QByteArray token;
};

// "Ch. Pair 1" and "Ch. Group 1" start with the same "Ch. " as a single channel and must not be
// read as one. Matching is exact: "all" in lower case, "Channel 3" and a bare "1" all give an
// empty token.
TEST(ChannelToken, PairsAndGroupsBeforeSingleChannels) {
    const TokenCase cases[] = {
        {"All", "P*"},
        {"Ch. 1", "C1"},
        {"Ch. 7", "C7"},
        {"Ch. 16", "C16"},
        {"Ch. Pair 1", "P1"},
        {"Ch. Pair 3", "P3"},
        {"Ch. Pair 8", "P8"},
        {"Ch. Group 1", "G1"},
        {"Ch. Group 9", "G9"},
        {"Ch. Group 13", "G13"},
        {"", ""},
        {"all", ""},
        {"Channel 3", ""},
        {"1", ""},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(AudioAddressing::ChannelToken(QString::fromLatin1(c.entry)), c.token) << c.entry;
}

TEST(ChannelToken, ListsHoldTheirEntriesInOrder) {
    using namespace AudioAddressing;
    // The full list has "All", 16 single channels, 8 pairs and 13 groups: 1 + 16 + 8 + 13 = 38.
    const QStringList full = AddressList(true);
    ASSERT_EQ(full.size(), 38);
    EXPECT_EQ(full[0], "All");
    EXPECT_EQ(full[1], "Ch. 1");
    EXPECT_EQ(full[16], "Ch. 16");
    EXPECT_EQ(full[17], "Ch. Pair 1");
    EXPECT_EQ(full[24], "Ch. Pair 8");
    EXPECT_EQ(full[25], "Ch. Group 1");
    EXPECT_EQ(full[37], "Ch. Group 13");

    // Without the 16 single channels 22 entries remain, so the first pair moves from index 17 to
    // index 1.
    const QStringList noSingles = AddressList(false);
    ASSERT_EQ(noSingles.size(), 22);
    EXPECT_EQ(noSingles[1], "Ch. Pair 1");
    EXPECT_EQ(noSingles[9], "Ch. Group 1");
    EXPECT_EQ(noSingles[21], "Ch. Group 13");

    EXPECT_EQ(ChannelPairList(), QStringList({"All", "Ch. Pair 1", "Ch. Pair 2", "Ch. Pair 3", "Ch. Pair 4",
                                              "Ch. Pair 5", "Ch. Pair 6", "Ch. Pair 7", "Ch. Pair 8"}));
}

// Ties the lookup by index to the lookup by text, so the two cannot drift apart when the list
// changes. Index 17, for example, is "Ch. Pair 1" and must give P1 either way.
TEST(ChannelToken, TokenAtAnIndexOfTheFullListIsTheTokenOfItsText) {
    using namespace AudioAddressing;
    const QStringList full = AddressList(true);
    for (int i = 0; i < full.size(); ++i)
        EXPECT_EQ(TokenAtIndex(i), ChannelToken(full[i])) << i;
    // An index of -1 is what a combo box reports when nothing is selected, and 38 is one past the
    // last entry. Both give an empty token instead of reading outside the list.
    EXPECT_EQ(TokenAtIndex(-1), "");
    EXPECT_EQ(TokenAtIndex(38), "");
}

struct PinCase {
    // The text as typed, and the four characters it must become.
    const char* typed;
    const char* normalised;
};

// Blanks at both ends go first, then zeros are added at the end, then the text is cut to four. So
// "  98765  " becomes "98765" and then "9876", and " 123 " becomes "1230". A blank in the middle
// stays, and letters are not refused.
TEST(Pin, TrimmedPaddedWithZerosAtTheEndAndCutToFour) {
    const PinCase cases[] = {
        {"6083", "6083"}, {"12", "1200"},    {" 123 ", "1230"}, {"123456", "1234"}, {"", "0000"},
        {"   ", "0000"},  {"\t7\n", "7000"}, {"ab", "ab00"},    {"1 2", "1 20"},    {"  98765  ", "9876"},
    };
    for (const PinCase& c : cases)
        EXPECT_EQ(AudioAddressing::NormalisePin(QString::fromLatin1(c.typed)), c.normalised) << c.typed;
}

TEST(Pin, CommandMasksExactlyThePinBytes) {
    using AudioAddressing::PinCommand;
    PageCommand expected("S1200KL");
    // The range is a start and a length: it skips the "S" at position 0 and covers the four
    // characters of 1200, leaving "KL" readable.
    expected.secret = {1, 4};
    EXPECT_EQ(PinCommand("12"), expected);
    // A character outside ASCII goes out as its one 8-bit byte, and stays masked with the rest.
    const PageCommand wide = PinCommand(QString::fromUtf8("\xC3\xA9"
                                                          "123"));
    // The two bytes C3 A9 are one character in UTF-8, sent here as the single byte E9. Sent as two
    // bytes, the PIN would be five bytes long and its last digit would lie outside the masked
    // range. The literal is split because the digits after \xE9 would otherwise be read as part of
    // the escape.
    EXPECT_EQ(wide.message, QByteArray("S\xE9"
                                       "123KL"));
    EXPECT_EQ(wide.secret, (SecretRange{1, 4}));
    EXPECT_TRUE(wide.appendCr);
}

TEST(Pin, DefaultComesFromTheSettingsWithTheShippedValueWhenMissing) {
    SettingsStore store(FreshSettingsPath());
    // Nothing has been written to the fresh store yet, so this is the fallback value.
    EXPECT_EQ(AudioAddressing::DefaultPin(store), "6083");
    store.WriteString(AudioAddressing::kDefaultPinSetting, "4711");
    EXPECT_EQ(AudioAddressing::DefaultPin(store), "4711");
}

// ---- Command vocabulary --------------------------------------------------------------------------

TEST(AudioCommands, ArgumentThenTokenThenMnemonic) {
    using namespace AudioCommands;
    // A command is plain joining: argument, then channel token if there is one, then mnemonic.
    // "7", "P*" and kAudio give 7P*AD, and an empty argument simply adds nothing.
    EXPECT_EQ(Command("0P", kRelay), "0PRL");
    EXPECT_EQ(Command("*", kAudio), "*AD");
    EXPECT_EQ(Command("7", "P*", kAudio), "7P*AD");
    EXPECT_EQ(Command({}, "G13", kPlay), "G13PL");
    EXPECT_EQ(FileCommand("\"intro\"", "P2", kSearch), "\"intro\"P2SE");
    // An empty file text gives an empty command, where Command would still return the token and
    // mnemonic. It keeps a search from going out without a file.
    EXPECT_EQ(FileCommand("", "P2", kSearch), "");
    // This page family writes "All" as a bare "*", not as the "P*" that ChannelToken returns.
    EXPECT_EQ(OctavoChannelToken("All"), "*");
    EXPECT_EQ(OctavoChannelToken("5"), "5");
    EXPECT_EQ(OctavoChannelList(), QStringList({"All", "1", "2", "3", "4", "5", "6", "7", "8"}));
    // The first argument says whether the file number is put in front; with false the 12 is
    // dropped.
    EXPECT_EQ(OctavoPlayCommand(false, 12, "*", kPlay), "*PL");
    EXPECT_EQ(OctavoPlayCommand(true, 12, "*", kPlay), "12*PL");
    // File number 0 is a real number and must not be taken for "no file": 0, channel 3 and LP give
    // 03LP.
    EXPECT_EQ(OctavoPlayCommand(true, 0, "3", kLoop), "03LP");
}

struct AckCase {
    // The mode text, the offset field beside it, and the command expected; an empty command means
    // the mode was not recognised.
    const char* mode;
    const char* offset;
    QByteArray sent;
};

// The mode is found by its exact text, so a different case or a trailing blank gives nothing. The
// offset is put in front as typed, and may be empty, which leaves just FAK. The simple mode leaves
// the offset out.
TEST(AudioCommands, AcknowledgeModeByItsText) {
    const AckCase cases[] = {
        {"Simple Channel Response", "0x01", "RAK"},
        {"Simple Channel Response", "", "RAK"},
        {"Flag Offset", "0x01", "0x01FAK"},
        {"Variable Offset", "0x10", "0x10WAK"},
        {"Set Variable", "7", "7VAK"},
        {"Start Sequence", "0x02", "0x02SAK"},
        {"Flag Offset", "", "FAK"},
        {"flag offset", "0x01", ""},
        {"Flag Offset ", "0x01", ""},
        {"", "0x01", ""},
    };
    for (const AckCase& c : cases)
        EXPECT_EQ(AudioCommands::AcknowledgeModeCommand(QString::fromLatin1(c.mode), c.offset), c.sent)
            << c.mode << " / " << c.offset;
    EXPECT_EQ(AudioCommands::AcknowledgeModes(),
              QStringList({"Simple Channel Response", "Flag Offset", "Variable Offset", "Set Variable",
                           "Start Sequence"}));
}

TEST(AudioCommands, FormatOnlyOnYes) {
    ScriptedPrompter prompter;
    // The answers are used up in order: No for the first call, Yes for the second.
    prompter.Script({Prompter::Answer::No, Prompter::Answer::Yes});
    // An empty command is how a refusal is passed back, so there is nothing for the page to send.
    EXPECT_TRUE(AudioCommands::FormatIfConfirmed(prompter).IsEmpty());
    EXPECT_EQ(AudioCommands::FormatIfConfirmed(prompter), PageCommand("FO"));
    ASSERT_EQ(prompter.Prompts().size(), 2);
    EXPECT_EQ(prompter.Prompts()[0].text, "Are you sure you wish to format your compact flash card?");
    EXPECT_EQ(prompter.Prompts()[0].buttons, Prompter::Buttons::YesNo);
}

// ---- Pages ---------------------------------------------------------------------------------------

const Page kSonnet = Make<CSonnetTabDlg>();
// The page constants say which page class to build. The row tables and the tests that call Show
// share them.
const Page kOctavo = Make<COctavoTabDlg>();
const Page kOctavoNet = Make<COctavoNetTabDlg>();

/// What the user does before pressing the button: typing, picking list entries, ticking boxes.
using Arrange = std::function<void(QWidget*)>;

// Clicks near the left edge at mid-height, on the box itself. A check box reacts only on its box
// and label, so a click at the centre of a wide widget could miss. It is a toggle: a second call
// would clear the box again.
void Tick(QWidget* root, const QString& description) {
    if (auto* check = Described<QCheckBox>(root, description))
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
}

// The step runs later, when the row's page exists, and captures only the pointers. The texts must
// therefore live as long as the tables, as string literals and the constants here do.
Arrange Typed(const char* field, const char* text) {
    return [=](QWidget* p) { Type(p, field, text); };
}
// The same delayed step for picking an existing entry of a list.
Arrange Picked(const char* list, const char* entry) {
    return [=](QWidget* p) { Choose(p, list, entry); };
}
// Joins several steps into one that runs them in the order given. They are copied into a vector
// because the array behind an initializer_list is gone once the calling expression ends.
Arrange All(std::initializer_list<Arrange> steps) {
    return [steps = std::vector<Arrange>(steps)](QWidget* p) {
        for (const Arrange& step : steps)
            step(p);
    };
}
// For rows that press the button on the page just as it opens.
const Arrange kNothing = [](QWidget*) {};

class AudioPageTest : public ShownPageTest {
protected:
    // Passes the base fixture the size in which the page is shown.
    AudioPageTest() : ShownPageTest({900, 600}) {}
};

// An ordinary message: a carriage return is appended and no byte is masked.
Sent Plain(const char* message) {
    return {message, true, {}};
}
/// A PIN message: the four characters after "S" are its secret.
Sent Pin(const char* message) {
    // A masked range that is missing or shifted makes the comparison fail even when the text is
    // right.
    return {message, true, {1, 4}};
}

/// A row: what the user does first, the button, the one message sent (empty: nothing) and the one
/// message box shown (empty: none).
PageCase AudioRow(const char* name, const Page& make, const char* product, Arrange arrange,
                  const char* button, Sent sent, const char* prompt) {
    // Wraps one sent message and one message box into the lists a PageCase holds. An empty text
    // becomes an empty list, so the row then demands that nothing was sent or shown. The prompt is
    // dereferenced to test for emptiness, so rows pass "" and not a null pointer.
    return {name,
            make,
            product,
            {Doing(std::move(arrange))},
            Pressing(button),
            sent.message.isEmpty() ? QList<Sent>() : QList<Sent>({sent}),
            *prompt ? QStringList({prompt}) : QStringList()};
}

// Shared by the tables of all three pages, which are told apart by their instantiation names.
class AudioButtons : public PageCaseTest {};

TEST_P(AudioButtons, SendExactlyTheirMessageOrRefuse) {
    Run();
}

// kFilePrompt belongs to fields that take a name or a number. The other two belong to the Octavo
// page, which takes only numbers and tells "out of range" from "not an integer".
constexpr char kFilePrompt[] = "Enter file name or number(0-99999)";
constexpr char kRange[] = "Please enter an integer between 0 and 99999.";
constexpr char kInteger[] = "Please enter an integer.";

constexpr char kSonnetFile[] = "Playback Control/File Name or Number";

// Sonnet: fixed buttons are checked with a file text that would be refused, so none may read it.
const Arrange kBadSonnetFile = Typed(kSonnetFile, "");

// Up to five digits count as a file number and go out as typed, so "00042" keeps its zeros. Other
// text is a name and is put in quotes, as in "intro"PL. An empty text or six digits is refused
// with a message box. The row name becomes part of the test name, so it must be unique within the
// table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    SonnetPage, AudioButtons,
    ::testing::Values(
        AudioRow("SearchNumber", kSonnet, "Sonnet", Typed(kSonnetFile, "23"), "Playback Control/Search",
                 Plain("23SE"), ""),
        AudioRow("PlayFileNumber", kSonnet, "Sonnet", Typed(kSonnetFile, "23"), "Playback Control/Play File",
                 Plain("23PL"), ""),
        AudioRow("PlayFileName", kSonnet, "Sonnet", Typed(kSonnetFile, "intro"), "Playback Control/Play File",
                 Plain("\"intro\"PL"), ""),
        AudioRow("PlayFileInitial", kSonnet, "Sonnet", kNothing, "Playback Control/Play File", Plain("1PL"),
                 ""),
        AudioRow("LoopFile", kSonnet, "Sonnet", Typed(kSonnetFile, "00042"), "Playback Control/Loop File",
                 Plain("00042LP"), ""),
        AudioRow("PlayNext", kSonnet, "Sonnet", Typed(kSonnetFile, "a b.mp3"), "Playback Control/Play Next",
                 Plain("\"a b.mp3\"PN"), ""),
        AudioRow("LoopNext", kSonnet, "Sonnet", Typed(kSonnetFile, "99999"), "Playback Control/Loop Next",
                 Plain("99999LN"), ""),
        AudioRow("LoopNextEmpty", kSonnet, "Sonnet", kBadSonnetFile, "Playback Control/Loop Next", {},
                 kFilePrompt),
        AudioRow("SearchSixDigits", kSonnet, "Sonnet", Typed(kSonnetFile, "123456"),
                 "Playback Control/Search", {}, kFilePrompt),
        AudioRow("Play", kSonnet, "Sonnet", kBadSonnetFile, "Playback Control/Play", Plain("PL"), ""),
        AudioRow("Loop", kSonnet, "Sonnet", kBadSonnetFile, "Playback Control/Loop", Plain("LP"), ""),
        AudioRow("Stop", kSonnet, "Sonnet", kBadSonnetFile, "Playback Control/Stop", Plain("RJ"), ""),
        AudioRow("Pause", kSonnet, "Sonnet", kBadSonnetFile, "Playback Control/Pause", Plain("PA"), ""),
        AudioRow("GetStatus", kSonnet, "Sonnet", kBadSonnetFile, "Playback Control/Get Status", Plain("?P"),
                 ""),
        AudioRow("GetFileName", kSonnet, "Sonnet", kBadSonnetFile, "Playback Control/Get File Name",
                 Plain("?C"), ""),
        AudioRow("ListFiles", kSonnet, "Sonnet", kBadSonnetFile, "Playback Control/List Files", Plain("?D"),
                 ""),
        AudioRow("AudioOff", kSonnet, "Sonnet", kBadSonnetFile, "Audio Control/Audio Off", Plain("0AD"), ""),
        AudioRow("AudioOn", kSonnet, "Sonnet", kBadSonnetFile, "Audio Control/Audio On", Plain("*AD"), ""),
        AudioRow("RelayAuto", kSonnet, "Sonnet", kBadSonnetFile, "Relay Control/Auto", Plain("XRL"), ""),
        AudioRow("PlayRelayOff", kSonnet, "Sonnet", kBadSonnetFile, "Relay Control/Play relay Off",
                 Plain("0PRL"), ""),
        AudioRow("PlayRelayOn", kSonnet, "Sonnet", kBadSonnetFile, "Relay Control/Play relay On",
                 Plain("1PRL"), ""),
        AudioRow("FaultRelayOff", kSonnet, "Sonnet", kBadSonnetFile, "Relay Control/Fault relay Off",
                 Plain("0FRL"), ""),
        AudioRow("FaultRelayOn", kSonnet, "Sonnet", kBadSonnetFile, "Relay Control/Fault relay On",
                 Plain("1FRL"), "")),
    [](const auto& info) { return std::string(info.param.name); });

// Descriptions of the Octavo widgets that several rows and later tests use.
constexpr char kOctavoFile[] = "Play Control/File #";
constexpr char kOctavoChannel[] = "Play Control/Channel #";
constexpr char kAppend[] = "Play Control/Append file number to Play and Loop Commands";

// Types the file number and ticks the append box, so that Play and Loop put the number in front of
// the channel.
Arrange Appending(const char* file) {
    return All({Typed(kOctavoFile, file), [](QWidget* p) { Tick(p, kAppend); }});
}
// Picks the channel first and then runs the optional further step, so rows can combine a channel
// with a file number.
Arrange OnChannel(const char* channel, Arrange then = kNothing) {
    return All({Picked(kOctavoChannel, channel), std::move(then)});
}
// Types the mode into the editable list. This allows texts that are not among its entries, such as
// "Flag".
Arrange Mode(const char* mode, const char* offset) {
    return All({[=](QWidget* p) { TypeInto(p, "Acknowledge Mode/Mode", mode); },
                Typed("Acknowledge Mode/Offset or Variable", offset)});
}
// Picks the mode from the list instead, as a user would with the mouse.
Arrange ModePicked(const char* mode, const char* offset) {
    return All({Picked("Acknowledge Mode/Mode", mode), Typed("Acknowledge Mode/Offset or Variable", offset)});
}

// The order is file number, channel, mnemonic, so file 7 on channel 5 gives 75SE. The file text is
// read as an integer here, which turns "007" into 7, unlike on the Sonnet page. Search uses the
// number with or without the append box, Play and Loop only with it, and Stop not at all. A bad
// file text therefore blocks a button only if its command would contain the number.
INSTANTIATE_TEST_SUITE_P(
    OctavoPage, AudioButtons,
    ::testing::Values(
        AudioRow("PlayAll", kOctavo, "Octavo", kNothing, "Play Control/Play", Plain("*PL"), ""),
        AudioRow("PlayAllAppending", kOctavo, "Octavo", Appending("12"), "Play Control/Play", Plain("12*PL"),
                 ""),
        AudioRow("LoopChannel3Appending", kOctavo, "Octavo", OnChannel("3", Appending("0")),
                 "Play Control/Loop", Plain("03LP"), ""),
        AudioRow("LoopChannel8", kOctavo, "Octavo", OnChannel("8", Typed(kOctavoFile, "44")),
                 "Play Control/Loop", Plain("8LP"), ""),
        AudioRow("StopChannel2", kOctavo, "Octavo", OnChannel("2"), "Play Control/Stop", Plain("2RJ"), ""),
        AudioRow("StopAll", kOctavo, "Octavo", kNothing, "Play Control/Stop", Plain("*RJ"), ""),
        AudioRow("SearchChannel5", kOctavo, "Octavo", OnChannel("5", Typed(kOctavoFile, "7")),
                 "Play Control/Search", Plain("75SE"), ""),
        AudioRow("SearchChannel5Appending", kOctavo, "Octavo", OnChannel("5", Appending("7")),
                 "Play Control/Search", Plain("75SE"), ""),
        AudioRow("SearchLeadingZeros", kOctavo, "Octavo", Typed(kOctavoFile, "007"), "Play Control/Search",
                 Plain("7*SE"), ""),
        AudioRow("SearchTooBig", kOctavo, "Octavo", Typed(kOctavoFile, "100000"), "Play Control/Search", {},
                 kRange),
        AudioRow("PlayAppendingNegative", kOctavo, "Octavo", Appending("-1"), "Play Control/Play", {},
                 kRange),
        AudioRow("PlayAppendingNotAnInteger", kOctavo, "Octavo", Appending("intro"), "Play Control/Play", {},
                 kInteger),
        // Without the append box Play does not send the file number, so a bad one does not stop it.
        AudioRow("PlayWithoutAppendNotStoppedByBadFile", kOctavo, "Octavo", Typed(kOctavoFile, "intro"),
                 "Play Control/Play", Plain("*PL"), ""),
        AudioRow("StopNotStoppedByBadFile", kOctavo, "Octavo", Typed(kOctavoFile, "intro"),
                 "Play Control/Stop", Plain("*RJ"), ""),
        AudioRow("SearchNotAnInteger", kOctavo, "Octavo", Typed(kOctavoFile, "intro"), "Play Control/Search",
                 {}, kInteger),
        AudioRow("AudioOnAll", kOctavo, "Octavo", kNothing, "Audio Control/On", Plain("1*AD"), ""),
        AudioRow("AudioOffChannel4", kOctavo, "Octavo", OnChannel("4"), "Audio Control/Off", Plain("04AD"),
                 ""),
        AudioRow("FrontButtonsOn", kOctavo, "Octavo", kNothing, "Front Buttons/On", Plain("1KL"), ""),
        AudioRow("FrontButtonsOff", kOctavo, "Octavo", kNothing, "Front Buttons/Off", Plain("0KL"), ""),
        AudioRow("AckInitialIsSimple", kOctavo, "Octavo",
                 Typed("Acknowledge Mode/Offset or Variable", "0x01"), "Acknowledge Mode/Set", Plain("RAK"),
                 ""),
        AudioRow("AckFlagOffsetPicked", kOctavo, "Octavo", ModePicked("Flag Offset", "0x01"),
                 "Acknowledge Mode/Set", Plain("0x01FAK"), ""),
        AudioRow("AckVariableOffsetPicked", kOctavo, "Octavo", ModePicked("Variable Offset", "0x20"),
                 "Acknowledge Mode/Set", Plain("0x20WAK"), ""),
        AudioRow("AckSetVariableTyped", kOctavo, "Octavo", Mode("Set Variable", "12"), "Acknowledge Mode/Set",
                 Plain("12VAK"), ""),
        AudioRow("AckStartSequencePicked", kOctavo, "Octavo", ModePicked("Start Sequence", "0x03"),
                 "Acknowledge Mode/Set", Plain("0x03SAK"), ""),
        AudioRow("AckSimplePickedIgnoresOffset", kOctavo, "Octavo",
                 ModePicked("Simple Channel Response", "0x01"), "Acknowledge Mode/Set", Plain("RAK"), ""),
        AudioRow("AckUnknownTextSendsNothing", kOctavo, "Octavo", Mode("Flag", "0x01"),
                 "Acknowledge Mode/Set", {}, "")),
    [](const auto& info) { return std::string(info.param.name); });

// Descriptions of the Octavo-Net widgets. The destination list serves the play commands and the
// pair list the audio commands, each on its own.
constexpr char kNetFile[] = "Play Control/File Name or Number";
constexpr char kNetDestination[] = "Play Control/Destination";
constexpr char kNetPair[] = "Audio Control/Ch Pair";
constexpr char kPin[] = "Front Panel/4 Digit PIN #";

// Fills both inputs of the play buttons, so a row shows in one place what the command is made of.
Arrange FileTo(const char* file, const char* destination) {
    return All({Typed(kNetFile, file), Picked(kNetDestination, destination)});
}
// Sets the slider from code, without a mouse release; the value is read when Set Vol is pressed.
Arrange Volume(int value, const char* pair) {
    return All(
        {[value](QWidget* p) { Described<CReleaseSlider>(p, "Audio Control/Volume")->setValue(value); },
         Picked(kNetPair, pair)});
}

// An empty file is allowed for Play, which then sends only the channel and mnemonic (G13PL), but
// is refused for Search. The two locks use opposite digits: Button Lock On sends B0KL while Menu
// Lock On sends L1KL, so their rows must not be made alike. The status row changes both lists
// first to show that the button still asks with the fixed P*. PIN rows use Pin, so that the masked
// range is compared too.
INSTANTIATE_TEST_SUITE_P(
    OctavoNetPage, AudioButtons,
    ::testing::Values(
        AudioRow("PlayPair2", kOctavoNet, "Octavo-Net", FileTo("4", "Ch. Pair 2"), "Play Control/Play",
                 Plain("4P2PL"), ""),
        AudioRow("PlayInitial", kOctavoNet, "Octavo-Net", kNothing, "Play Control/Play", Plain("1P*PL"), ""),
        AudioRow("LoopNameAll", kOctavoNet, "Octavo-Net", FileTo("intro", "All"), "Play Control/Loop",
                 Plain("\"intro\"P*LP"), ""),
        AudioRow("ToggleGroup13", kOctavoNet, "Octavo-Net", FileTo("12", "Ch. Group 13"),
                 "Play Control/Toggle", Plain("12G13PT"), ""),
        AudioRow("PlayEmptyStillSends", kOctavoNet, "Octavo-Net", FileTo("", "Ch. Group 13"),
                 "Play Control/Play", Plain("G13PL"), ""),
        // Too long a number is refused, not dropped (the bare command would act on whatever file
        // the channel holds).
        AudioRow("LoopSixDigitsAsks", kOctavoNet, "Octavo-Net", FileTo("123456", "Ch. Pair 8"),
                 "Play Control/Loop", {}, kFilePrompt),
        AudioRow("SearchGroup1", kOctavoNet, "Octavo-Net", FileTo("00042", "Ch. Group 1"),
                 "Play Control/Search", Plain("00042G1SE"), ""),
        AudioRow("SearchEmpty", kOctavoNet, "Octavo-Net", FileTo("", "Ch. Group 13"), "Play Control/Search",
                 {}, kFilePrompt),
        AudioRow("PlaylistPair5", kOctavoNet, "Octavo-Net", FileTo("list a", "Ch. Pair 5"),
                 "Play Control/Start Ch. Playlist", Plain("\"list a\"P5PO"), ""),
        AudioRow("PlaylistSixDigits", kOctavoNet, "Octavo-Net", FileTo("100000", "All"),
                 "Play Control/Start Ch. Playlist", {}, kFilePrompt),
        AudioRow("StopGroup7", kOctavoNet, "Octavo-Net", FileTo("", "Ch. Group 7"), "Play Control/Stop",
                 Plain("G7RJ"), ""),
        AudioRow("PauseAll", kOctavoNet, "Octavo-Net", kNothing, "Play Control/Pause", Plain("P*PA"), ""),
        AudioRow("SetVol7All", kOctavoNet, "Octavo-Net", Volume(7, "All"), "Audio Control/Set Vol",
                 Plain("7P*AD"), ""),
        AudioRow("SetVol0Pair3", kOctavoNet, "Octavo-Net", Volume(0, "Ch. Pair 3"), "Audio Control/Set Vol",
                 Plain("0P3AD"), ""),
        AudioRow("SetVolInitial", kOctavoNet, "Octavo-Net", kNothing, "Audio Control/Set Vol",
                 Plain("10P*AD"), ""),
        AudioRow("MutePair8", kOctavoNet, "Octavo-Net", Picked(kNetPair, "Ch. Pair 8"), "Audio Control/Mute",
                 Plain("MP8AD"), ""),
        AudioRow("UnmuteAll", kOctavoNet, "Octavo-Net", kNothing, "Audio Control/Unmute", Plain("UP*AD"), ""),
        AudioRow("ButtonLockOn", kOctavoNet, "Octavo-Net", kNothing, "Front Panel/Button Lock On",
                 Plain("B0KL"), ""),
        AudioRow("ButtonLockOff", kOctavoNet, "Octavo-Net", kNothing, "Front Panel/Button Lock Off",
                 Plain("B1KL"), ""),
        AudioRow("MenuLockOn", kOctavoNet, "Octavo-Net", kNothing, "Front Panel/Menu Lock On", Plain("L1KL"),
                 ""),
        AudioRow("MenuLockOff", kOctavoNet, "Octavo-Net", kNothing, "Front Panel/Menu Lock Off",
                 Plain("L0KL"), ""),
        AudioRow("PinShipped", kOctavoNet, "Octavo-Net", kNothing, "Front Panel/Set", Pin("S6083KL"), ""),
        AudioRow("PinTwoDigits", kOctavoNet, "Octavo-Net", Typed(kPin, "12"), "Front Panel/Set",
                 Pin("S1200KL"), ""),
        AudioRow("PinThreeWithBlanks", kOctavoNet, "Octavo-Net", Typed(kPin, " 123 "), "Front Panel/Set",
                 Pin("S1230KL"), ""),
        AudioRow("PinSixDigits", kOctavoNet, "Octavo-Net", Typed(kPin, "987654"), "Front Panel/Set",
                 Pin("S9876KL"), ""),
        AudioRow("PinEmpty", kOctavoNet, "Octavo-Net", Typed(kPin, ""), "Front Panel/Set", Pin("S0000KL"),
                 ""),
        AudioRow("SimpleAck", kOctavoNet, "Octavo-Net", kNothing, "Acknowledge Mode/Enable Simple Ack Mode",
                 Plain("RAK"), ""),
        AudioRow("StatusReadsNoList", kOctavoNet, "Octavo-Net",
                 All({Picked(kNetDestination, "Ch. Pair 4"), Picked(kNetPair, "Ch. Pair 6")}),
                 "Status/Get Ch. Status", Plain("P*?P"), ""),
        AudioRow("ListFiles", kOctavoNet, "Octavo-Net", kNothing, "Status/List Files", Plain("?D"), "")),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Format confirmations ------------------------------------------------------------------------

struct FormatCase {
    // The page, and the button on it that formats the card; the question and the command are the
    // same for both products.
    const char* name;
    Page make;
    const char* product;
    const char* button;
};

// The page fixture is not a parameterised class itself, so the parameter comes in through the
// second base.
class FormatButtons : public AudioPageTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatButtons, AskYesNoAndSendOnlyOnYes) {
    const FormatCase& c = GetParam();
    CProductPage& p = Show(c.make, c.product);
    // No comes first, so the first click has to leave the list of sent messages empty; the second
    // click then adds the one FO.
    target.prompter.Script({Prompter::Answer::No, Prompter::Answer::Yes});
    Click(&p, c.button);
    EXPECT_TRUE(target.sent.isEmpty());
    Click(&p, c.button);
    EXPECT_EQ(target.sent, QList<Sent>({{"FO", true, {}}}));
    // Each click asks again. An earlier answer is not remembered, so there are two prompts for two
    // clicks.
    ASSERT_EQ(target.prompter.Prompts().size(), 2);
    for (const Prompter::Prompt& prompt : target.prompter.Prompts()) {
        EXPECT_EQ(prompt.text, "Are you sure you wish to format your compact flash card?");
        EXPECT_EQ(prompt.buttons, Prompter::Buttons::YesNo);
    }
}

INSTANTIATE_TEST_SUITE_P(AudioPages, FormatButtons,
                         ::testing::Values(FormatCase{"Sonnet", kSonnet, "Sonnet", "Media/Format"},
                                           FormatCase{"Octavo", kOctavo, "Octavo",
                                                      "Drive Control/Format Drive"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Volume sliders ------------------------------------------------------------------------------

struct SonnetVolumeCase {
    // The value given to the slider, the text its label must show and the command sent when the
    // handle is let go.
    const char* name;
    int set; ///< asked of the slider; its range keeps it in 1..10
    const char* label;
    QByteArray sent;
};

// Takes its parameter in the same way as FormatButtons.
class SonnetVolume : public AudioPageTest, public ::testing::WithParamInterface<SonnetVolumeCase> {};

// On this page letting go of the handle is the action that sends; there is no separate button to
// press.
TEST_P(SonnetVolume, ReleaseSendsAtOnceWithTheValueInTheLabel) {
    const SonnetVolumeCase& c = GetParam();
    const Step release = Doing([&c](QWidget* p) {
        auto* slider = Described<CReleaseSlider>(p, "Audio Control/Volume");
        // A failed assertion leaves only the lambda, not the test. It is there to keep the lines
        // below from using a null slider.
        ASSERT_NE(slider, nullptr);
        // Set from code first, so that the press and release happen at the wanted value.
        slider->setValue(c.set);
        PressAndReleaseHandle(slider);
    });
    // The release takes the place of the button press, with nothing to arrange before it. The page
    // built by the run is left in the fixture, where its label is read next.
    RunPageCase({c.name, kSonnet, "Sonnet", {}, release, WithCr({c.sent})}, target, page);
    EXPECT_EQ(Described<QLabel>(page.get(), "Audio Control/Volume Value")->text(), c.label);
}

// Asking for 0 is held at the slider's minimum of 1, so the label shows 1 and 1AD goes out.
// Dragging cannot send 0AD; that is left to the Audio Off button.
INSTANTIATE_TEST_SUITE_P(SonnetPage, SonnetVolume,
                         ::testing::Values(SonnetVolumeCase{"Lowest", 1, "1", "1AD"},
                                           SonnetVolumeCase{"CannotReachZero", 0, "1", "1AD"},
                                           SonnetVolumeCase{"Highest", 10, "10", "10AD"},
                                           SonnetVolumeCase{"Middle", 6, "6", "6AD"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioPageTest, SonnetOpensWithItsInitialValuesAndSendsNothing) {
    CProductPage& p = Show(kSonnet, "Sonnet");
    auto* slider = Described<CReleaseSlider>(&p, "Audio Control/Volume");
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 10);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(Described<QLabel>(&p, "Audio Control/Volume Value")->text(), "10");
    EXPECT_EQ(Described<QLineEdit>(&p, kSonnetFile)->text(), "1");
    // Filling in the initial values, the slider's included, must not count as a user action and
    // send a volume.
    EXPECT_TRUE(target.sent.isEmpty());
}

// One key press moves the slider from 10 to 9 without a message, because sending is bound to the
// release of the handle and not to the change of value.
TEST_F(AudioPageTest, SonnetVolumeMovedWithTheKeyboardSendsNothing) {
    CProductPage& p = Show(kSonnet, "Sonnet");
    auto* slider = Described<CReleaseSlider>(&p, "Audio Control/Volume");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 9);
    EXPECT_TRUE(target.sent.isEmpty());
}

TEST_F(AudioPageTest, OctavoNetVolumeReleaseShowsTheValueAndSendsOnlyOnSetVol) {
    CProductPage& p = Show(kOctavoNet, "Octavo-Net");
    auto* slider = Described<CReleaseSlider>(&p, "Audio Control/Volume");
    auto* label = Described<QLabel>(&p, "Audio Control/Volume Value");
    // The range starts at 0 here, where the Sonnet slider starts at 1.
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 10);
    EXPECT_EQ(label->text(), "10");
    slider->setValue(3);
    PressAndReleaseHandle(slider);
    EXPECT_EQ(label->text(), "3");
    // Letting go updates the label only. The command also needs the channel pair, and goes out
    // when Set Vol is pressed.
    EXPECT_TRUE(target.sent.isEmpty());
    Click(&p, "Audio Control/Set Vol");
    EXPECT_EQ(target.sent, QList<Sent>({{"3P*AD", true, {}}}));
}

// ---- Lists and fields ----------------------------------------------------------------------------

TEST_F(AudioPageTest, OctavoOpensWithItsListsAndInitialValues) {
    CProductPage& p = Show(kOctavo, "Octavo");
    auto* channel = Described<QComboBox>(&p, kOctavoChannel);
    // Compared with the function that supplies the entries, whose contents are fixed by an earlier
    // test.
    EXPECT_EQ(Entries(channel), AudioCommands::OctavoChannelList());
    EXPECT_EQ(channel->currentText(), "All");
    EXPECT_FALSE(channel->isEditable());
    auto* mode = Described<QComboBox>(&p, "Acknowledge Mode/Mode");
    EXPECT_EQ(Entries(mode), AudioCommands::AcknowledgeModes());
    // The mode list takes free text, unlike the channel list, which is why unknown modes can occur
    // at all.
    EXPECT_TRUE(mode->isEditable());
    EXPECT_EQ(mode->currentText(), "Simple Channel Response");
    EXPECT_EQ(Described<QLineEdit>(&p, kOctavoFile)->text(), "1");
    EXPECT_FALSE(Described<QCheckBox>(&p, kAppend)->isChecked());
    EXPECT_EQ(Described<QLineEdit>(&p, "Acknowledge Mode/Offset or Variable")->text(), "");
}

TEST_F(AudioPageTest, OctavoNetOpensWithItsListsAndAMaskedShippedPin) {
    CProductPage& p = Show(kOctavoNet, "Octavo-Net");
    auto* destination = Described<QComboBox>(&p, kNetDestination);
    // The page offers pairs and groups but no single channels, hence false.
    EXPECT_EQ(Entries(destination), AudioAddressing::AddressList(false));
    EXPECT_EQ(destination->currentText(), "All");
    EXPECT_FALSE(destination->isEditable());
    auto* pair = Described<QComboBox>(&p, kNetPair);
    EXPECT_EQ(Entries(pair), AudioAddressing::ChannelPairList());
    EXPECT_EQ(pair->currentText(), "All");
    auto* pin = Described<QLineEdit>(&p, kPin);
    // Password echo hides the characters on screen only; text() still returns the real PIN, so the
    // value can be compared.
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pin->text(), "6083");
    EXPECT_EQ(Described<QLineEdit>(&p, kNetFile)->text(), "1");
}

// The PIN is trimmed and padded for the command only: " 12" goes out as 1200, while the field goes
// on showing what the user typed.
TEST_F(AudioPageTest, OctavoNetPinEditKeepsWhatWasTyped) {
    CProductPage& p = Show(kOctavoNet, "Octavo-Net");
    Type(&p, kPin, " 12");
    Click(&p, "Front Panel/Set");
    EXPECT_EQ(Described<QLineEdit>(&p, kPin)->text(), " 12");
    EXPECT_EQ(target.sent, QList<Sent>({Pin("S1200KL")}));
}

TEST_F(AudioPageTest, OctavoNetDefaultPinIsASetting) {
    // The page is built by hand here because the setting has to be in the store before the page
    // loads it.
    SettingsStore store(FreshSettingsPath());
    store.WriteString(AudioAddressing::kDefaultPinSetting, "4711");
    COctavoNetTabDlg net(target);
    // The settings are loaded before the page is activated, so that the stored PIN is there when
    // the field is filled.
    net.LoadSettings(store);
    net.SetProduct(ProductNamed("Octavo-Net"));
    net.Activate();
    EXPECT_EQ(Described<QLineEdit>(&net, kPin)->text(), "4711");
    Click(&net, "Front Panel/Set");
    // The stored value reaches the command as well as the field, and is masked like a typed one.
    EXPECT_EQ(target.sent, QList<Sent>({Pin("S4711KL")}));
}

// Goes through leaving a page and coming back to it, then checks through the sent commands that
// the choices are still in force.
TEST_F(AudioPageTest, OctavoChoicesSurviveAnotherActivation) {
    CProductPage& p = Show(kOctavo, "Octavo");
    Choose(&p, kOctavoChannel, "6");
    Tick(&p, kAppend);
    Type(&p, kOctavoFile, "321");
    TypeInto(&p, "Acknowledge Mode/Mode", "Start Sequence");
    Type(&p, "Acknowledge Mode/Offset or Variable", "0x05");
    // The widgets' contents are taken over by the page before it is removed; a false result would
    // mean that they were not accepted, and the rest would prove nothing.
    ASSERT_TRUE(p.ReadBack());
    p.Removed();
    p.Activate();
    Click(&p, "Play Control/Play");
    Click(&p, "Acknowledge Mode/Set");
    // File 321 and channel 6 with the append box ticked give 3216PL, so this one message depends
    // on three of the restored choices. The second depends on the typed mode and its offset.
    EXPECT_EQ(target.sent, QList<Sent>({{"3216PL", true, {}}, {"0x05SAK", true, {}}}));
}

} // namespace
