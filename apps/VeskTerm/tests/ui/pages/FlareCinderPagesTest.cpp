/*
 * Drives the play, record and set pages of the Flare and Cinder products and compares the exact
 * command bytes and prompts each button click gives. Parameterized cases state the text to enter,
 * the boxes to tick, the button to press and the expected result. Fixture tests then look at what
 * the pages display on opening, after a tick and after a product change. The last tests call the
 * RecorderCommands functions directly, without a page, and check which tabs the property sheet
 * shows. Page cases and function tests often expect the same strings, so a change to a command
 * format usually has to be made in both.
 */
#include "support/SheetPageTest.h"

#include "pages/lighting/CinderRecTabDlg.h"
#include "pages/lighting/CinderSetTabDlg.h"
#include "pages/lighting/CinderTabDlg.h"
#include "pages/lighting/FlareRecTabDlg.h"
#include "pages/lighting/FlareSetTabDlg.h"
#include "pages/lighting/FlareTabDlg.h"
#include "sheet/ProductPropertySheet.h"
#include "wire/lighting/RecorderCommands.h"

#include <QLabel>
#include <QTabWidget>

#include <functional>
#include <ostream>

namespace {

// These objects stay at namespace scope because the PageUnderTest constants below store their
// addresses, which must remain valid for as long as any test runs.
const Page kFlarePlay = Make<CFlareTabDlg>();
const Page kFlareRecord = Make<CFlareRecTabDlg>();
const Page kFlareSet = Make<CFlareSetTabDlg>();
const Page kCinderPlay = Make<CCinderTabDlg>();
const Page kCinderRecord = Make<CCinderRecTabDlg>();
const Page kCinderSet = Make<CCinderSetTabDlg>();

// Expected when the cue box is empty or holds more than five digits: "123456" brings it up, while
// "00042" does not. On the play page the user can still go ahead without an argument; on the
// record page nothing is sent.
const QString kFilePrompt = QStringLiteral("Enter file name or number(0-99999)");
// U+20AC lies above 0xFF, so it does not fit in one Latin-1 byte. That makes it a handy input for
// checking which buttons read a field: a button that sends the field is stopped, any other still
// works.
const QString kEuro = QStringLiteral("\u20ac");
const QString kEuroRefused = QStringLiteral(
    "The character '\u20ac' cannot be sent to the product. Please use only 8-bit characters (letters, digits "
    "and the accented letters of Western European languages).");
const QString kOneUniverse = QStringLiteral(
    "Cannot Send a specific .dmx filename or file number to more than one universe. Use a Cue Name instead "
    "(no .dmx extension)");

// Pairs each page with its PageKind. The pointer and the kind have to name the same page, since
// nothing here ties them together.
const PageUnderTest kFlarePlayPage{&kFlarePlay, PageKind::FlarePlay};
const PageUnderTest kFlareRecordPage{&kFlareRecord, PageKind::FlareRecord};
const PageUnderTest kFlareSetPage{&kFlareSet, PageKind::FlareSet};
const PageUnderTest kCinderPlayPage{&kCinderPlay, PageKind::CinderPlay};
const PageUnderTest kCinderRecordPage{&kCinderRecord, PageKind::CinderRecord};
const PageUnderTest kCinderSetPage{&kCinderSet, PageKind::CinderSet};

// One fixture serves every page; the instantiations below differ just in the table of cases they
// supply.
class RecorderClicks : public SheetPageTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(RecorderClicks, SendOneCommandPerTickedUniverseWithCr) {
    Run(GetParam());
}

// Play page ------------------------------------------------------------------------------------------

constexpr char kU1[] = "Play/Universe 1";
// These strings are the keys by which a control is found on the page: the group caption, a slash,
// then the control's own description. Changing a caption on the page breaks the lookup until the
// key here follows.
constexpr char kU2[] = "Play/Universe 2";
constexpr char kU3[] = "Play/Universe 3";
constexpr char kU4[] = "Play/Universe 4";
// Changes the command's two closing letters: PL becomes PO, LP becomes LO, and with jam sync CP
// becomes PC.
constexpr char kPileOn[] = "Play/PileOn";
// Has an effect only without jam sync, where PL becomes LP and PO becomes LO. With jam sync ticked
// the letters are CP or PC whether or not this is ticked.
constexpr char kLoop[] = "Play/Loop";
// Puts the crossfade time in front of the cue as eight digits. A zero time is still sent, so cue 1
// at 00:00:00.00 gives 00000000 and then 1, as in "000000001u1PL".
constexpr char kCrossfade[] = "Play/Crossfade";
constexpr char kCrossfadeTime[] = "Play/Crossfade Time";
// Selects the chase commands CP and PC, which are the ones that can carry a start time.
constexpr char kJamSync[] = "Play/SMPTE-JamSync";
// Ticking this also ticks the crossfade box. The start time itself goes out only if jam sync is
// ticked too; without it the command carries just the crossfade time.
constexpr char kUseStart[] = "Play/Use Start Time";
// Read just when jam sync and the start time box are both ticked, so unusable text here does not
// stop any other kind of play.
constexpr char kStartTime[] = "Play/Start Time";
// Up to five digits are sent as typed, leading zeros included; other text is sent in double
// quotes. So "00042" gives 00042u1PL and "Act 1" gives "Act 1"u1PL with the quotes in the command.
constexpr char kCue[] = "Play/Cuename, Filename or File Number";

// The input holds two lists: texts to enter by control key, then boxes to tick or clear. Whatever
// a case leaves out keeps its opening value, so an empty input means universe 1 ticked, cue 1 and
// zero times. Leaving out the prompts means none is expected.
PageCase FlarePlay(const char* name, Input input, const char* button, QList<QByteArray> sent,
                   QStringList prompts = {}) {
    return On(kFlarePlayPage, "Flare", name, std::move(input), button, std::move(sent), std::move(prompts));
}

// A play command is built as times, cue, "u" with the universe number, then two letters.
// "01000000000002005u1CP" therefore reads as start time 01000000, crossfade 00000200, cue 5,
// universe 1, chase play. Play, Still and Clear Cue use the cue and are stopped by a refused one
// or by Cancel on the prompt. Stop, Resume and the universe Still ignore the cue box. With several
// universes ticked the whole command is repeated for each, in ascending order; with none ticked
// nothing goes out.
INSTANTIATE_TEST_SUITE_P(
    FlarePlayPage, RecorderClicks,
    ::testing::Values(
        FlarePlay("PlayAtOpen", {}, "Play/Play", {"1u1PL"}),
        FlarePlay("LoopOnUniversesTwoAndFour",
                  {{{kCue, "12"}}, {{kU1, false}, {kU2, true}, {kU4, true}, {kLoop, true}}}, "Play/Play",
                  {"12u2LP", "12u4LP"}),
        FlarePlay("PileOn", {{}, {{kPileOn, true}}}, "Play/Play", {"1u1PO"}),
        FlarePlay("PileOnLoop", {{}, {{kPileOn, true}, {kLoop, true}}}, "Play/Play", {"1u1LO"}),
        FlarePlay("JamSync", {{}, {{kJamSync, true}, {kLoop, true}}}, "Play/Play", {"1u1CP"}),
        FlarePlay("JamSyncPileOnIgnoresLoop", {{}, {{kJamSync, true}, {kPileOn, true}, {kLoop, true}}},
                  "Play/Play", {"1u1PC"}),
        FlarePlay("JamSyncFromAStartTime",
                  {{{kStartTime, "01:00:00.00"}, {kCrossfadeTime, "00:00:02.00"}, {kCue, "5"}},
                   {{kJamSync, true}, {kUseStart, true}}},
                  "Play/Play", {"01000000000002005u1CP"}),
        FlarePlay("StartTimeWithoutJamSyncKeepsOnlyTheCrossfade",
                  {{{kStartTime, "01:00:00.00"}, {kCrossfadeTime, "00:00:02.00"}}, {{kUseStart, true}}},
                  "Play/Play", {"000002001u1PL"}),
        FlarePlay("Crossfade", {{{kCrossfadeTime, "00:00:02.00"}, {kCue, "Intro"}}, {{kCrossfade, true}}},
                  "Play/Play", {"00000200\"Intro\"u1PL"}),
        FlarePlay("CrossfadeZeroIsSent", {{}, {{kCrossfade, true}}}, "Play/Play", {"000000001u1PL"}),
        FlarePlay("CrossfadeTimeUnusedWhenNotTicked", {{{kCrossfadeTime, "00:00:09.00"}}, {}}, "Play/Play",
                  {"1u1PL"}),
        FlarePlay("CueNameQuoted", {{{kCue, "Act 1"}}, {{kU3, true}}}, "Play/Play",
                  {"\"Act 1\"u1PL", "\"Act 1\"u3PL"}),
        FlarePlay("CueLeadingZerosKept", {{{kCue, "00042"}}, {}}, "Play/Play", {"00042u1PL"}),
        FlarePlay("EmptyCuePlaysWithoutArgument", {{{kCue, ""}}, {}}, "Play/Play", {"u1PL"}, {kFilePrompt}),
        FlarePlay("SixDigitsPlayWithoutArgument", {{{kCue, "123456"}}, {}}, "Play/Play", {"u1PL"},
                  {kFilePrompt}),
        FlarePlay("NoUniverseSendsNothing", {{}, {{kU1, false}}}, "Play/Play", {}),
        FlarePlay("StillCue", {{{kCue, "3"}}, {{kU2, true}}}, "Play/Still", {"3u1SC", "3u2SC"}),
        FlarePlay("StillEmptyCue", {{{kCue, ""}}, {}}, "Play/Still", {"u1SC"}, {kFilePrompt}),
        FlarePlay("ClearCue", {{{kCue, "Finale"}}, {}}, "Play/Clear Cue", {"\"Finale\"u1CL"}),
        FlarePlay("ClearEmptyCue", {{{kCue, ""}}, {}}, "Play/Clear Cue", {"u1CL"}, {kFilePrompt}),
        // Cancel on the empty-cue prompt means "do not send".
        Answering(FlarePlay("EmptyCueCancelledPlaysNothing", {{{kCue, ""}}, {{kU2, true}}}, "Play/Play", {},
                            {kFilePrompt}),
                  {Prompter::Answer::Cancel}),
        Answering(FlarePlay("SixDigitsCancelledPlaysNothing", {{{kCue, "123456"}}, {}}, "Play/Play", {},
                            {kFilePrompt}),
                  {Prompter::Answer::Cancel}),
        Answering(FlarePlay("StillEmptyCueCancelled", {{{kCue, ""}}, {}}, "Play/Still", {}, {kFilePrompt}),
                  {Prompter::Answer::Cancel}),
        Answering(FlarePlay("ClearEmptyCueCancelled", {{{kCue, ""}}, {}}, "Play/Clear Cue", {},
                            {kFilePrompt}),
                  {Prompter::Answer::Cancel}),
        Answering(FlarePlay("EmptyCueOkPlaysWithoutArgument", {{{kCue, ""}}, {}}, "Play/Play", {"u1PL"},
                            {kFilePrompt}),
                  {Prompter::Answer::Ok}),
        FlarePlay("StopAllFour", {{}, {{kU2, true}, {kU3, true}, {kU4, true}}}, "Universe Controls/Stop",
                  {"u1RJ", "u2RJ", "u3RJ", "u4RJ"}),
        FlarePlay("StopNone", {{}, {{kU1, false}}}, "Universe Controls/Stop", {}),
        FlarePlay("ResumeTakesNoCue", {{{kCue, ""}}, {}}, "Universe Controls/Resume", {"u1PL"}),
        FlarePlay("StillUniverse", {{}, {{kU1, false}, {kU3, true}}}, "Universe Controls/Still", {"u3ST"}),
        // A refused cue stops the buttons that send it, and only those.
        FlarePlay("StillRefusedCueSendsNothing", {{{kCue, kEuro}}, {}}, "Play/Still", {}, {kEuroRefused}),
        FlarePlay("ClearRefusedCueSendsNothing", {{{kCue, kEuro}}, {}}, "Play/Clear Cue", {}, {kEuroRefused}),
        FlarePlay("PlayRefusedCueSendsNothing", {{{kCue, kEuro}}, {}}, "Play/Play", {}, {kEuroRefused}),
        FlarePlay("StopNotBlockedByRefusedCue", {{{kCue, kEuro}}, {{kU2, true}}}, "Universe Controls/Stop",
                  {"u1RJ", "u2RJ"}),
        FlarePlay("ResumeNotBlockedByRefusedCue", {{{kCue, kEuro}}, {}}, "Universe Controls/Resume",
                  {"u1PL"}),
        // The time boxes are read only when the play command sends them.
        FlarePlay("PlayNotBlockedByRefusedTimesUnticked",
                  {{{kCrossfadeTime, kEuro}, {kStartTime, kEuro}}, {}}, "Play/Play", {"1u1PL"}),
        FlarePlay("PlayCrossfadeReadsItsTime", {{{kCrossfadeTime, kEuro}}, {{kCrossfade, true}}}, "Play/Play",
                  {}, {kEuroRefused}),
        FlarePlay("PlayCrossfadeNotBlockedByRefusedStartTime", {{{kStartTime, kEuro}}, {{kCrossfade, true}}},
                  "Play/Play", {"000000001u1PL"}),
        FlarePlay("StillNotBlockedByRefusedTime", {{{kCrossfadeTime, kEuro}}, {{kCrossfade, true}}},
                  "Play/Still", {"1u1SC"})),
    CaseName);

// Record page ----------------------------------------------------------------------------------------

constexpr char kRec1[] = "Record/Record Universe1 Channels";
// The check box and the channel list beside it share this key, and the type asked for decides
// which is found. A case can therefore use one constant both to type a list and to tick its
// universe.
constexpr char kRec2[] = "Record/Record Universe2 Channels";
constexpr char kRec3[] = "Record/Record Universe3 Channels";
constexpr char kRec4[] = "Record/Record Universe4 Channels";
// The text decides the shape of the command. A cue name is recorded on all universes at once,
// while a number of up to five digits or a name ending in lower-case .dmx goes to a single
// universe.
constexpr char kRecordCue[] = "Record/Cue Name, Filename, or File Number";
// Swaps the second letter of the command: RR becomes RS when recording and RA becomes RE when
// arming.
constexpr char kStamp[] = "Record/Stamp file with incoming SMPTE Timecode";

// On an untouched record page the cue box is empty, so a case that expects a recording has to
// enter one.
PageCase FlareRecord(const char* name, Input input, const char* button, QList<QByteArray> sent,
                     QStringList prompts = {}) {
    return On(kFlareRecordPage, "Flare", name, std::move(input), button, std::move(sent), std::move(prompts));
}

// A cue name gives one command with four channel fields, where an unticked universe is written as
// 0: ticking 1 and 3 yields |1-512|0|1-512|0| before the name and u*RR. It is sent even with all
// four at 0. A file number or .dmx name gives one channel field and goes to the first ticked
// universe, with a prompt for each further one; with none ticked there is neither a command nor a
// prompt. Stop is a single u*RJ whatever is ticked.
INSTANTIATE_TEST_SUITE_P(
    FlareRecordPage, RecorderClicks,
    ::testing::Values(
        FlareRecord("CueNameOnUniversesOneAndThree", {{{kRecordCue, "Show1"}}, {{kRec3, true}}},
                    "Record Control/Record", {"|1-512|0|1-512|0|\"Show1\"u*RR"}),
        FlareRecord("CueNameNoUniverse", {{{kRecordCue, "Show1"}}, {{kRec1, false}}}, "Record Control/Record",
                    {"|0|0|0|0|\"Show1\"u*RR"}),
        FlareRecord("UpperCaseExtensionIsACueName", {{{kRecordCue, "X.DMX"}}, {}}, "Record Control/Record",
                    {"|1-512|0|0|0|\"X.DMX\"u*RR"}),
        FlareRecord("TypedChannelLists",
                    {{{kRecordCue, "Wash"}, {kRec1, "1,5,9"}, {kRec4, "100-120"}}, {{kRec4, true}}},
                    "Record Control/Record", {"|1,5,9|0|0|100-120|\"Wash\"u*RR"}),
        FlareRecord("ArmCueName", {{{kRecordCue, "Show1"}}, {}}, "Record Control/Arm Recording",
                    {"|1-512|0|0|0|\"Show1\"u*RA"}),
        FlareRecord("ArmStamped", {{{kRecordCue, "Show1"}}, {{kStamp, true}}}, "Record Control/Arm Recording",
                    {"|1-512|0|0|0|\"Show1\"u*RE"}),
        FlareRecord("RecordStamped", {{{kRecordCue, "Show1"}}, {{kStamp, true}}}, "Record Control/Record",
                    {"|1-512|0|0|0|\"Show1\"u*RS"}),
        FlareRecord("FileNumberOneUniverse", {{{kRecordCue, "12"}, {kRec1, "1-24"}}, {}},
                    "Record Control/Record", {"|1-24|12u1RR"}),
        FlareRecord("FileNumberToTwoUniverses", {{{kRecordCue, "12"}}, {{kRec2, true}}},
                    "Record Control/Record", {"|1-512|12u1RR"}, {kOneUniverse}),
        FlareRecord(
            "DmxNameFirstTickedOnly",
            {{{kRecordCue, "look.dmx"}}, {{kRec1, false}, {kRec2, true}, {kRec3, true}, {kRec4, true}}},
            "Record Control/Arm Recording", {"|1-512|\"look.dmx\"u2RA"}, {kOneUniverse, kOneUniverse}),
        FlareRecord("FileNumberNoUniverse", {{{kRecordCue, "12"}}, {{kRec1, false}}}, "Record Control/Record",
                    {}),
        FlareRecord("EmptyCueSendsNothing", {}, "Record Control/Record", {}, {kFilePrompt}),
        FlareRecord("SixDigitsSendNothing", {{{kRecordCue, "100000"}}, {}}, "Record Control/Arm Recording",
                    {}, {kFilePrompt}),
        FlareRecord("StopOnceForAll", {{}, {{kRec2, true}, {kRec3, true}}}, "Record Control/Stop", {"u*RJ"}),
        FlareRecord("StopWithNoneTicked", {{}, {{kRec1, false}}}, "Record Control/Stop", {"u*RJ"})),
    CaseName);

// Set page -------------------------------------------------------------------------------------------

constexpr char kSetU1[] = "Set/Universe 1";
constexpr char kSetU2[] = "Set/Universe 2";
constexpr char kSetU4[] = "Set/Universe 4";
// Padded on the left with zeros to three characters before sending, so 1 becomes 001. The text is
// neither parsed nor checked against a range.
constexpr char kChannel[] = "Force (Hold) Channel Value/Channel";
// Padded in the same way and placed directly after the channel with no separator: channel 24 and
// value 128 are sent as 024128.
constexpr char kValue[] = "Force (Hold) Channel Value/Value";

// An untouched set page has universe 1 ticked, channel 1 and value 0, which is why an empty input
// forces 001000 on u1.
PageCase FlareSet(const char* name, Input input, const char* button, QList<QByteArray> sent,
                  QStringList prompts = {}) {
    return On(kFlareSetPage, "Flare", name, std::move(input), button, std::move(sent), std::move(prompts));
}

// Channel and value belong to the Set button alone, so a refused character in either leaves
// feed-through, Clear All Sets and the priority buttons working. Text of three or more characters
// passes unchanged: "1-5" with value 7 gives 1-5007, and 1000 with 42 gives 1000042. Feed-through
// puts 1 or 0 before the universe for on or off. The priority commands 0PP and 1PP name no
// universe, so they go out once even when no universe is ticked.
INSTANTIATE_TEST_SUITE_P(
    FlareSetPage, RecorderClicks,
    ::testing::Values(
        FlareSet("ForceAtOpen", {}, "Force (Hold) Channel Value/Set", {"001000u1FV"}),
        FlareSet("ForceWide", {{{kChannel, "512"}, {kValue, "255"}}, {}}, "Force (Hold) Channel Value/Set",
                 {"512255u1FV"}),
        FlareSet("ForceRefusedChannelSendsNothing", {{{kChannel, kEuro}}, {}},
                 "Force (Hold) Channel Value/Set", {}, {kEuroRefused}),
        FlareSet("FeedThroughNotBlockedByRefusedChannel", {{{kChannel, kEuro}}, {}}, "DMX FeedThrough/On",
                 {"1u1FT"}),
        FlareSet("ClearAllSetsNotBlockedByRefusedValue", {{{kValue, kEuro}}, {}},
                 "Force (Hold) Channel Value/Clear All Sets", {"u1FC"}),
        FlareSet("PriorityNotBlockedByRefusedValue", {{{kValue, kEuro}}, {}},
                 "PileOn Setting (All Universes)/Last Takes Priority", {"1PP"}),
        FlareSet("ForceTextPaddedNotChecked", {{{kChannel, "1-5"}, {kValue, "7"}}, {}},
                 "Force (Hold) Channel Value/Set", {"1-5007u1FV"}),
        FlareSet("ForceLongTextKeptWhole", {{{kChannel, "1000"}, {kValue, "42"}}, {}},
                 "Force (Hold) Channel Value/Set", {"1000042u1FV"}),
        FlareSet("ForceEmpty", {{{kChannel, ""}, {kValue, ""}}, {}}, "Force (Hold) Channel Value/Set",
                 {"000000u1FV"}),
        FlareSet("ForceTwoUniverses", {{{kChannel, "10"}}, {{kSetU1, true}, {kSetU4, true}}},
                 "Force (Hold) Channel Value/Set", {"010000u1FV", "010000u4FV"}),
        FlareSet("ForceNoUniverse", {{}, {{kSetU1, false}}}, "Force (Hold) Channel Value/Set", {}),
        FlareSet("ClearAllSets", {{}, {{kSetU2, true}}}, "Force (Hold) Channel Value/Clear All Sets",
                 {"u1FC", "u2FC"}),
        FlareSet("FeedThroughOn", {{}, {{kSetU1, false}, {kSetU2, true}}}, "DMX FeedThrough/On", {"1u2FT"}),
        FlareSet("FeedThroughOff", {}, "DMX FeedThrough/Off", {"0u1FT"}),
        FlareSet("HighestTakesPriorityWithoutUniverse", {{}, {{kSetU1, false}}},
                 "PileOn Setting (All Universes)/Highest Takes Priority", {"0PP"}),
        FlareSet("LastTakesPriority", {{}, {{kSetU2, true}}},
                 "PileOn Setting (All Universes)/Last Takes Priority", {"1PP"})),
    CaseName);

// Cinder: the same pages on universe 1 ------------------------------------------------------------

PageCase Cinder(const char* name, PageUnderTest page, Input input, const char* button,
                QList<QByteArray> sent) {
    // No prompts are passed on, so a Cinder case that expects one has to call On directly, as the
    // cancelled play case does.
    return On(page, "Cinder", name, std::move(input), button, std::move(sent));
}

// The expected strings have the same format as Flare's, always with u1 or u*, because the universe
// boxes are hidden and universe 1 stays ticked. In the jam sync case, 00:10:00.00 gives 00100000,
// the untouched crossfade adds 00000000, and the opening cue 1 follows.
INSTANTIATE_TEST_SUITE_P(
    CinderPages, RecorderClicks,
    ::testing::Values(Cinder("Stop", kCinderPlayPage, {}, "Universe Controls/Stop", {"u1RJ"}),
                      Answering(On(kCinderPlayPage, "Cinder", "EmptyCueCancelledPlaysNothing",
                                   {{{kCue, ""}}, {}}, "Play/Play", {}, {kFilePrompt}),
                                {Prompter::Answer::Cancel}),
                      Cinder("PlayLoop", kCinderPlayPage, {{{kCue, "Intro"}}, {{kLoop, true}}}, "Play/Play",
                             {"\"Intro\"u1LP"}),
                      Cinder("JamSyncFromAStartTime", kCinderPlayPage,
                             {{{kStartTime, "00:10:00.00"}}, {{kJamSync, true}, {kUseStart, true}}},
                             "Play/Play", {"00100000000000001u1CP"}),
                      Cinder("Resume", kCinderPlayPage, {}, "Universe Controls/Resume", {"u1PL"}),
                      Cinder("RecordCueName", kCinderRecordPage, {{{kRecordCue, "Show1"}}, {}},
                             "Record Control/Record", {"|1-512|0|0|0|\"Show1\"u*RR"}),
                      Cinder("ArmCueNameOwnChannels", kCinderRecordPage,
                             {{{kRecordCue, "Show1"}, {kRec1, "1-96"}}, {}}, "Record Control/Arm Recording",
                             {"|1-96|0|0|0|\"Show1\"u*RA"}),
                      Cinder("RecordFileNumber", kCinderRecordPage, {{{kRecordCue, "7"}}, {}},
                             "Record Control/Record", {"|1-512|7u1RR"}),
                      Cinder("RecordStop", kCinderRecordPage, {}, "Record Control/Stop", {"u*RJ"}),
                      Cinder("Force", kCinderSetPage, {{{kChannel, "24"}, {kValue, "128"}}, {}},
                             "Force (Hold) Channel Value/Set", {"024128u1FV"}),
                      Cinder("FeedThroughOn", kCinderSetPage, {}, "DMX FeedThrough/On", {"1u1FT"}),
                      Cinder("Priority", kCinderSetPage, {},
                             "PileOn Setting (All Universes)/Last Takes Priority", {"1PP"})),
    CaseName);

// What the pages show ------------------------------------------------------------------------------

class RecorderPages : public SheetPageTest {
protected:
    // Both helpers search the page currently shown, so a pointer taken from them should not be
    // kept across a later Show.
    QLineEdit* Edit(const char* description) { return Described<QLineEdit>(page.get(), description); }
    QCheckBox* Box(const char* description) { return Described<QCheckBox>(page.get(), description); }
};

// Fixes the opening state that the play cases rely on when they leave a control out; a new default
// here changes many expected commands above.
TEST_F(RecorderPages, PlayOpensWithUniverseOneAndZeroTimes) {
    Show(kFlarePlayPage, "Flare");
    for (const char* box : {kU1, kU2, kU3, kU4}) {
        // This compares addresses, not text. It works because the list holds the same arrays that
        // the constants name; a string literal with equal text would not be sure to match.
        EXPECT_EQ(Box(box)->isChecked(), box == kU1) << box;
        EXPECT_TRUE(Box(box)->isVisible()) << box;
    }
    for (const char* box : {kPileOn, kLoop, kCrossfade, kJamSync, kUseStart})
        EXPECT_FALSE(Box(box)->isChecked()) << box;
    EXPECT_EQ(Edit(kCrossfadeTime)->text(), "00:00:00.00");
    EXPECT_EQ(Edit(kStartTime)->text(), "00:00:00.00");
    // A cue is present from the start, which is why Play on an untouched page sends 1u1PL without
    // a prompt.
    EXPECT_EQ(Edit(kCue)->text(), "1");
    // Time fields hold at most eleven characters.
    Type(page.get(), kCrossfadeTime, "00:00:02.000");
    // Twelve characters were typed, so the final 0 is dropped.
    EXPECT_EQ(Edit(kCrossfadeTime)->text(), "00:00:02.00");
    // The trailing letter is again the twelfth character, so it is lost to the length limit and
    // this says nothing about letters typed earlier in the field.
    Type(page.get(), kStartTime, "01:00:00.00x");
    EXPECT_EQ(Edit(kStartTime)->text(), "01:00:00.00");
}

// Ticking "Use Start Time" refills the boxes, so here the refused time is put in after the ticks.
PageCase FlarePlayRefusedTime(const char* name, bool jamSync, const char* refusedBox, QList<QByteArray> sent,
                              QStringList prompts = {}) {
    // Use Start Time is ticked in each of these cases and brings the crossfade with it, so the
    // crossfade time is always read and a refused one always stops the play. A refused start time
    // stops it only with jam sync; without it the zero crossfade and cue 1 go out as
    // 000000001u1PL.
    PageCase c = FlarePlay(name, {{}, {{kJamSync, jamSync}, {kUseStart, true}}}, "Play/Play", std::move(sent),
                           std::move(prompts));
    // The step goes at the end of the list, so the pasted text is not followed by another listed
    // step that could replace it.
    c.first.push_back({Step::Paste, refusedBox, kEuro});
    return c;
}

// The play command reads the start time only when it sends it.
INSTANTIATE_TEST_SUITE_P(
    FlarePlayTimes, RecorderClicks,
    ::testing::Values(
        FlarePlayRefusedTime("StartTimeUnusedWithoutJamSync", false, kStartTime, {"000000001u1PL"}),
        FlarePlayRefusedTime("StartTimeSentWithJamSync", true, kStartTime, {}, {kEuroRefused}),
        FlarePlayRefusedTime("CrossfadeTimeSentWithJamSync", true, kCrossfadeTime, {}, {kEuroRefused}),
        FlarePlayRefusedTime("CrossfadeTimeSentWithoutJamSync", false, kCrossfadeTime, {}, {kEuroRefused})),
    CaseName);

// The tick changes other controls but must not cost the user anything already typed, and no box
// change may send a command by itself.
TEST_F(RecorderPages, TickingUseStartTimeTicksCrossfadeAndSendsNothing) {
    Show(kFlarePlayPage, "Flare");
    Type(page.get(), kCue, "typed first");
    SetTicked(page.get(), kUseStart, true);
    EXPECT_TRUE(Box(kCrossfade)->isChecked());
    // The cue was typed but not yet read back, so this shows that updating the crossfade box does
    // not reset the other fields.
    EXPECT_EQ(Edit(kCue)->text(), "typed first");
    // Clearing it leaves the crossfade as it is.
    SetTicked(page.get(), kUseStart, false);
    EXPECT_TRUE(Box(kCrossfade)->isChecked());
    SetTicked(page.get(), kCrossfade, false);
    // Checked last so that it covers ticking and clearing both boxes.
    EXPECT_TRUE(target.sent.isEmpty());
}

// A chase from a start time always sends both times, so the page has to show the crossfade as in
// use even if the user had cleared it.
TEST_F(RecorderPages, ChasedPlayFromAStartTimeShowsCrossfadeTicked) {
    Show(kFlarePlayPage, "Flare");
    SetTicked(page.get(), kUseStart, true);
    // This has to come after the start time tick, which would otherwise tick the crossfade again
    // before Play is pressed and leave nothing to prove.
    SetTicked(page.get(), kCrossfade, false);
    SetTicked(page.get(), kJamSync, true);
    Click(page.get(), "Play/Play");
    EXPECT_TRUE(Box(kCrossfade)->isChecked());
    // The digits are eight for the zero start time, eight for the zero crossfade and then cue 1.
    EXPECT_EQ(target.sent, QList<Sent>({{"00000000000000001u1CP", true, {}}}));
}

TEST_F(RecorderPages, RecordOpensWithUniverseOneAndEveryChannel) {
    Show(kFlareRecordPage, "Flare");
    for (const char* universe : {kRec1, kRec2, kRec3, kRec4}) {
        EXPECT_EQ(Box(universe)->isChecked(), universe == kRec1) << universe;
        EXPECT_TRUE(Box(universe)->isVisible()) << universe;
        // Unticked universes hold the full list as well, so ticking one is enough to record all
        // 512 channels of a DMX universe.
        EXPECT_EQ(Edit(universe)->text(), "1-512") << universe;
        EXPECT_TRUE(Edit(universe)->isVisible()) << universe;
    }
    // Unlike the play page there is no opening cue, so pressing Record straight away brings up the
    // file prompt and sends nothing.
    EXPECT_EQ(Edit(kRecordCue)->text(), "");
    EXPECT_FALSE(Box(kStamp)->isChecked());
    bool hint = false;
    // The hint is searched for by its text among all labels of the page, so the wording must match
    // to the letter.
    for (QLabel* label : page->findChildren<QLabel*>())
        hint = hint ||
               label->text() == "Separte channels by commas or use '-' to indicate a section of channels.";
    EXPECT_TRUE(hint);
}

TEST_F(RecorderPages, CinderHidesTheUniverseChoice) {
    Show(kCinderPlayPage, "Cinder");
    for (const char* box : {kU1, kU2, kU3, kU4})
        EXPECT_FALSE(Box(box)->isVisible()) << box;
    // Qt reports a child as not visible while its page is hidden. Finding this box visible proves
    // that the page is on screen and that the universe boxes were hidden on purpose.
    EXPECT_TRUE(Box(kLoop)->isVisible());

    Show(kCinderSetPage, "Cinder");
    for (const char* box : {kSetU1, kSetU2, "Set/Universe 3", kSetU4})
        EXPECT_FALSE(Box(box)->isVisible()) << box;

    Show(kCinderRecordPage, "Cinder");
    for (const char* universe : {kRec1, kRec2, kRec3, kRec4}) {
        // The box and the channel list share a key but are treated differently: every box is
        // hidden, while the list for universe 1 stays because the user still chooses its channels.
        EXPECT_FALSE(Box(universe)->isVisible()) << universe;
        EXPECT_EQ(Edit(universe)->isVisible(), universe == kRec1) << universe;
    }
    // With the check box hidden its caption disappears too, so a plain label has to name the
    // remaining channel list.
    QLabel* plain = nullptr;
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->text() == "Record Universe1 Channels")
            plain = label;
    // An assertion rather than an expectation, because the next lines use the pointer and the test
    // has to stop here if no label was found.
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isVisible());
    // The buddy link ties the label to the edit box it describes, which is what Qt uses for
    // keyboard focus and for naming the field to assistive tools.
    EXPECT_EQ(plain->buddy(), Edit(kRec1));
}

TEST_F(RecorderPages, SetStartsAgainAtChannelOneValueZeroWhenAddedAgain) {
    Show(kFlareSetPage, "Flare");
    Type(page.get(), kChannel, "200");
    Type(page.get(), kValue, "99");
    SetTicked(page.get(), kSetU2, true);
    // Takes the typed values over from the controls first, so that the checks below show what the
    // page does with values it has accepted.
    ASSERT_TRUE(page->ReadBack());
    // Another tab of the same product: what was typed stays.
    page->Activate();
    // Activating the page again is not a fresh start; the reset below must come from adding the
    // page again.
    EXPECT_EQ(Edit(kChannel)->text(), "200");
    // A product change: channel and value start again, the universes stay.
    ReAdd("Flare");
    EXPECT_EQ(Edit(kChannel)->text(), "1");
    EXPECT_EQ(Edit(kValue)->text(), "0");
    EXPECT_TRUE(Box(kSetU2)->isChecked());
    // Clicking shows that the reset reached the values being sent and not just the display: 1 and
    // 0 are padded to 001000, once for each of the two universes still ticked.
    Click(page.get(), "Force (Hold) Channel Value/Set");
    EXPECT_EQ(target.sent, QList<Sent>({{"001000u1FV", true, {}}, {"001000u2FV", true, {}}}));
}

// The counterpart of the set page test: here nothing starts again when the product is added again.
TEST_F(RecorderPages, PlayAndRecordKeepWhatWasTypedAcrossAProductChange) {
    Show(kFlarePlayPage, "Flare");
    Type(page.get(), kCue, "Finale");
    SetTicked(page.get(), kLoop, true);
    ASSERT_TRUE(page->ReadBack());
    ReAdd("Flare");
    EXPECT_EQ(Edit(kCue)->text(), "Finale");
    EXPECT_TRUE(Box(kLoop)->isChecked());

    Show(kFlareRecordPage, "Flare");
    Type(page.get(), kRecordCue, "Wash");
    // Universe 2 is left unticked, so this also shows that the channel list of an unused universe
    // is kept.
    Type(page.get(), kRec2, "1-10");
    ASSERT_TRUE(page->ReadBack());
    ReAdd("Flare");
    EXPECT_EQ(Edit(kRecordCue)->text(), "Wash");
    EXPECT_EQ(Edit(kRec2)->text(), "1-10");
}

TEST_F(RecorderPages, EveryControlIsDescribedForScreenReaders) {
    struct Case {
        PageUnderTest page;
        const char* product;
    };
    for (const Case& c : {Case{kFlarePlayPage, "Flare"}, Case{kFlareRecordPage, "Flare"},
                          Case{kFlareSetPage, "Flare"}, Case{kCinderPlayPage, "Cinder"},
                          Case{kCinderRecordPage, "Cinder"}, Case{kCinderSetPage, "Cinder"}}) {
        // Six pages go through the same checks, so a failure message needs the page's caption to
        // be of use.
        SCOPED_TRACE(CaptionOf(c.page.kind));
        // Show also sets the fixture's page, which the lookup below searches, so it has to run
        // first.
        ExpectAccessible(Show(c.page, c.product));
        // The universe boxes show only a number; their names say which universe.
        if (auto* box = page->findChild<QCheckBox*>("universe2")) {
            // Reached only on pages that have a box with this object name; on others findChild
            // gives null and the check is skipped.
            EXPECT_EQ(box->accessibleName(), "Universe 2");
        }
    }
}

// Plain functions ----------------------------------------------------------------------------------

// The page descriptions above share some names with the commands (kLoop): name the commands in full.
namespace RC = RecorderCommands;

// All eight combinations are listed. Jam sync is looked at first and pile-on next, so loop matters
// only when jam sync is off: the first two rows differ in loop and both give PC.
TEST(RecorderCommands, PlayModeFirstMatchingRowWins) {
    struct Case {
        bool jamSync, pileOn, loop;
        const char* mode;
    };
    for (const Case& c :
         {Case{true, true, true, "PC"}, Case{true, true, false, "PC"}, Case{true, false, true, "CP"},
          Case{true, false, false, "CP"}, Case{false, true, true, "LO"}, Case{false, true, false, "PO"},
          Case{false, false, true, "LP"}, Case{false, false, false, "PL"}})
        EXPECT_STREQ(RC::PlayMode(c.jamSync, c.pileOn, c.loop), c.mode) << c.jamSync << c.pileOn << c.loop;
}

TEST(RecorderCommands, TimePrefix) {
    struct Case {
        const char* mode;
        // The fields are, in order: crossfade ticked, start time ticked, crossfade time, start
        // time. The prefix puts them the other way round, with the start time in front.
        RC::PlayTimes times;
        // Made of the digits alone: "00:00:02.00" gives 00000200 and "1:2" gives 12, so short text
        // is not padded to eight digits. It is empty when no time applies, as for plain play with
        // a start time but no crossfade.
        QByteArray prefix;
        // True just for a chase command with a start time, the one combination where the crossfade
        // time is sent without its box being ticked. The page uses the same rule when it shows the
        // box ticked after Play.
        bool ticksCrossfade;
    };
    const Case cases[] = {
        {RC::kChasePlay, {false, true, "00:00:02.00", "01:00:00.00"}, "0100000000000200", true},
        {RC::kChasePileOn, {true, true, "00:00:02.00", "01:00:00.00"}, "0100000000000200", true},
        {RC::kChasePlay, {true, false, "00:00:02.00", "01:00:00.00"}, "00000200", false},
        {RC::kChasePlay, {false, false, "00:00:02.00", "01:00:00.00"}, "", false},
        {RC::kPlay, {false, true, "00:00:02.00", "01:00:00.00"}, "", false},
        {RC::kLoop, {true, true, "00:00:02.00", "01:00:00.00"}, "00000200", false},
        {RC::kPlay, {true, false, "00:00:00.00", ""}, "00000000", false},
        {RC::kPlay, {true, false, "1:2", ""}, "12", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RC::TimePrefix(c.mode, c.times), c.prefix) << c.mode << " " << c.prefix.constData();
        EXPECT_EQ(RC::PlayTicksCrossfade(c.mode, c.times.useStartTime), c.ticksCrossfade) << c.mode;
    }
}

TEST(RecorderCommands, UniversesAndSetCommands) {
    // The flags are by position, starting with universe 1, so {false, true, false, true} leads to
    // u2 and u4.
    const RC::Universes none{}, first{true, false, false, false}, twoFour{false, true, false, true};
    const RC::Universes all{true, true, true, true};
    EXPECT_TRUE(RC::PerUniverse(none, "1", RC::kPlay).isEmpty());
    EXPECT_EQ(RC::PerUniverse(twoFour, "12", RC::kLoop), QList<QByteArray>({"12u2LP", "12u4LP"}));
    // An empty argument leaves nothing in front of the "u", which is the form Stop uses.
    EXPECT_EQ(RC::PerUniverse(all, {}, RC::kStop), QList<QByteArray>({"u1RJ", "u2RJ", "u3RJ", "u4RJ"}));
    // One command with * in place of the number, not four separate ones; the record page stops
    // this way while the play page sends one per ticked universe.
    EXPECT_EQ(RC::AllUniverses(RC::kStop), "u*RJ");
    EXPECT_EQ(RC::FeedThrough(first, true), QList<QByteArray>({"1u1FT"}));
    EXPECT_EQ(RC::FeedThrough(twoFour, false), QList<QByteArray>({"0u2FT", "0u4FT"}));
    EXPECT_EQ(RC::ForceValue(first, "1", "0"), QList<QByteArray>({"001000u1FV"}));
    EXPECT_EQ(RC::PilePriority(false), "0PP");
    EXPECT_EQ(RC::PilePriority(true), "1PP");
    // Zeros are added on the left up to three characters and longer text is kept whole. Spaces are
    // not trimmed but count as characters, so " 1" becomes "0 1".
    struct PadCase {
        const char* text;
        QByteArray padded;
    };
    for (const PadCase& c :
         {PadCase{"", "000"}, PadCase{"1", "001"}, PadCase{"12", "012"}, PadCase{"512", "512"},
          PadCase{"1-5", "1-5"}, PadCase{"1000", "1000"}, PadCase{"a", "00a"}, PadCase{" 1", "0 1"}})
        EXPECT_EQ(RC::Padded(c.text), c.padded) << "'" << c.text << "'";
}

TEST(RecorderCommands, RecordPlans) {
    // One channel list per universe, each different, so a command that took its list from the
    // wrong universe would show up.
    const std::array<QString, RC::kUniverseCount> lists{"1-512", "1-10", "5", "7,9"};
    struct Case {
        const char* what;
        // The cue as it appears in the command, already quoted if it is a name. The plan tells the
        // cases apart from this form: quoted text is a cue name unless it ends in lower-case .dmx,
        // and bare digits are a file number.
        QByteArray argument;
        RC::Universes ticked;
        QList<QByteArray> commands;
        // Counts the ticked universes after the first for a file number or .dmx name. With 2, 3
        // and 4 ticked, universe 2 is recorded and the count is 2. A cue name gives 0 since one
        // command covers them all.
        int refused;
    };
    const Case cases[] = {
        {"cue name, all", "\"Show1\"", {true, true, true, true}, {"|1-512|1-10|5|7,9|\"Show1\"u*RR"}, 0},
        {"cue name, none", "\"Show1\"", {}, {"|0|0|0|0|\"Show1\"u*RR"}, 0},
        {"upper-case extension is a cue",
         "\"X.DMX\"",
         {true, false, false, false},
         {"|1-512|0|0|0|\"X.DMX\"u*RR"},
         0},
        {"dmx name", "\"a.dmx\"", {false, false, true, false}, {"|5|\"a.dmx\"u3RR"}, 0},
        {"file number, two", "12", {true, true, false, false}, {"|1-512|12u1RR"}, 1},
        {"file number, three after the first", "12", {false, true, true, true}, {"|1-10|12u2RR"}, 2},
        {"file number, none", "12", {}, {}, 0},
    };
    for (const Case& c : cases) {
        const RC::RecordPlan plan = RC::PlanRecord(c.argument, c.ticked, lists, RC::kRecord);
        EXPECT_EQ(plan.commands, c.commands) << c.what;
        EXPECT_EQ(plan.refusedUniverses, c.refused) << c.what;
    }
    // The first flag chooses arming over recording, the second adds the timecode stamp.
    EXPECT_STREQ(RC::RecordMnemonic(true, false), "RA");
    EXPECT_STREQ(RC::RecordMnemonic(true, true), "RE");
    EXPECT_STREQ(RC::RecordMnemonic(false, false), "RR");
    EXPECT_STREQ(RC::RecordMnemonic(false, true), "RS");
}

// The sheet ----------------------------------------------------------------------------------------

TEST(RecorderSheet, FlareAndCinderShowTheirEightTabsInOrder) {
    // Declared before the sheet that is built on it, so that it is destroyed after the sheet.
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    struct Case {
        const char* product;
        PageKind play;
        PageKind set;
    };
    // The same sheet is switched from one product to the other, so the second round also shows
    // that Flare's pages have given way to Cinder's.
    for (const Case& c : {Case{"Flare", PageKind::FlarePlay, PageKind::FlareSet},
                          Case{"Cinder", PageKind::CinderPlay, PageKind::CinderSet}}) {
        sheet.SetProduct(ProductNamed(c.product));
        EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Play", "Record", "Set", "Date/Time", "Network",
                                                   "SMTP/HTTP", "Custom"}))
            << c.product;
        // The captions are the same for both products and cannot tell their pages apart, so the
        // widgets are compared too. Positions count from 0 with General first, which puts Play at
        // 1 and Set at 3.
        EXPECT_EQ(sheet.widget(1), sheet.Page(c.play)) << c.product;
        EXPECT_EQ(sheet.widget(3), sheet.Page(c.set)) << c.product;
    }
}

} // namespace
