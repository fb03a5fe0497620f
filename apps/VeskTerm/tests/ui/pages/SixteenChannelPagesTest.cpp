/*
 * Checks that the tab pages of three sixteen-channel players turn what is typed and picked into
 * the exact bytes of each command, or into a message box with nothing sent. Command builders are
 * tested directly first. Button behaviour is then described as table rows, which are converted to
 * PageCase and run by one parameterized test; rows common to the pages are multiplied by the page
 * list. Hand-written tests cover what a single press can't show: which controls exist, opening
 * values, what survives leaving a page, and switching products inside the property sheet. Expected
 * messages are compared with what the recording target collected, in the order sent.
 */
#include "support/PageArrange.h"
#include "support/PageCase.h"
#include "support/PageTestSupport.h"

#include "pagelogic/audio/AudioAddressing.h"
#include "pagelogic/audio/AudioCommands.h"
#include "pages/audio/CantataTabDlg.h"
#include "pages/audio/CarouselTabDlg.h"
#include "pages/audio/WayfarerTabDlg.h"
#include "settings/SettingsStore.h"
#include "sheet/ProductPropertySheet.h"
#include "sheet/ReleaseSlider.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QLabel>
#include <QSet>

#include <functional>
#include <vector>

namespace {

using namespace PageArrange;

// ---- Commands ------------------------------------------------------------------------------------

TEST(SixteenChannelCommands, LocksRunOppositeWays) {
    using namespace AudioCommands;
    // The digit does not mean the same thing in both lock commands: turning the button lock on
    // sends 0, while turning the menu lock on sends 1. The crossfade switch follows the menu lock,
    // with 1 for on.
    EXPECT_EQ(ButtonLockCommand(true), "B0KL");
    EXPECT_EQ(ButtonLockCommand(false), "B1KL");
    EXPECT_EQ(MenuLockCommand(true), "L1KL");
    EXPECT_EQ(MenuLockCommand(false), "L0KL");
    EXPECT_EQ(CrossfadeSwitch(true), "E1XF");
    EXPECT_EQ(CrossfadeSwitch(false), "E0XF");
    EXPECT_EQ(ChannelStatusQuery(), "P*?P");
}

// One call of CrossfadeCommand: the text of the duration box, a position in the address list and
// the bytes expected. The position may lie outside the list, as -1 does when a combo box has no
// selection.
struct CrossfadeCase {
    QByteArray duration;
    int index;
    QByteArray sent;
};

TEST(SixteenChannelCommands, CrossfadeIsTheDurationAsTypedThenTheTokenOfTheListPosition) {
    // Positions map to tokens in blocks: 0 is P*, 1 to 16 are C1 to C16, 17 to 24 are P1 to P8,
    // and 25 to 37 are G1 to G13. So 18 gives P2, because 18 - 16 = 2, and 37 gives G13, because
    // 37 - 24 = 13. Positions -1 and 38 fall just outside and yield no token, leaving 2000XF. The
    // duration is not checked: "2 s" passes through with its blank, and an empty one leaves only
    // token and suffix.
    const CrossfadeCase cases[] = {
        {"2000", 0, "2000P*XF"},  {"2000", 18, "2000P2XF"}, {"150", 16, "150C16XF"}, {"1", 1, "1C1XF"},
        {"2000", 17, "2000P1XF"}, {"2000", 24, "2000P8XF"}, {"9", 25, "9G1XF"},      {"9", 37, "9G13XF"},
        {"", 0, "P*XF"},          {"2 s", 3, "2 sC3XF"},    {"2000", -1, "2000XF"},  {"2000", 38, "2000XF"},
    };
    for (const CrossfadeCase& c : cases)
        EXPECT_EQ(AudioCommands::CrossfadeCommand(c.duration, c.index), c.sent) << c.sent.constData();
}

// ---- Pages ---------------------------------------------------------------------------------------

const Page kCantata = Make<CCantataTabDlg>();
const Page kWayfarer = Make<CWayfarerTabDlg>();
const Page kCarousel = Make<CCarouselTabDlg>();

// A page maker with the name of its product. The name does double duty: it selects the product the
// page is shown for and becomes part of the generated test names, so it must hold only letters,
// digits or underscores.
struct PageAndProduct {
    const char* name;
    Page make;
};
// These entries copy the makers above. Objects at namespace scope in one file are initialized in
// order of definition, so the array has to stay below them.
const PageAndProduct kPages[] = {{"Cantata", kCantata}, {"Wayfarer", kWayfarer}, {"Carousel", kCarousel}};

// Controls are addressed by accessible description, written as group, slash, label. The group part
// matters: the play list and the crossfade list are both labelled Destination and differ only in
// what stands before the slash.
constexpr char kFile[] = "Play Control/File Name or Number";
constexpr char kDestination[] = "Play Control/Destination";
constexpr char kChannel[] = "Audio Control/Channel";
constexpr char kPin[] = "Front Panel/4 Digit PIN #";
constexpr char kDuration[] = "XFade/Duration";
constexpr char kCrossfadeList[] = "XFade/Destination";
// Expected message box texts, given in full. A row that names one of these also expects that
// nothing is sent.
constexpr char kFilePrompt[] = "Enter file name or number(0-99999)";
constexpr char kEuroRefused[] = "The character '€' cannot be sent to the product. Please use only 8-bit "
                                "characters (letters, digits and the accented letters of Western European "
                                "languages).";

// Returns a step to be run later on the shown page. The lambda copies the QString, but of the
// destination it copies only the pointer, so callers must pass text that outlives the row, such as
// a string literal. The same holds for the other helpers here that take const char*.
Arrange FileTo(const QString& file, const char* destination) {
    return [=](QWidget* p) {
        Type(p, kFile, file);
        Choose(p, kDestination, destination);
    };
}
Arrange OnChannel(const char* channel) {
    return [=](QWidget* p) { Choose(p, kChannel, channel); };
}
Arrange Volume(int value, const char* channel) {
    return [=](QWidget* p) {
        // The value is set directly, without a handle release, so the volume label need not
        // follow. Set Vol still sends this value, since it reads the slider and not the label.
        Described<CReleaseSlider>(p, "Audio Control/Volume")->setValue(value);
        Choose(p, kChannel, channel);
    };
}
Arrange Typed(const char* field, const char* text) {
    return [=](QWidget* p) { Type(p, field, text); };
}
/// Text pasted whole: QTest types ASCII only.
Arrange Pasted(const char* field, const char* utf8) {
    // The bytes are decoded as UTF-8 before they reach the field, so "\xE2\x82\xAC" arrives as the
    // single character €, which the pages refuse to send. setText also replaces whatever the field
    // held.
    return [=](QWidget* p) { Described<QLineEdit>(p, field)->setText(QString::fromUtf8(utf8)); };
}
Arrange Crossfade(const char* duration, const char* destination) {
    return [=](QWidget* p) {
        Type(p, kDuration, duration);
        Choose(p, kCrossfadeList, destination);
    };
}
/// Picks entries in every list, so a button that must read none of them shows it.
const Arrange kListsPicked = [](QWidget* p) {
    // Neither entry is the opening choice, All. A button that wrongly read a list would therefore
    // show P4 or C6 in its message, instead of the fixed bytes its row expects.
    Choose(p, kDestination, "Ch. Pair 4");
    Choose(p, kChannel, "Ch. 6");
};

Sent Plain(const QByteArray& message) {
    return {message, true, {}};
}
/// A PIN message: the four characters after "S" are its secret, masked in the log.
Sent Pin(const char* message) {
    // Positions 1 to 4 count from zero, so the leading S at 0 stays readable: in S1200KL the
    // masked part is 1200. This fits because a PIN is always brought to four characters before it
    // is sent.
    return {message, true, {1, 4}};
}

// One press of one button on a freshly shown page: arrange the controls, press, then compare what
// was sent and what was asked. The name ends up as the test name, so it must be unique within its
// table.
struct ButtonCase {
    std::string name;
    Page make;
    const char* product;
    Arrange arrange;
    QString button;
    Sent sent;           ///< empty message: nothing sent
    QString prompt = {}; ///< empty: no message box
};
/// The row as the one runner takes it.
PageCase AsPageCase(const ButtonCase& c) {
    // The fields are given by position and must follow the order of PageCase. An empty message or
    // prompt becomes an empty list, not a list holding one empty entry; that is how a row written
    // with {} for its message comes to demand that nothing was sent.
    return {c.name,
            c.make,
            c.product,
            {Doing(c.arrange)},
            Pressing(c.button),
            c.sent.message.isEmpty() ? QList<Sent>() : QList<Sent>({c.sent}),
            c.prompt.isEmpty() ? QStringList() : QStringList({c.prompt})};
}

/// The rows every page shares: the same button, the same bytes, on each of the three pages.
std::vector<ButtonCase> SharedRows() {
    // A row without page or product, which are added when the rows are multiplied by kPages below.
    // The prompt defaults to empty, so rows that simply send can leave it out.
    struct Row {
        const char* name;
        Arrange arrange;
        const char* button;
        Sent sent;
        const char* prompt = "";
    };
    // A message is the file, then the address token, then the command letters: file 5 on Ch. 3
    // with Play gives 5, C3 and PL. One to five digits go out bare with leading zeros kept, as in
    // 00042; other names are put in quotes, even 1234567a, which merely starts with digits. With
    // an empty box Play, Loop and Toggle still send, but Search asks for a file.
    const Row rows[] = {
        {"PlayCh3", FileTo("5", "Ch. 3"), "Play Control/Play", Plain("5C3PL")},
        {"PlayInitial", kNothing, "Play Control/Play", Plain("1P*PL")},
        {"LoopNameAll", FileTo("intro", "All"), "Play Control/Loop", Plain("\"intro\"P*LP")},
        {"PlayEmptyStillSends", FileTo("", "Ch. Group 13"), "Play Control/Play", Plain("G13PL")},
        // A number too long to be a file is refused, never dropped: the bare command would act on
        // whatever file the channel holds. An empty box is the bare command on purpose.
        {"PlaySixDigitsAsks", FileTo("123456", "Ch. 3"), "Play Control/Play", {}, kFilePrompt},
        {"LoopSixDigitsAsks", FileTo("1000000", "All"), "Play Control/Loop", {}, kFilePrompt},
        {"ToggleSixDigitsAsks", FileTo("123456", "Ch. Pair 4"), "Play Control/Toggle", {}, kFilePrompt},
        {"PlayFiveDigits", FileTo("99999", "Ch. 3"), "Play Control/Play", Plain("99999C3PL")},
        {"LoopEmptyStillSends", FileTo("", "Ch. 1"), "Play Control/Loop", Plain("C1LP")},
        {"ToggleLongNameQuoted", FileTo("1234567a", "All"), "Play Control/Toggle", Plain("\"1234567a\"P*PT")},
        {"TogglePair4", FileTo("12", "Ch. Pair 4"), "Play Control/Toggle", Plain("12P4PT")},
        {"SearchCh16", FileTo("00042", "Ch. 16"), "Play Control/Search", Plain("00042C16SE")},
        {"SearchEmptyAsks", FileTo("", "Ch. Group 13"), "Play Control/Search", {}, kFilePrompt},
        {"PlaylistGroup1", FileTo("list a", "Ch. Group 1"), "Play Control/Start Ch. Playlist",
         Plain("\"list a\"G1PO")},
        {"PlaylistSixDigitsAsks",
         FileTo("100000", "All"),
         "Play Control/Start Ch. Playlist",
         {},
         kFilePrompt},
        {"StopCh1", FileTo("", "Ch. 1"), "Play Control/Stop", Plain("C1RJ")},
        {"PauseAll", kNothing, "Play Control/Pause", Plain("P*PA")},
        {"SetVol0Ch16", Volume(0, "Ch. 16"), "Audio Control/Set Vol", Plain("0C16AD")},
        {"SetVol10All", Volume(10, "All"), "Audio Control/Set Vol", Plain("10P*AD")},
        {"SetVol5Group2", Volume(5, "Ch. Group 2"), "Audio Control/Set Vol", Plain("5G2AD")},
        {"SetVolInitial", kNothing, "Audio Control/Set Vol", Plain("10P*AD")},
        {"MutePair8", OnChannel("Ch. Pair 8"), "Audio Control/Mute", Plain("MP8AD")},
        {"MuteCh9", OnChannel("Ch. 9"), "Audio Control/Mute", Plain("MC9AD")},
        {"UnmuteAll", kNothing, "Audio Control/Unmute", Plain("UP*AD")},
        {"AudioReadsTheChannelList", FileTo("3", "Ch. 2"), "Audio Control/Mute", Plain("MP*AD")},
        {"PlayReadsTheDestinationList", All({FileTo("3", "Ch. 2"), OnChannel("Ch. 5")}), "Play Control/Play",
         Plain("3C2PL")},
        // A refused file stops the buttons that read it and no other.
        {"PlayRefusedFileSendsNothing", Pasted(kFile, "\xE2\x82\xAC"), "Play Control/Play", {}, kEuroRefused},
        {"SearchRefusedFileSendsNothing",
         Pasted(kFile, "a\xE2\x82\xAC"),
         "Play Control/Search",
         {},
         kEuroRefused},
        {"StopNotBlockedByRefusedFile", All({FileTo("", "Ch. 1"), Pasted(kFile, "\xE2\x82\xAC")}),
         "Play Control/Stop", Plain("C1RJ")},
        {"PauseNotBlockedByRefusedFile", Pasted(kFile, "\xE2\x82\xAC"), "Play Control/Pause", Plain("P*PA")},
        {"MuteNotBlockedByRefusedFile", All({Pasted(kFile, "\xE2\x82\xAC"), OnChannel("Ch. 9")}),
         "Audio Control/Mute", Plain("MC9AD")},
        {"SetVolNotBlockedByRefusedFile", All({Pasted(kFile, "\xE2\x82\xAC"), Volume(3, "Ch. 2")}),
         "Audio Control/Set Vol", Plain("3C2AD")},
        {"SimpleAck", kListsPicked, "Acknowledge Mode/Enable Simple Ack Mode", Plain("RAK")},
        {"StatusReadsNoList", kListsPicked, "Status/Get Ch. Status", Plain("P*?P")},
        {"ListFiles", kListsPicked, "Status/List Files", Plain("?D")},
    };
    // Each page is combined with each row, and the joined name, such as Cantata_PlayCh3, keeps the
    // tests apart. A row added above therefore runs on all the pages and must hold for each of
    // them; anything particular to one page belongs in OwnRows.
    std::vector<ButtonCase> cases;
    for (const PageAndProduct& page : kPages)
        for (const Row& row : rows)
            cases.push_back({std::string(page.name) + "_" + row.name, page.make, page.name, row.arrange,
                             row.button, row.sent, row.prompt});
    return cases;
}

// Rows for controls that not every page has, or for cases tried on one page only. Here the page
// prefix is written into the name by hand and has to agree with the maker and product beside it.
std::vector<ButtonCase> OwnRows() {
    return {
        // The front panel of the rack-mounted player locks both buttons and menu.
        {"Cantata_ButtonLockOn", kCantata, "Cantata", kNothing, "Front Panel/Button Lock On", Plain("B0KL")},
        {"Cantata_ButtonLockOff", kCantata, "Cantata", kNothing, "Front Panel/Button Lock Off",
         Plain("B1KL")},
        {"Cantata_MenuLockOn", kCantata, "Cantata", kNothing, "Front Panel/Menu Lock On", Plain("L1KL")},
        {"Cantata_MenuLockOff", kCantata, "Cantata", kNothing, "Front Panel/Menu Lock Off", Plain("L0KL")},
        {"Wayfarer_MenuLockOn", kWayfarer, "Wayfarer", kNothing, "Front Panel/Menu Lock On", Plain("L1KL")},
        {"Wayfarer_MenuLockOff", kWayfarer, "Wayfarer", kNothing, "Front Panel/Menu Lock Off", Plain("L0KL")},
        // PINs: trimmed, padded with zeros at the end, cut to four; always masked.
        {"Cantata_PinShipped", kCantata, "Cantata", kNothing, "Front Panel/Set", Pin("S6083KL")},
        {"Cantata_PinTwoDigits", kCantata, "Cantata", Typed(kPin, "12"), "Front Panel/Set", Pin("S1200KL")},
        {"Cantata_PinThreeWithBlanks", kCantata, "Cantata", Typed(kPin, " 123 "), "Front Panel/Set",
         Pin("S1230KL")},
        {"Cantata_PinSixDigits", kCantata, "Cantata", Typed(kPin, "987654"), "Front Panel/Set",
         Pin("S9876KL")},
        {"Cantata_PinEmpty", kCantata, "Cantata", Typed(kPin, ""), "Front Panel/Set", Pin("S0000KL")},
        {"Wayfarer_PinShipped", kWayfarer, "Wayfarer", kNothing, "Front Panel/Set", Pin("S6083KL")},
        {"Wayfarer_PinLetters", kWayfarer, "Wayfarer", Typed(kPin, "ab"), "Front Panel/Set", Pin("Sab00KL")},
        {"Wayfarer_PinSixDigits", kWayfarer, "Wayfarer", Typed(kPin, "123456"), "Front Panel/Set",
         Pin("S1234KL")},
        {"Wayfarer_PinLatin1", kWayfarer, "Wayfarer",
         [](QWidget* p) {
             // The literal is split because a hex escape takes in every hex digit that follows:
             // joined together, \xA9 and 1 would be read as one escape. The expected message is
             // split before 100KL for the same reason. The box holds two characters, é and 1,
             // which are padded with two zeros and sent as the single byte E9 followed by 100.
             Described<QLineEdit>(p, kPin)->setText(QString::fromUtf8("\xC3\xA9"
                                                                      "1"));
         },
         "Front Panel/Set",
         Pin("S\xE9"
             "100KL")},
        // A refused PIN stops Set and nothing else.
        {"Cantata_PinRefusedSendsNothing",
         kCantata,
         "Cantata",
         Pasted(kPin, "12\xE2\x82\xAC"),
         "Front Panel/Set",
         {},
         kEuroRefused},
        {"Cantata_StopNotBlockedByRefusedPin", kCantata, "Cantata",
         All({Pasted(kPin, "\xE2\x82\xAC"), FileTo("", "Ch. 4")}), "Play Control/Stop", Plain("C4RJ")},
        {"Cantata_PauseNotBlockedByRefusedPin", kCantata, "Cantata", Pasted(kPin, "\xE2\x82\xAC"),
         "Play Control/Pause", Plain("P*PA")},
        {"Cantata_PlayNotBlockedByRefusedPin", kCantata, "Cantata",
         All({Pasted(kPin, "\xE2\x82\xAC"), FileTo("5", "Ch. 3")}), "Play Control/Play", Plain("5C3PL")},
        {"Wayfarer_UnmuteNotBlockedByRefusedPin", kWayfarer, "Wayfarer", Pasted(kPin, "\xE2\x82\xAC"),
         "Audio Control/Unmute", Plain("UP*AD")},
        // The synchronous player's own play buttons and its crossfade.
        {"Carousel_SPlay", kCarousel, "Carousel", FileTo("7", "Ch. 2"), "Play Control/SPlay", Plain("7C2SP")},
        {"Carousel_SPlaySixDigitsAsks",
         kCarousel,
         "Carousel",
         FileTo("123456", "Ch. 2"),
         "Play Control/SPlay",
         {},
         kFilePrompt},
        {"Carousel_CrossfadeNotBlockedByRefusedFile", kCarousel, "Carousel",
         All({Pasted(kFile, "\xE2\x82\xAC"), Crossfade("10", "Ch. 1")}), "XFade/Start Crossfade",
         Plain("10C1XF")},
        {"Carousel_CrossfadeRefusedDurationSendsNothing",
         kCarousel,
         "Carousel",
         Pasted(kDuration, "1\xE2\x82\xAC"),
         "XFade/Start Crossfade",
         {},
         kEuroRefused},
        {"Carousel_SPlayEmptyStillSends", kCarousel, "Carousel", FileTo("", "Ch. 2"), "Play Control/SPlay",
         Plain("C2SP")},
        {"Carousel_PlayNext", kCarousel, "Carousel", FileTo("song", "Ch. Group 3"), "Play Control/Play Next",
         Plain("\"song\"G3PN")},
        {"Carousel_PlayNextEmptyAsks",
         kCarousel,
         "Carousel",
         FileTo("", "Ch. Group 3"),
         "Play Control/Play Next",
         {},
         kFilePrompt},
        {"Carousel_CrossfadeInitial", kCarousel, "Carousel", kNothing, "XFade/Start Crossfade",
         Plain("2000P*XF")},
        {"Carousel_CrossfadePair2", kCarousel, "Carousel", Crossfade("2000", "Ch. Pair 2"),
         "XFade/Start Crossfade", Plain("2000P2XF")},
        {"Carousel_CrossfadeCh16", kCarousel, "Carousel", Crossfade("150", "Ch. 16"), "XFade/Start Crossfade",
         Plain("150C16XF")},
        {"Carousel_CrossfadeGroup13", kCarousel, "Carousel", Crossfade("5", "Ch. Group 13"),
         "XFade/Start Crossfade", Plain("5G13XF")},
        {"Carousel_CrossfadeEmptyDuration", kCarousel, "Carousel", Crossfade("", "Ch. 1"),
         "XFade/Start Crossfade", Plain("C1XF")},
        {"Carousel_CrossfadeReadsItsOwnList", kCarousel, "Carousel",
         All({Crossfade("10", "All"), FileTo("1", "Ch. 4")}), "XFade/Start Crossfade", Plain("10P*XF")},
        {"Carousel_EnableXF", kCarousel, "Carousel", kNothing, "XFade/Enable XF", Plain("E1XF")},
        {"Carousel_DisableXF", kCarousel, "Carousel", kNothing, "XFade/Disable XF", Plain("E0XF")},
        // Typed text goes out one byte per character.
        {"Carousel_Latin1File", kCarousel, "Carousel",
         [](QWidget* p) {
             // QTest types ASCII only; a pasted name comes in whole.
             Described<QLineEdit>(p, kFile)->setText(QString::fromUtf8("caf\xC3\xA9"));
         },
         "Play Control/Play", Plain("\"caf\xE9\"P*PL")},
    };
}

// Base for the hand-written tests. It carries no parameter of its own, so a plain TEST_F can use
// it directly and derived fixtures can each add the parameter type they need.
class SixteenChannelPageTest : public ShownPageTest {
protected:
    SixteenChannelPageTest() : ShownPageTest({1000, 650}) {}
};

// Runs the table rows. Its parameter is a PageCase, which is why both tables pass through
// AsPageCases before they are handed to ValuesIn.
class SixteenChannelButtons : public PageCaseTest {
protected:
    SixteenChannelButtons() : PageCaseTest({1000, 650}) {}
};

TEST_P(SixteenChannelButtons, SendExactlyTheirMessageOrRefuse) {
    Run();
}

std::vector<PageCase> AsPageCases(const std::vector<ButtonCase>& rows) {
    std::vector<PageCase> cases;
    for (const ButtonCase& row : rows)
        cases.push_back(AsPageCase(row));
    return cases;
}

// The two tables are separate instantiations of the same test. Their prefixes, Shared and Own,
// keep the full names distinct even if a row name occurred in both.
INSTANTIATE_TEST_SUITE_P(Shared, SixteenChannelButtons, ::testing::ValuesIn(AsPageCases(SharedRows())),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Own, SixteenChannelButtons, ::testing::ValuesIn(AsPageCases(OwnRows())),
                         [](const auto& info) { return info.param.name; });

// ---- Which groups each page carries --------------------------------------------------------------

bool Has(QWidget* root, const QString& description) {
    // findChildren searches all levels below root but not root itself, and it also returns hidden
    // widgets. A false result thus means that the control was never created, not just that it is
    // out of sight.
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (widget->accessibleDescription() == description)
            return true;
    return false;
}

// The descriptions a page must have and those it must not have. Has compares whole strings, so
// each entry needs its group part as well.
struct GroupsCase {
    const char* name;
    Page make;
    QStringList present;
    QStringList absent;
};
// GoogleTest finds this overload through the type's namespace and prints the name for a parameter.
// Without it, the output would show the raw bytes of the struct.
void PrintTo(const GroupsCase& c, std::ostream* os) {
    *os << c.name;
}

class PageGroups : public SixteenChannelPageTest, public ::testing::WithParamInterface<GroupsCase> {};

// Only the listed descriptions are looked up. A control added to one page should therefore go into
// that page's present list and into the absent list of pages that lack it. EXPECT is used so that
// one run reports every mismatch, each with its description.
TEST_P(PageGroups, AreExactlyThePagesOwn) {
    const GroupsCase& c = GetParam();
    CProductPage& p = Show(c.make, c.name);
    for (const QString& description : c.present)
        EXPECT_TRUE(Has(&p, description)) << description.toStdString();
    for (const QString& description : c.absent)
        EXPECT_FALSE(Has(&p, description)) << description.toStdString();
}

// The groups are kept as separate lists so that each page can be described by adding them
// together. What one page has in its present list reappears as absent for a page without it.
const QStringList kButtonLock{"Front Panel/Button Lock On", "Front Panel/Button Lock Off"};
const QStringList kMenuLockAndPin{"Front Panel/Menu Lock On", "Front Panel/Menu Lock Off", kPin,
                                  "Front Panel/Set"};
const QStringList kCarouselOwn{"Play Control/SPlay", "Play Control/Play Next", kDuration,
                               kCrossfadeList,       "XFade/Start Crossfade",  "XFade/Enable XF",
                               "XFade/Disable XF"};

// Cantata has both locks and the PIN, Wayfarer has the menu lock and the PIN but no button lock,
// and Carousel has no front panel controls from these lists, only its synchronous play and
// crossfade ones.
INSTANTIATE_TEST_SUITE_P(
    SixteenChannelPages, PageGroups,
    ::testing::Values(GroupsCase{"Cantata", kCantata, kButtonLock + kMenuLockAndPin, kCarouselOwn},
                      GroupsCase{"Wayfarer", kWayfarer, kMenuLockAndPin, kButtonLock + kCarouselOwn},
                      GroupsCase{"Carousel", kCarousel, kCarouselOwn, kButtonLock + kMenuLockAndPin}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Lists, slider, fields -----------------------------------------------------------------------

class EverySixteenChannelPage : public SixteenChannelPageTest,
                                public ::testing::WithParamInterface<PageAndProduct> {};

TEST_P(EverySixteenChannelPage, OpensWithAllSixteenChannelsPairsAndGroupsAndItsInitialValues) {
    CProductPage& p = Show(GetParam().make, GetParam().name);
    const QStringList expected = AudioAddressing::AddressList(true);
    // The size is 1 for All plus 16 channels, 8 pairs and 13 groups. Since the combo boxes are
    // compared with this same list, a fixed number is needed as well: an empty or shortened list
    // on both sides would otherwise match.
    ASSERT_EQ(expected.size(), 38);
    for (const char* description : {kDestination, kChannel}) {
        auto* list = Described<QComboBox>(&p, description);
        EXPECT_EQ(Entries(list), expected) << description;
        EXPECT_EQ(list->currentText(), "All") << description;
        EXPECT_FALSE(list->isEditable()) << description;
    }
    // Rows arranged with kNothing rely on these opening values: file 1 with All gives 1P*PL, and
    // volume 10 with All gives 10P*AD. Changing a default means changing those rows too.
    EXPECT_EQ(Described<QLineEdit>(&p, kFile)->text(), "1");
    auto* slider = Described<CReleaseSlider>(&p, "Audio Control/Volume");
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 10);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(Described<QLabel>(&p, "Audio Control/Volume Value")->text(), "10");
    // Showing a page and filling in its controls must not send anything by itself.
    EXPECT_TRUE(target.sent.isEmpty());
}

TEST_P(EverySixteenChannelPage, VolumeLabelFollowsOnlyARelease) {
    CProductPage& p = Show(GetParam().make, GetParam().name);
    auto* slider = Described<CReleaseSlider>(&p, "Audio Control/Volume");
    auto* label = Described<QLabel>(&p, "Audio Control/Volume Value");
    slider->setFocus();
    // One step to the left takes the slider from 10 to 9. The label stays at 10, so slider and
    // label may differ until the handle is released.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 9);
    EXPECT_EQ(label->text(), "10") << "a keyboard move is not a release";
    // The value is put at 3 before the handle is pressed, so the release happens without a drag
    // and the label can only take its 3 from the slider's current value.
    slider->setValue(3);
    PressAndReleaseHandle(slider);
    EXPECT_EQ(label->text(), "3");
    EXPECT_TRUE(target.sent.isEmpty()) << "only Set Vol sends the volume";
    Choose(&p, kChannel, "Ch. 11");
    Click(&p, "Audio Control/Set Vol");
    EXPECT_EQ(target.sent, QList<Sent>({Plain("3C11AD")}));
}

TEST_P(EverySixteenChannelPage, ChoicesSurviveAnotherActivation) {
    CProductPage& p = Show(GetParam().make, GetParam().name);
    Type(&p, kFile, "track");
    Choose(&p, kDestination, "Ch. Pair 7");
    Choose(&p, kChannel, "Ch. Group 12");
    Described<CReleaseSlider>(&p, "Audio Control/Volume")->setValue(4);
    // The order stands for leaving and returning: the controls are read back, the page is removed
    // and then activated again. ASSERT is used because the checks after it mean nothing if the
    // page refuses its input.
    ASSERT_TRUE(p.ReadBack());
    p.Removed();
    p.Activate();
    // setValue was not a release, so the label had no cause to show 4 at that point. Reading 4
    // here shows that reopening the page brings the label in line with the kept volume.
    EXPECT_EQ(Described<QLabel>(&p, "Audio Control/Volume Value")->text(), "4");
    Click(&p, "Play Control/Loop");
    Click(&p, "Audio Control/Set Vol");
    EXPECT_EQ(target.sent, QList<Sent>({Plain("\"track\"P7LP"), Plain("4G12AD")}));
}

TEST_P(EverySixteenChannelPage, NamesAndDescribesEveryControlOnce) {
    // The other tests find controls by description, so one that is missing or used twice would
    // leave them without a target or with an unclear one.
    ExpectEveryControlDescribedOnce(&Show(GetParam().make, GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(SixteenChannelPages, EverySixteenChannelPage, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

// Takes its own list of pages instead of kPages, because Carousel has no PIN field to find.
class PinPages : public SixteenChannelPageTest, public ::testing::WithParamInterface<PageAndProduct> {};

TEST_P(PinPages, PinIsMaskedWhileTypedKeptAsTypedAndDefaultsToTheSetting) {
    SettingsStore store(FreshSettingsPath());
    store.WriteString(AudioAddressing::kDefaultPinSetting, "4711");
    // The page is built by hand instead of through Show, because the settings have to be loaded
    // before Activate for the stored PIN to appear in the field. The stored value differs from the
    // shipped one in OwnRows, so the test can't pass on the built-in default.
    page = GetParam().make(target);
    page->LoadSettings(store);
    page->SetCaption("Control");
    page->SetProduct(ProductNamed(GetParam().name));
    page->Activate();
    auto* pin = Described<QLineEdit>(page.get(), kPin);
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pin->text(), "4711");
    Click(page.get(), "Front Panel/Set");
    // Type replaces the earlier text, as the check two steps below confirms. Trimming and padding
    // apply only to the message: " 12" stays in the field while S1200KL is sent.
    Type(page.get(), kPin, " 12");
    Click(page.get(), "Front Panel/Set");
    EXPECT_EQ(pin->text(), " 12");
    // Both presses are compared together, so the order counts: first the PIN from the settings,
    // then the typed one. Both must be masked.
    EXPECT_EQ(target.sent, QList<Sent>({Pin("S4711KL"), Pin("S1200KL")}));
}

INSTANTIATE_TEST_SUITE_P(SixteenChannelPages, PinPages,
                         ::testing::Values(PageAndProduct{"Cantata", kCantata},
                                           PageAndProduct{"Wayfarer", kWayfarer}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SixteenChannelPageTest, CarouselOpensWithDuration2000AndItsCrossfadeListOnAllEachTime) {
    CProductPage& p = Show(kCarousel, "Carousel");
    auto* duration = Described<QLineEdit>(&p, kDuration);
    auto* list = Described<QComboBox>(&p, kCrossfadeList);
    const auto expectInitial = [&] {
        EXPECT_EQ(duration->text(), "2000");
        EXPECT_EQ(Entries(list), AudioAddressing::AddressList(true));
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_FALSE(list->isEditable());
    };
    expectInitial();
    Type(&p, kDuration, "500");
    Choose(&p, kCrossfadeList, "Ch. Pair 2");
    ASSERT_TRUE(p.ReadBack());
    p.Activate(); // another tab and back: what was typed stays
    EXPECT_EQ(duration->text(), "500");
    // The same pair of calls keeps file, lists and volume in ChoicesSurviveAnotherActivation, but
    // it puts the duration back to 2000. Activate alone, as above, leaves 500 in place.
    p.Removed(); // another product and back: the page opens anew
    p.Activate();
    EXPECT_EQ(duration->text(), "2000");
    Click(&p, "XFade/Start Crossfade");
    EXPECT_EQ(target.sent.size(), 1);
    // value(0) returns a default entry when the list is empty, so a missing message shows up as a
    // failed expectation and not as an access out of range.
    EXPECT_TRUE(target.sent.value(0).message.startsWith("2000"));
}

// ---- In the sheet --------------------------------------------------------------------------------

TEST(SixteenChannelSheet, EachPlayerShowsItsControlPage) {
    // The sheet is constructed from the target, so the target is declared first; locals are
    // destroyed in reverse order, which lets it outlive the sheet.
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    sheet.show();
    // The tab captions are the same for all three products, so only the class name of the page can
    // tell whether the right one was put in.
    const std::pair<const char*, const char*> products[] = {
        {"Cantata", "CCantataTabDlg"}, {"Wayfarer", "CWayfarerTabDlg"}, {"Carousel", "CCarouselTabDlg"}};
    for (const auto& [product, pageClass] : products) {
        // One sheet is used for the whole loop, so each round after the first also tests replacing
        // the previous product's pages.
        sheet.SetProduct(ProductNamed(product));
        EXPECT_EQ(TabCaptions(sheet), QStringList({"General", "Control", "Date/Time", "Network", "Custom"}))
            << product;
        EXPECT_STREQ(sheet.widget(1)->metaObject()->className(), pageClass);
        // Index 1 is Control, the second caption in the list above. It has to be made current
        // before CurrentPage can return the page whose button is pressed.
        sheet.setCurrentIndex(1);
        // Drops anything recorded in earlier rounds or while switching product and tab, so the
        // comparison below sees the one click. The expected 10P*AD comes from the page's opening
        // volume and channel, as no control has been touched.
        target.Clear();
        Click(sheet.CurrentPage(), "Audio Control/Set Vol");
        EXPECT_EQ(target.sent, QList<Sent>({Plain("10P*AD")})) << product;
    }
}

} // namespace
