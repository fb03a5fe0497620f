/*
 * Presses buttons on the five Lantern pages and compares the exact bytes handed to a recording
 * target, and the prompts raised, with what each row expects. A page's row maker builds a row from
 * input steps, a button, messages and prompts, and one parameterised body runs the rows of five
 * instantiations. The tests after the tables drive a shown page step by step where one press is
 * not enough: a box changed between presses, lists, enabled states, group titles. The last test
 * puts the Banner page in the property sheet, since refusing a tab change needs real tabs.
 */
#include "support/ChannelPageTestSupport.h"

#include "pages/video/LanternAudioTab.h"
#include "pages/video/LanternBanTab.h"
#include "pages/video/LanternImgTab.h"
#include "pages/video/LanternSchBrowDlg.h"
#include "pages/video/LanternTabDlg.h"
#include "sheet/ProductPropertySheet.h"
#include "wire/video/ChannelCommand.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

namespace {

// Defined before the row makers further down, which take them as arguments: namespace-scope
// objects in one file are initialised in the order they are defined, so moving these below would
// hand RowsOf pages that are not yet built.
const Page kVideo = Make<CLanternTabDlg>();
const Page kAudio = Make<CLanternAudioTab>();
const Page kBanner = Make<CLanternBanTab>();
const Page kImage = Make<CLanternImgTab>();
const Page kSchedulerBrowser = Make<CLanternSchBrowDlg>();

// Raised for a file box that is empty or holds a number of six digits, such as 123456. Text like
// "intro" is a name and passes, so the range applies only to input made of digits.
constexpr char kFilePrompt[] = "Enter file name or number(0-99999)";
constexpr char kNotAnInteger[] = "Please enter an integer.";
// The euro sign is U+20AC, above the last 8-bit code FF, so it serves in the rows as the character
// with no one-byte form. The message quotes the refused character, which ties it to kEuro below.
constexpr char kEuroRefused[] = "The character '€' cannot be sent to the product. Please use only 8-bit "
                                "characters (letters, digits and the accented letters of Western European "
                                "languages).";
constexpr char kEuro[] = "\u20ac";
// A description is the group title, a slash and a label. Buttons are named the same way, so the
// box "Font/Set" and the button "Font/Size" are two controls of one group.
constexpr char kVideoFile[] = "Video Control/Filename or #";
constexpr char kAppend[] = "Video Control/Append file number to Play and Loop Commands";
constexpr char kBroadcast[] = "Video Control/Broadcast these commands to ALL channels";
constexpr char kAudioFile[] = "Control/Filename or #";
constexpr char kAudioAppend[] = "Control/Append file number to Play and Loop Commands";
constexpr char kOutputList[] = "Output/Set Output";
constexpr char kBannerFile[] = "Banner Control/Filename or #";
constexpr char kImmediateText[] = "Banner Control/Immediate Text";
constexpr char kColorList[] = "Font/Color";
constexpr char kSize[] = "Font/Set";

// Taken from the command header instead of being copied, so a change in the notice's wording needs
// no second edit here.
const QString kNotice = QString::fromLatin1(ChannelCommand::kOutputModeNotice);

// Each maker fixes the page and the product; a row then gives its name, the steps, the button, the
// expected messages and, where there are some, the expected prompts. The product is part of the
// setup: Audio and Image rows run on "Lantern HD", the others on "Lantern".
const auto Video = RowsOf(kVideo, "Lantern");
const auto Audio = RowsOf(kAudio, "Lantern HD");
const auto Banner = RowsOf(kBanner, "Lantern");
const auto Image = RowsOf(kImage, "Lantern HD");
const auto SchedulerBrowser = RowsOf(kSchedulerBrowser, "Lantern");

// googletest groups parameterised tests by fixture class, so this empty subclass gives the Lantern
// rows a suite name of their own while the work stays in PressTest.
class LanternButtons : public PressTest {};

// The row is the test's parameter, so Run needs no arguments. The instantiations below turn the
// row's name into the test's name, which googletest accepts only if it is made of letters, digits
// and underscores and occurs once per instantiation.
TEST_P(LanternButtons, SendTheirMessage) {
    Run();
}

// A file message is the file, the channel and the code: file 18 on channel 1 searches as 18 + 1 +
// SE = "181SE". The broadcast box puts * in the channel's place ("7*PL"), but the queries stay on
// "1?P" and "1?C". A name goes out in quotes. Clearing the append box drops the file from Play,
// which then ignores even an empty file box; Search sends its file regardless. The audio buttons
// put their own 0 or 1 first, so "01AD" is off on channel 1. An empty output mode still shows the
// notice but sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Video, LanternButtons,
    ::testing::Values(
        Video("PlayDefaults", {}, "Video Control/Play", {"11PL"}),
        Video("PlayWithoutFile", {{Step::Clear, kAppend}}, "Video Control/Play", {"1PL"}),
        Video("PlayWithoutFileIgnoresTheBox", {{Step::Clear, kAppend}, {Step::Type, kVideoFile, ""}},
              "Video Control/Play", {"1PL"}),
        Video("PlayBroadcast", {{Step::Tick, kBroadcast}, {Step::Type, kVideoFile, "7"}},
              "Video Control/Play", {"7*PL"}),
        Video("LoopName", {{Step::Type, kVideoFile, "intro"}}, "Video Control/Loop", {"\"intro\"1LP"}),
        Video("LoopEmptyFile", {{Step::Type, kVideoFile, ""}}, "Video Control/Loop", {}, {kFilePrompt}),
        Video("Stop", {}, "Video Control/Stop", {"1RJ"}),
        Video("StopBroadcast", {{Step::Tick, kBroadcast}}, "Video Control/Stop", {"*RJ"}),
        Video("StillBroadcast", {{Step::Tick, kBroadcast}}, "Video Control/Still", {"*ST"}),
        Video("Search", {{Step::Type, kVideoFile, "18"}}, "Video Control/Search", {"181SE"}),
        Video("SearchBroadcast", {{Step::Tick, kBroadcast}, {Step::Clear, kAppend}}, "Video Control/Search",
              {"1*SE"}),
        Video("SearchSixDigits", {{Step::Type, kVideoFile, "123456"}}, "Video Control/Search", {},
              {kFilePrompt}),
        Video("StatusBroadcastStaysOnVideo", {{Step::Tick, kBroadcast}}, "Queries/Status", {"1?P"}),
        Video("FileQuery", {{Step::Tick, kBroadcast}}, "Queries/File", {"1?C"}),
        Video("AudioOff", {}, "Audio/Off", {"01AD"}),
        Video("AudioOnBroadcast", {{Step::Tick, kBroadcast}}, "Audio/On", {"1*AD"}),
        Video("OutputInitial", {}, "Output/Set Output", {"NTSC"}, {kNotice}),
        Video("OutputPal", {{Step::Choose, kOutputList, "PAL"}}, "Output/Set Output", {"PAL"}, {kNotice}),
        Video("OutputTyped", {{Step::TypeInto, kOutputList, "1080i"}}, "Output/Set Output", {"1080i"},
              {kNotice}),
        Video("OutputEmpty", {{Step::TypeInto, kOutputList, ""}}, "Output/Set Output", {}, {kNotice}),
        // A refused file stops only what sends it.
        Video("PlayRefusedFileSendsNothing", {{Step::Paste, kVideoFile, kEuro}}, "Video Control/Play", {},
              {kEuroRefused}),
        Video("SearchRefusedFileSendsNothing", {{Step::Paste, kVideoFile, kEuro}}, "Video Control/Search", {},
              {kEuroRefused}),
        Video("PlayWithoutFileNotBlockedByRefusedFile",
              {{Step::Clear, kAppend}, {Step::Paste, kVideoFile, kEuro}}, "Video Control/Play", {"1PL"}),
        Video("StopNotBlockedByRefusedFile", {{Step::Paste, kVideoFile, kEuro}, {Step::Tick, kBroadcast}},
              "Video Control/Stop", {"*RJ"}),
        Video("AudioNotBlockedByRefusedFile", {{Step::Paste, kVideoFile, kEuro}}, "Audio/On", {"11AD"}),
        Video("OutputNotBlockedByRefusedFile", {{Step::Paste, kVideoFile, kEuro}}, "Output/Set Output",
              {"NTSC"}, {kNotice})),
    [](const auto& info) { return std::string(info.param.name); });

// This page talks to channel 2. File text is sent as typed, not as a number: "00042" keeps its
// zeros, giving 00042 + 2 + LP = "000422LP". In "02AD" and "12AD" the first digit is the off or on
// state and the 2 is the channel.
INSTANTIATE_TEST_SUITE_P(
    Audio, LanternButtons,
    ::testing::Values(
        Audio("PlayDefaults", {}, "Control/Play", {"12PL"}),
        Audio("PlayWithoutFile", {{Step::Clear, kAudioAppend}}, "Control/Play", {"2PL"}),
        Audio("LoopFile", {{Step::Type, kAudioFile, "00042"}}, "Control/Loop", {"000422LP"}),
        Audio("LoopEmptyFile", {{Step::Type, kAudioFile, ""}}, "Control/Loop", {}, {kFilePrompt}),
        Audio("Stop", {}, "Control/Stop", {"2RJ"}), Audio("Pause", {}, "Control/Pause", {"2PA"}),
        Audio("SearchName", {{Step::Type, kAudioFile, "intro"}}, "Control/Search", {"\"intro\"2SE"}),
        Audio("Off", {}, "Audio/Off", {"02AD"}), Audio("On", {}, "Audio/On", {"12AD"}),
        Audio("Status", {}, "Queries/Status", {"2?P"}), Audio("File", {}, "Queries/File", {"2?C"})),
    [](const auto& info) { return std::string(info.param.name); });

// Search and the file query carry channel 3, so file 7 gives 7 + 3 + SE = "73SE". The position and
// on/off messages carry no channel: TL + IL, or a lone digit before IM, unlike the audio messages,
// where the channel follows the digit.
INSTANTIATE_TEST_SUITE_P(
    Image, LanternButtons,
    ::testing::Values(
        Image("Search", {{Step::Type, "Image Control/Filename, or #", "7"}}, "Image Control/Search",
              {"73SE"}),
        Image("SearchEmpty", {{Step::Type, "Image Control/Filename, or #", ""}}, "Image Control/Search", {},
              {kFilePrompt}),
        Image("TopLeft", {}, "Position/TL", {"TLIL"}), Image("TopRight", {}, "Position/TR", {"TRIL"}),
        Image("BottomLeft", {}, "Position/BL", {"BLIL"}), Image("BottomRight", {}, "Position/BR", {"BRIL"}),
        Image("Rotate", {}, "Position/ROTATE", {"ROIL"}), Image("Centre", {}, "Position/CE", {"CEIL"}),
        // Reversed: off is 1.
        Image("Off", {}, "Image/Off", {"1IM"}), Image("On", {}, "Image/On", {"0IM"}),
        Image("CurrentFile", {}, "Queries/Current File", {"3?C"})),
    [](const auto& info) { return std::string(info.param.name); });

// File messages use channel 4. Immediate text goes out without added quotes or escapes, one byte
// per character: U+00C5 becomes the byte C5, and the literal "\xc5rhusBT" works because r is not a
// hexadecimal digit and ends the escape. Empty text sends nothing and raises no prompt. A manual
// colour joins the three boxes, so FF, 80 and 00 give "FF8000BC", while a named colour is quoted.
// Sizes 0 and 150 are the ends of the range; 151 and -1 are integers, so they are dropped without
// a prompt, whereas "big" raises one.
INSTANTIATE_TEST_SUITE_P(
    Banner, LanternButtons,
    ::testing::Values(
        Banner("SearchFile", {{Step::Type, kBannerFile, "7"}}, "Banner Control/Search File", {"74SE"}),
        Banner("SearchFileEmpty", {{Step::Type, kBannerFile, ""}}, "Banner Control/Search File", {},
               {kFilePrompt}),
        Banner("Text", {{Step::Type, kImmediateText, "Hi \"there\""}}, "Banner Control/Banner Text",
               {"Hi \"there\"BT"}),
        Banner("TextEmptySendsNothing", {}, "Banner Control/Banner Text", {}),
        Banner("TextEightBit", {{Step::Paste, kImmediateText, "\u00c5rhus"}}, "Banner Control/Banner Text",
               {"\xc5rhusBT"}),
        Banner("Top", {}, "Position/Top", {"TBL"}), Banner("Bottom", {}, "Position/Bottom", {"BBL"}),
        Banner("BackgroundOff", {}, "Backround/Off", {"0BB"}),
        Banner("BackgroundOn", {}, "Backround/On", {"1BB"}),
        // Reversed: off is 1.
        Banner("BannerOff", {}, "Banner/Off", {"1BM"}), Banner("BannerOn", {}, "Banner/On", {"0BM"}),
        Banner("CurrentFile", {}, "Queries/Current File?", {"4?C"}),
        Banner("Left", {}, "Scrolling/Direction <-", {"LBD"}),
        Banner("Right", {}, "Scrolling/Direction ->", {"RBD"}),
        Banner("VelocityInitial", {}, "Scrolling/Velocity", {"0BV"}),
        Banner("VelocityFastest", {{Step::Choose, "Scrolling/Velocity", "3-Fastest"}}, "Scrolling/Velocity",
               {"3BV"}),
        Banner("ColorInitial", {}, "Font/Color", {"FFFFFFBC"}),
        Banner("ColorManual", {{Step::Type, "Font/Green", "80"}, {Step::Type, "Font/Blue", "00"}},
               "Font/Color", {"FF8000BC"}),
        // Each box is one colour pair: a single digit is filled with a leading 0, so the others never
        // shift; anything but one or two hexadecimal digits is refused and nothing is sent.
        Banner("ColorSingleDigitFilled", {{Step::Type, "Font/Red", "F"}}, "Font/Color", {"0FFFFFBC"}),
        Banner(
            "ColorSingleDigitsEachFilled",
            {{Step::Type, "Font/Red", "1"}, {Step::Type, "Font/Green", "a"}, {Step::Type, "Font/Blue", "0"}},
            "Font/Color", {"010a00BC"}),
        Banner("ColorLowerCaseKept", {{Step::Type, "Font/Green", "c0"}}, "Font/Color", {"FFc0FFBC"}),
        Banner("ColorNotHexRefused", {{Step::Type, "Font/Red", "G"}}, "Font/Color", {},
               {"Red must be one or two hexadecimal digits (0 to FF)."}),
        Banner("ColorTwoLettersRefused", {{Step::Type, "Font/Blue", "zz"}}, "Font/Color", {},
               {"Blue must be one or two hexadecimal digits (0 to FF)."}),
        Banner("ColorEmptyRefused", {{Step::Type, "Font/Green", ""}}, "Font/Color", {},
               {"Green must be one or two hexadecimal digits (0 to FF)."}),
        Banner("ColorBlankRefused", {{Step::Type, "Font/Green", " F"}}, "Font/Color", {},
               {"Green must be one or two hexadecimal digits (0 to FF)."}),
        Banner("ColorNamedIgnoresTheBoxes",
               {{Step::Type, "Font/Red", "G"}, {Step::Choose, kColorList, "Teal"}}, "Font/Color",
               {"\"Teal\"BC"}),
        Banner("ColorTeal", {{Step::Choose, kColorList, "Teal"}}, "Font/Color", {"\"Teal\"BC"}),
        Banner("FontInitial", {}, "Font/Font", {"\"Arial\"BF"}),
        Banner("FontTimes", {{Step::Choose, "Font/Font", "Times New Roman"}}, "Font/Font",
               {"\"Times New Roman\"BF"}),
        Banner("SizeInitial", {}, "Font/Size", {"24BS"}),
        Banner("SizeZero", {{Step::Type, kSize, "0"}}, "Font/Size", {"0BS"}),
        Banner("Size150", {{Step::Type, kSize, "150"}}, "Font/Size", {"150BS"}),
        Banner("Size151SendsNothing", {{Step::Type, kSize, "151"}}, "Font/Size", {}),
        Banner("SizeNegativeSendsNothing", {{Step::Type, kSize, "-1"}}, "Font/Size", {}),
        Banner("SizeNotAnInteger", {{Step::Type, kSize, "big"}}, "Font/Size", {}, {kNotAnInteger}),
        // The size box is read with every field: a bad size is reported, the button sends its own.
        Banner("BadSizeReportedVelocitySent",
               {{Step::Type, kSize, "x"}, {Step::Choose, "Scrolling/Velocity", "2-Fast"}},
               "Scrolling/Velocity", {"2BV"}, {kNotAnInteger}),
        Banner("BadSizeReportedTextSent", {{Step::Type, kSize, ""}, {Step::Type, kImmediateText, "Hi"}},
               "Banner Control/Banner Text", {"HiBT"}, {kNotAnInteger}),
        Banner("BadSizeReportedColorSent", {{Step::Type, "Font/Red", "00"}, {Step::Type, kSize, "1.5"}},
               "Font/Color", {"00FFFFBC"}, {kNotAnInteger}),
        // A refused character stops the button that reads its field, and the field's previous value
        // never goes out instead; other buttons are not stopped by it.
        Banner("SearchFileRefusedSendsNothing", {{Step::Paste, kBannerFile, kEuro}},
               "Banner Control/Search File", {}, {kEuroRefused}),
        Banner("SearchFileRefusedAfterAGoodOne", {{Step::Paste, kBannerFile, QStringLiteral("7") + kEuro}},
               "Banner Control/Search File", {}, {kEuroRefused}),
        Banner("TextRefusedSendsNothing", {{Step::Paste, kImmediateText, kEuro}},
               "Banner Control/Banner Text", {}, {kEuroRefused}),
        Banner("RefusedFileDoesNotStopText",
               {{Step::Paste, kBannerFile, kEuro}, {Step::Type, kImmediateText, "Hi"}},
               "Banner Control/Banner Text", {"HiBT"}),
        Banner("RefusedTextDoesNotStopVelocity", {{Step::Paste, kImmediateText, kEuro}}, "Scrolling/Velocity",
               {"0BV"}),
        Banner("RefusedTextDoesNotStopSize", {{Step::Paste, kImmediateText, kEuro}}, "Font/Size", {"24BS"}),
        // The colour boxes are read only for "Manual", the one colour that sends them.
        Banner("RefusedColorBoxLeavesNamedColor",
               {{Step::Paste, "Font/Red", kEuro}, {Step::Choose, kColorList, "Teal"}}, "Font/Color",
               {"\"Teal\"BC"}),
        Banner("RefusedColorBoxStopsManualColor", {{Step::Paste, "Font/Green", kEuro}}, "Font/Color", {},
               {kEuroRefused}),
        Banner("RefusedColorBoxLeavesFont", {{Step::Paste, "Font/Blue", kEuro}}, "Font/Font",
               {"\"Arial\"BF"}),
        Banner("BadSizeFixedButtonsReadNothing", {{Step::Type, kSize, "x"}}, "Position/Top", {"TBL"})),
    [](const auto& info) { return std::string(info.param.name); });

// One page serves two channels, 9 for the scheduler and 5 for the browser, each with its own file
// box, so file 1 gives "19SE" in one group and "15SE" in the other. A URL is handled like a name:
// quoted, with its blank kept. "100000" is the first number past 99999 and is refused, since
// digits alone are not taken as a name.
INSTANTIATE_TEST_SUITE_P(
    SchedulerBrowser, LanternButtons,
    ::testing::Values(
        SchedulerBrowser("SchedulerSearch", {}, "Scheduler Control/Search", {"19SE"}),
        SchedulerBrowser("BrowserSearch", {}, "Browser Control/Search", {"15SE"}),
        SchedulerBrowser("BrowserUrl",
                         {{Step::Type, "Browser Control/Filename, # or URL", "http://10.0.0.5/a b"}},
                         "Browser Control/Search", {"\"http://10.0.0.5/a b\"5SE"}),
        SchedulerBrowser("SchedulerName", {{Step::Type, "Scheduler Control/Filename, # or URL", "week.sch"}},
                         "Scheduler Control/Search", {"\"week.sch\"9SE"}),
        SchedulerBrowser("SchedulerEmpty", {{Step::Type, "Scheduler Control/Filename, # or URL", ""}},
                         "Scheduler Control/Search", {}, {kFilePrompt}),
        SchedulerBrowser("BrowserSixDigits", {{Step::Type, "Browser Control/Filename, # or URL", "100000"}},
                         "Browser Control/Search", {}, {kFilePrompt}),
        SchedulerBrowser("SchedulerCurrentFile", {}, "Scheduler Control/Current File?", {"9?C"}),
        SchedulerBrowser("BrowserCurrentFile", {}, "Browser Control/Current File?", {"5?C"})),
    [](const auto& info) { return std::string(info.param.name); });

using LanternPageTest = ShownPageTest;

// The box has to be read afresh on each press. Ticking it turns 1RJ into *RJ, and unticking it
// brings channel 1 back for Play, so a state cached when the page opened, or one that stuck after
// the first broadcast, would fail here.
TEST_F(LanternPageTest, VideoBroadcastBoxCountsAtEachPress) {
    CProductPage& p = Show(kVideo, "Lantern");
    Click(&p, "Video Control/Stop");
    SetTicked(&p, kBroadcast, true);
    Click(&p, "Video Control/Stop");
    SetTicked(&p, kBroadcast, false);
    Click(&p, "Video Control/Play");
    EXPECT_EQ(target.sent, QList<Sent>({{"1RJ", true, {}}, {"*RJ", true, {}}, {"11PL", true, {}}}));
}

TEST_F(LanternPageTest, OutputNoticeOffersOkAndCancelAndTypedModesAreNotAddedToTheList) {
    CProductPage& p = Show(kVideo, "Lantern");
    TypeInto(&p, kOutputList, "1080i");
    // Return in an editable QComboBox adds the typed text to the list under Qt's default insert
    // policy. The keystroke gives the list that chance, and the check of the entries below shows
    // that it does not grow.
    QTest::keyClick(Described<QComboBox>(&p, kOutputList)->lineEdit(), Qt::Key_Return);
    // The answer has to be scripted before the press, because the prompt is raised during it.
    // Cancel does not hold the message back: the last check of this test still finds 1080i sent.
    target.prompter.Script({Prompter::Answer::Cancel});
    Click(&p, "Output/Set Output");
    // An ASSERT, because the next line indexes the first prompt and must not run on an empty list.
    ASSERT_EQ(target.prompter.Prompts().size(), 1);
    EXPECT_EQ(target.prompter.Prompts()[0].buttons, Prompter::Buttons::OkCancel);
    EXPECT_EQ(Entries(Described<QComboBox>(&p, kOutputList)),
              QStringList({"MONITOR", "MONITOR_PAL", "NTSC", "PAL"}));
    EXPECT_EQ(target.sent, QList<Sent>({{"1080i", true, {}}}));
}

// Returns each colour box together with the label that names it as its buddy, which is how a label
// is matched to its box without a description of its own. With one label per box that makes 3 + 3
// = 6 widgets.
QList<QWidget*> ColorBoxesAndLabels(QWidget* page) {
    QList<QWidget*> widgets;
    for (const char* box : {"Font/Red", "Font/Green", "Font/Blue"}) {
        auto* edit = Described<QLineEdit>(page, box);
        widgets << edit;
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->buddy() == edit)
                widgets << label;
    }
    return widgets;
}

// The three boxes matter only for "Manual", so they and their labels are enabled for that entry
// and disabled for a named colour. The test goes both ways, then repeats the disabled state after
// the page is taken away and brought back.
TEST_F(LanternPageTest, ColorBoxesFollowTheColorList) {
    CProductPage& p = Show(kBanner, "Lantern");
    const QList<QWidget*> boxes = ColorBoxesAndLabels(&p);
    // A label without its buddy link would just be missing from the loops below and pass
    // unnoticed, so the number is fixed first.
    ASSERT_EQ(boxes.size(), 6);
    for (QWidget* w : boxes) {
        EXPECT_TRUE(w->isEnabled()) << "Manual at first display";
        // For a label the cast gives null and only the enabled state is checked. Three boxes
        // holding "FF" make up the FFFFFF that the ColorInitial row sends.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(edit->text(), "FF");
            EXPECT_EQ(edit->maxLength(), 2);
        }
    }
    Choose(&p, kColorList, "Teal");
    for (QWidget* w : boxes)
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    Choose(&p, kColorList, "Manual");
    for (QWidget* w : boxes)
        EXPECT_TRUE(w->isEnabled());

    // They also follow the list when the page is made anew with "Teal" chosen.
    Choose(&p, kColorList, "Teal");
    // ReadBack has to come before Removed: it takes the values out of the controls into the page,
    // so that "Teal" is there to be shown again by Activate.
    ASSERT_TRUE(p.ReadBack());
    p.Removed();
    p.Activate();
    EXPECT_EQ(Described<QComboBox>(&p, kColorList)->currentText(), "Teal");
    // The pointers collected at the start are used again, so the test also depends on the widgets
    // outliving Removed and Activate.
    for (QWidget* w : boxes)
        EXPECT_FALSE(w->isEnabled());
    // Changing the list alters only what the page shows; a colour message waits for its button.
    EXPECT_TRUE(target.sent.isEmpty());
    EXPECT_TRUE(target.prompter.Texts().isEmpty());
}

// A change of colour reads the size box as well, so "abc" raises the prompt although no button was
// pressed. The list of texts must hold exactly one entry: a handler run twice for one change would
// report twice.
TEST_F(LanternPageTest, ChangingTheColorListWithABadSizeReportsIt) {
    CProductPage& p = Show(kBanner, "Lantern");
    Type(&p, kSize, "abc");
    Choose(&p, kColorList, "White"); // one step from "Manual": one change
    EXPECT_EQ(target.prompter.Texts(), QStringList({kNotAnInteger}));
    EXPECT_TRUE(target.sent.isEmpty());
}

// Pins the opening state that the rows without input steps start from: file 1 with the append box
// ticked gives "11PL", size 24 gives "24BS" and the output list gives NTSC.
TEST_F(LanternPageTest, FirstDisplayListsAndFields) {
    struct Expected {
        Page make;
        const char* list;
        QStringList entries;
    };
    const Expected cases[] = {
        {kVideo, kOutputList, {"MONITOR", "MONITOR_PAL", "NTSC", "PAL"}},
        {kBanner, kColorList, {"Manual",     "White",     "Red",         "Green",       "Blue",
                               "Yellow",     "Orange",    "Purple",      "Gray",        "LightRed",
                               "LightGreen", "LightBlue", "LightYellow", "LightOrange", "LightPurple",
                               "LightGray",  "Brown",     "Teal",        "Fuschia",     "Tan"}},
        {kBanner, "Font/Font", {"Arial", "Courier New", "Times New Roman"}},
        {kBanner, "Scrolling/Velocity", {"0-Still", "1-Slow", "2-Fast", "3-Fastest"}},
    };
    for (const Expected& c : cases) {
        CProductPage& p = Show(c.make, "Lantern");
        auto* list = Described<QComboBox>(&p, c.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Entries(list), c.entries) << c.list;
        // This compares addresses, not text. It holds because the table row stores the pointer
        // kOutputList itself; a row written with an equal literal might not match. The output list
        // opens on its third entry, while the others open on their first.
        EXPECT_EQ(list->currentText(), c.list == kOutputList ? "NTSC" : c.entries.first()) << c.list;
    }
    CProductPage& video = Show(kVideo, "Lantern");
    EXPECT_TRUE(Described<QComboBox>(&video, kOutputList)->isEditable());
    EXPECT_EQ(Described<QLineEdit>(&video, kVideoFile)->text(), "1");
    EXPECT_TRUE(Described<QCheckBox>(&video, kAppend)->isChecked());
    EXPECT_FALSE(Described<QCheckBox>(&video, kBroadcast)->isChecked());
    CProductPage& banner = Show(kBanner, "Lantern");
    EXPECT_EQ(Described<QLineEdit>(&banner, kSize)->text(), "24");
    EXPECT_EQ(Described<QLineEdit>(&banner, kImmediateText)->text(), "");
    EXPECT_TRUE(target.sent.isEmpty());
}

// The parameter here describes a page and its groups rather than a press, so the fixture adds it
// to ShownPageTest instead of building on PressTest.
class EveryLanternPage : public ShownPageTest, public ::testing::WithParamInterface<PageGroups> {};

// Titles are compared as a whole list, so their order counts as well as their exact spelling,
// which the descriptions used in the rows above also depend on.
TEST_P(EveryLanternPage, HasItsGroupsAndDescribesEachControlOnce) {
    CProductPage& p = Show(GetParam().make, GetParam().product);
    EXPECT_EQ(GroupTitles(&p), GetParam().groups);
    ExpectEachControlDescribedOnce(&p);
}

// Audio, Banner and Image are shown here on the other product than in their button rows: Audio and
// Image on "Lantern", Banner on "Lantern HD". Both products are thus covered for these three
// pages.
INSTANTIATE_TEST_SUITE_P(
    Lantern, EveryLanternPage,
    ::testing::Values(
        PageGroups{"Video", kVideo, "Lantern", {"Video Control", "Output", "Queries", "Audio"}},
        PageGroups{"Audio", kAudio, "Lantern", {"Control", "Audio", "Queries"}},
        PageGroups{"Banner",
                   kBanner,
                   "Lantern HD",
                   {"Banner Control", "Position", "Backround", "Banner", "Queries", "Scrolling", "Font"}},
        PageGroups{"Image", kImage, "Lantern", {"Image Control", "Position", "Image", "Queries"}},
        PageGroups{
            "SchedulerBrowser", kSchedulerBrowser, "Lantern", {"Scheduler Control", "Browser Control"}}),
    [](const auto& info) { return std::string(info.param.name); });

// In the sheet: leaving the Banner tab with a size that is no integer is refused, with the message.
TEST(LanternInTheSheet, BannerWithABadSizeStaysInFront) {
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    sheet.show();
    // The product decides which pages the sheet holds, so it is set before the Banner page is
    // asked for.
    sheet.SetProduct(ProductNamed("Lantern HD"));
    CProductPage* banner = sheet.Page(PageKind::LanternBanner);
    ASSERT_NE(banner, nullptr);
    // Besides confirming that the right page was found, this index is the base for the clicks on
    // tab + 1, so Banner must not be the last tab.
    const int tab = sheet.indexOf(banner);
    ASSERT_EQ(sheet.tabText(tab), "Banner");
    sheet.setCurrentIndex(tab);
    Type(banner, kSize, "twelve");
    QTabBar* bar = sheet.tabBar();
    // The click lands in the middle of the next tab, as a user's would. With "twelve" in the size
    // box the change must be refused: Banner stays current and the prompt appears once.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab + 1).center());
    EXPECT_EQ(sheet.CurrentPage(), banner);
    EXPECT_EQ(target.prompter.Texts(), QStringList({kNotAnInteger}));

    // With a size that parses, the same click goes through, so an earlier refusal does not hold
    // the user on the tab.
    Type(banner, kSize, "12");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab + 1).center());
    EXPECT_EQ(sheet.currentIndex(), tab + 1);
    // Back on Banner, the Size button sends 12 + BS. The typed value has survived the visit to the
    // other tab, and the single entry in the list shows that neither tab click sent a message.
    sheet.setCurrentIndex(tab);
    Click(banner, "Font/Size");
    EXPECT_EQ(target.sent, QList<Sent>({{"12BS", true, {}}}));
}

} // namespace
