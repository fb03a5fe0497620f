/*
 * Drives three video control pages through their visible controls and compares the messages that
 * reach a recording target with literal text. Most tests are tables: a row names a page, the
 * fields to fill, the button to press and the expected messages or prompt, and a shared runner
 * carries it out. The remaining fixtures show a page themselves to check its first display,
 * accessible names, confirmation and layout, or reach it through the whole property sheet. The
 * last two tests leave the pages aside and check the command builders and the object naming
 * directly. Expected strings are written out by hand, so a change in the vocabulary shows up here
 * as a failure.
 */
#include "support/Accessibility.h"
#include "support/PageCase.h"
#include "support/PageTestSupport.h"

#include "pages/video/BourreeTabDlg.h"
#include "pages/video/GalliardTabDlg.h"
#include "pages/video/GigueTabDlg.h"
#include "sheet/PageBuilder.h"
#include "sheet/ProductPropertySheet.h"
#include "wire/video/SingleChannelCommand.h"

#include <QComboBox>
#include <QPushButton>
#include <QSet>

#include <functional>
#include <ostream>

namespace {

// These come first in the namespace because kHdPages copies them while it is initialised, and
// objects in one source file are initialised in order of declaration.
const Page kGalliard = Make<CGalliardTabDlg>();
const Page kBourree = Make<CBourreeTabDlg>();
const Page kGigue = Make<CGigueTabDlg>();

// Controls are looked up by text of the form group, slash, control, so renaming a group on a page
// breaks each lookup below it.
constexpr char kFileField[] = "Playback Control/File Name or Number";
// Compared as whole text with the prompt the page shows, so wording and punctuation must match
// exactly.
constexpr char kFilePrompt[] = "Enter file name or number(0-99999)";
constexpr char kOutputList[] = "Video Configuration/Output Format";
constexpr char kColorspaceList[] = "Video Configuration/Colorspace";
// The Galliard keeps its output list in a group of another name than the other two pages, hence a
// second constant.
constexpr char kGalliardOutputList[] = "Video Controls/Output Format";

using HdPageTest = ShownPageTest;

// The typing step matters because the file field starts as "1", which is acceptable input. Left at
// that, a button that wrongly read the field would go unnoticed. The expected list holds exactly
// one message, so an extra one fails the case too.
PageCase FixedButton(const char* name, const Page& make, const char* product, const char* button,
                     const char* sent) {
    return {name, make, product, {{Step::Type, kFileField, ""}}, Pressing(button), WithCr({sent})};
}

// A class of its own for each table, since the rows of an instantiation run against every TEST_P
// of the named suite.
class HdFixedButtons : public PageCaseTest {};

// Every button that sends a fixed message, with an empty file field that would be refused if read:
// none of them may read it.
TEST_P(HdFixedButtons, SendTheirMessageWithCrAndReadNoField) {
    Run();
}

// The page prefix is joined to the name as adjacent string literals, so name must be a literal and
// not a variable. The prefix also keeps names unique, as with GalliardStop, BourreeStop and
// GigueStop.
#define GALLIARD(name, button, sent) FixedButton("Galliard" name, kGalliard, "Galliard", button, sent)
#define BOURREE(name, button, sent) FixedButton("Bourree" name, kBourree, "Bourree", button, sent)
#define GIGUE(name, button, sent) FixedButton("Gigue" name, kGigue, "Gigue", button, sent)
// The Bourree and the Gigue have the same fixed buttons.
#define BOURREE_AND_GIGUE(name, button, sent) BOURREE(name, button, sent), GIGUE(name, button, sent)

// The table yields 56 cases: 16 for the Galliard and 20 rows that each expand to two, one for the
// Bourree and one for the Gigue. The pages are not interchangeable: List Files sends LS on the
// Galliard but ?D on the others. A button whose message differs between the Bourree and the Gigue
// needs separate BOURREE and GIGUE rows.
INSTANTIATE_TEST_SUITE_P(
    HdPages, HdFixedButtons,
    ::testing::Values(GALLIARD("Stop", "Playback Control/Stop", "RJ"),
                      GALLIARD("Play", "Playback Control/Play", "PL"),
                      GALLIARD("Loop", "Playback Control/Loop", "LP"),
                      GALLIARD("Still", "Playback Control/Still", "ST"),
                      GALLIARD("Pause", "Playback Control/Pause", "PA"),
                      GALLIARD("GetStatus", "Playback Control/Get Status", "?P"),
                      GALLIARD("GetFileName", "Playback Control/Get File Name", "?C"),
                      GALLIARD("ListFiles", "Playback Control/List Files", "LS"),
                      GALLIARD("Rgbhv", "Video Controls/Colorspace RGBHV", "0VC"),
                      GALLIARD("YPbPr", "Video Controls/Colorspace YPbPr", "1VC"),
                      GALLIARD("SyncOn", "Video Controls/Sync On G(Y) On", "1SG"),
                      GALLIARD("SyncOff", "Video Controls/Sync On G(Y) Off", "0SG"),
                      GALLIARD("VideoOn", "Mute Control/Video On", "1VD"),
                      GALLIARD("VideoOff", "Mute Control/Video Off", "0VD"),
                      GALLIARD("AudioOn", "Mute Control/Audio On", "1AD"),
                      GALLIARD("AudioOff", "Mute Control/Audio Off", "0AD"),
                      BOURREE_AND_GIGUE("Stop", "Playback Control/Stop", "RJ"),
                      BOURREE_AND_GIGUE("Play", "Playback Control/Play", "PL"),
                      BOURREE_AND_GIGUE("Loop", "Playback Control/Loop", "LP"),
                      BOURREE_AND_GIGUE("Still", "Playback Control/Still", "ST"),
                      BOURREE_AND_GIGUE("Pause", "Playback Control/Pause", "PA"),
                      BOURREE_AND_GIGUE("GetStatus", "Playback Control/Get Status", "?P"),
                      BOURREE_AND_GIGUE("GetFileName", "Playback Control/Get File Name", "?C"),
                      BOURREE_AND_GIGUE("ListFiles", "Playback Control/List Files", "?D"),
                      BOURREE_AND_GIGUE("PlayRelayAuto", "Relay Control/Play Auto", "XPRL"),
                      BOURREE_AND_GIGUE("PlayRelayOff", "Relay Control/Play Off", "0PRL"),
                      BOURREE_AND_GIGUE("PlayRelayOn", "Relay Control/Play On", "1PRL"),
                      BOURREE_AND_GIGUE("FaultRelayAuto", "Relay Control/Fault Auto", "XFRL"),
                      BOURREE_AND_GIGUE("FaultRelayOff", "Relay Control/Fault Off", "0FRL"),
                      BOURREE_AND_GIGUE("FaultRelayOn", "Relay Control/Fault On", "1FRL"),
                      BOURREE_AND_GIGUE("OutputFormatGet", "Video Configuration/Output Format Get", "VO"),
                      BOURREE_AND_GIGUE("ColorspaceGet", "Video Configuration/Colorspace Get", "VC"),
                      BOURREE_AND_GIGUE("AudioOff", "Mute Control/Audio Off", "0AD"),
                      BOURREE_AND_GIGUE("AudioOn", "Mute Control/Audio On", "1AD"),
                      BOURREE_AND_GIGUE("VideoOff", "Mute Control/Video Off", "0VD"),
                      BOURREE_AND_GIGUE("VideoOn", "Mute Control/Video On", "1VD")),
    [](const auto& info) { return std::string(info.param.name); });

// One file field entry and its outcome. Each row in use fills either sent or prompt and leaves the
// other empty: accepted text sends a message, refused text shows the prompt.
struct FieldCase {
    const char* name;
    const char* typed;
    const char* button;
    QByteArray sent;    ///< empty: nothing sent
    // Must not be null, because FileRows reads its first character to tell whether a prompt is
    // expected.
    const char* prompt; ///< empty: no message
};

// Pairs a page with the product it is shown for, so that one test body can run over all three
// pages.
struct PageAndProduct {
    const char* name;
    Page make;
    const char* product;
};
// GoogleTest finds this through the namespace of the type and uses it in failure output. Without
// it a failing parameter would be printed as raw bytes.
void PrintTo(const PageAndProduct& c, std::ostream* os) {
    *os << c.name;
}

// The order matters: the format confirmation suite picks the Bourree and the Gigue by index 1 and
// 2.
const PageAndProduct kHdPages[] = {
    {"Galliard", kGalliard, "Galliard"}, {"Bourree", kBourree, "Bourree"}, {"Gigue", kGigue, "Gigue"}};

/// Each field row on each page.
std::vector<PageCase> FileRows(std::initializer_list<FieldCase> fields) {
    // Crosses every page with every field row, so the nine rows below become 27 cases. Page and
    // row names are joined, as in GalliardSearchNumber. A row with empty sent expects an empty
    // list, meaning no message at all, and a row with an empty prompt expects that no prompt
    // appeared.
    std::vector<PageCase> rows;
    for (const PageAndProduct& page : kHdPages)
        for (const FieldCase& c : fields)
            rows.push_back({std::string(page.name) + c.name,
                            page.make,
                            page.product,
                            {{Step::Type, kFileField, c.typed}},
                            Pressing(c.button),
                            c.sent.isEmpty() ? QList<Sent>{} : WithCr({c.sent}),
                            *c.prompt ? QStringList({c.prompt}) : QStringList()});
    return rows;
}

class HdFileButtons : public PageCaseTest {};

TEST_P(HdFileButtons, ReadTheFileFieldThenSendOrRefuse) {
    Run();
}

// Digits go out as typed in front of the command, so 00042 gives 00042SE with its zeros, which a
// conversion to a number would lose. Other text is wrapped in quotes, and a space inside it
// survives, as in "a b.mpg"PN. Empty text and the six digits of 123456 are refused: the latter is
// over 99999 and must not slip through as a file name. Play File with 7 sends 7PL, while the plain
// Play button sends PL alone.
INSTANTIATE_TEST_SUITE_P(
    HdPages, HdFileButtons,
    ::testing::ValuesIn(
        FileRows({FieldCase{"SearchNumber", "18", "Playback Control/Search", "18SE", ""},
                  FieldCase{"SearchKeepsZeros", "00042", "Playback Control/Search", "00042SE", ""},
                  FieldCase{"PlayFileNumber", "7", "Playback Control/Play File", "7PL", ""},
                  FieldCase{"PlayFileName", "intro", "Playback Control/Play File", "\"intro\"PL", ""},
                  FieldCase{"LoopFile", "12", "Playback Control/Loop File", "12LP", ""},
                  FieldCase{"PlayNextName", "a b.mpg", "Playback Control/Play Next", "\"a b.mpg\"PN", ""},
                  FieldCase{"LoopNext", "3", "Playback Control/Loop Next", "3LN", ""},
                  FieldCase{"Empty", "", "Playback Control/Play File", "", kFilePrompt},
                  FieldCase{"SixDigits", "123456", "Playback Control/Search", "", kFilePrompt}})),
    CaseName);

// Chooses an entry by its text, then presses the Set button that belongs to the list. The entry is
// what the user sees and sent is what goes out, and the two often differ.
PageCase ListSet(const char* name, const Page& make, const char* product, const char* list, const char* entry,
                 const char* button, const char* sent) {
    return {name, make, product, {{Step::Choose, list, entry}}, Pressing(button), WithCr({sent})};
}

class ListSetButtons : public PageCaseTest {};

TEST_P(ListSetButtons, SendTheCodeOfTheChosenEntry) {
    Run();
}

// The Galliard sends the entry itself in quotes followed by VD. The same VD with a bare 0 or 1
// switches the video off or on, so the quotes are what tell the two uses apart.
#define GALLIARD_OUT(name, entry, sent)                                                                      \
    ListSet("Galliard" name, kGalliard, "Galliard", kGalliardOutputList, entry,                              \
            "Video Controls/Output Format Set", sent)
// The Bourree sends a code looked up from the entry: 1080i becomes 1080I29VO, and 1080i(25)
// becomes 1080I25VO.
#define BOURREE_OUT(name, entry, sent)                                                                       \
    ListSet("Bourree" name, kBourree, "Bourree", kOutputList, entry,                                         \
            "Video Configuration/Output Format Set", sent)
// The Gigue shares the list name and the Set button with the Bourree but has its own codes: 1080i
// becomes 1080iVO here, with a small i and no rate.
#define GIGUE_OUT(name, entry, sent)                                                                         \
    ListSet("Gigue" name, kGigue, "Gigue", kOutputList, entry, "Video Configuration/Output Format Set", sent)
// The page argument is used both as text and to form the constant name, so it must be a bare word
// such as Bourree, not a string. The Galliard has no row because it sets its colorspace with two
// fixed buttons.
#define COLORSPACE(page, name, entry, sent)                                                                  \
    ListSet(#page name, k##page, #page, kColorspaceList, entry, "Video Configuration/Colorspace Set", sent)

// Test names may hold only letters, digits and underscores, so an entry such as 720p59-16:9 gets
// the separate name 720p59Wide. The rows for a first entry, such as 1080i on the Bourree, would
// pass even if the choice were ignored. The other rows prove that the chosen entry is read.
INSTANTIATE_TEST_SUITE_P(
    HdPages, ListSetButtons,
    ::testing::Values(
        GALLIARD_OUT("1080i", "1080i", "\"1080i\"VD"), GALLIARD_OUT("480p", "480p", "\"480p\"VD"),
        GALLIARD_OUT("720p59Wide", "720p59-16:9", "\"720p59-16:9\"VD"),
        GALLIARD_OUT("1080i25Narrow", "1080i25-4:3", "\"1080i25-4:3\"VD"),
        GALLIARD_OUT("Ntsc", "NTSC", "\"NTSC\"VD"), GALLIARD_OUT("Pal", "PAL", "\"PAL\"VD"),
        BOURREE_OUT("1080i", "1080i", "1080I29VO"), BOURREE_OUT("720p", "720p", "720P59VO"),
        BOURREE_OUT("480p", "480p", "480PVO"), BOURREE_OUT("480i", "480i", "480IVO"),
        BOURREE_OUT("1080i25", "1080i(25)", "1080I25VO"), BOURREE_OUT("720p50", "720p(50)", "720P50VO"),
        BOURREE_OUT("576p", "576p", "576PVO"), BOURREE_OUT("576i", "576i", "576IVO"),
        GIGUE_OUT("1080p", "1080p", "1080pVO"), GIGUE_OUT("1080i", "1080i", "1080iVO"),
        GIGUE_OUT("720p", "720p", "720pVO"), GIGUE_OUT("480p", "480p", "480pVO"),
        GIGUE_OUT("480i", "480i", "480iVO"), GIGUE_OUT("1080p50", "1080p(50)", "1080p50VO"),
        GIGUE_OUT("1080i50", "1080i(50)", "1080i50VO"), GIGUE_OUT("720p50", "720p(50)", "720p50VO"),
        GIGUE_OUT("576p", "576p", "576pVO"), GIGUE_OUT("576i", "576i", "576iVO"),
        GIGUE_OUT("1080p23", "1080p(23)", "1080p23VO"), COLORSPACE(Bourree, "RGsB", "RGsB", "0VC"),
        COLORSPACE(Bourree, "YPbPr", "YPbPr", "1VC"), COLORSPACE(Gigue, "RGsB", "RGsB", "0VC"),
        COLORSPACE(Gigue, "YPbPr", "YPbPr", "1VC")),
    [](const auto& info) { return std::string(info.param.name); });

// One list on one page, with the full set of entries it must offer in display order.
struct FirstDisplayCase {
    const char* name;
    Page make;
    const char* product;
    const char* list;
    QStringList entries;
};
void PrintTo(const FirstDisplayCase& c, std::ostream* os) {
    *os << c.name;
}

// Combines the shown page fixture with a parameter by hand, because TestWithParam would bring in a
// second test base class.
class FirstDisplay : public HdPageTest, public ::testing::WithParamInterface<FirstDisplayCase> {};

TEST_P(FirstDisplay, FillsTheListsInOrderWithTheFirstEntryChosenAndSendsNothing) {
    const FirstDisplayCase& c = GetParam();
    CProductPage& p = Show(c.make, c.product);
    auto* list = Described<QComboBox>(&p, c.list);
    // Stops here if the lookup fails, as the lines below dereference the list.
    ASSERT_NE(list, nullptr);
    // Compares whole lists, so a missing, extra or moved entry fails.
    EXPECT_EQ(Entries(list), c.entries);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(Described<QLineEdit>(&p, kFileField)->text(), "1");
    // Filling a list and choosing its first entry can raise change signals. None of that may put a
    // message on the wire before the user presses something.
    EXPECT_TRUE(target.sent.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    HdPages, FirstDisplay,
    ::testing::Values(
        FirstDisplayCase{"GalliardOutput",
                         kGalliard,
                         "Galliard",
                         kGalliardOutputList,
                         {"1080i", "720p", "480p", "1080i25-16:9", "1080i29-16:9", "1080i30-16:9",
                          "1080i25-4:3", "720p50-16:9", "720p59-16:9", "720p60-16:9", "720p50-4:3",
                          "720p59-4:3", "720p60-4:3", "NTSC", "PAL"}},
        FirstDisplayCase{"BourreeOutput",
                         kBourree,
                         "Bourree",
                         kOutputList,
                         {"1080i", "720p", "480p", "480i", "1080i(25)", "720p(50)", "576p", "576i"}},
        FirstDisplayCase{"GigueOutput",
                         kGigue,
                         "Gigue",
                         kOutputList,
                         {"1080p", "1080i", "720p", "480p", "480i", "1080p(50)", "1080i(50)", "720p(50)",
                          "576p", "576i", "1080p(23)"}},
        FirstDisplayCase{"BourreeColorspace", kBourree, "Bourree", kColorspaceList, {"YPbPr", "RGsB"}},
        FirstDisplayCase{"GigueColorspace", kGigue, "Gigue", kColorspaceList, {"YPbPr", "RGsB"}}),
    [](const auto& info) { return std::string(info.param.name); });

class EveryHdPage : public HdPageTest, public ::testing::WithParamInterface<PageAndProduct> {};

// Tests and assistive tools find controls by these; a repeat would make one unreachable.
TEST_P(EveryHdPage, NamesAndDescribesEveryControlOnce) {
    CProductPage& p = Show(GetParam().make, GetParam().product);
    // The lower bound keeps a page that came up nearly empty from passing merely because it had
    // nothing to object to.
    EXPECT_GT(Accessibility::ExpectAccessible(p, Accessibility::Sharing::None), 20);
}

INSTANTIATE_TEST_SUITE_P(HdPages, EveryHdPage, ::testing::ValuesIn(kHdPages),
                         [](const auto& info) { return std::string(info.param.name); });

class HdFormatConfirmation : public HdPageTest, public ::testing::WithParamInterface<PageAndProduct> {};

TEST_P(HdFormatConfirmation, AsksFirstAndSendsOnlyOnOk) {
    CProductPage& p = Show(GetParam().make, GetParam().product);
    // The answers are used in order, one for each click: the first click is cancelled and the
    // second confirmed.
    target.prompter.Script({Prompter::Answer::Cancel, Prompter::Answer::Ok});
    Click(&p, "Media/Format");
    // Has to be checked between the clicks, since afterwards a message from the cancelled click
    // could not be told from the confirmed one.
    EXPECT_TRUE(target.sent.isEmpty());
    Click(&p, "Media/Format");
    // Equality with a one-element list shows that both clicks together sent FO exactly once.
    EXPECT_EQ(target.sent, QList<Sent>({{"FO", true, {}}}));
    // Both clicks must have asked. An assertion rather than an expectation, because the next lines
    // index into the list.
    ASSERT_EQ(target.prompter.Prompts().size(), 2);
    EXPECT_EQ(target.prompter.Prompts()[0].text, "Are you sure?");
    EXPECT_EQ(target.prompter.Prompts()[0].buttons, Prompter::Buttons::OkCancel);
}

// The Galliard is left out as it has no such button, which the next test checks.
INSTANTIATE_TEST_SUITE_P(SolidStatePages, HdFormatConfirmation, ::testing::Values(kHdPages[1], kHdPages[2]),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks at the visible button text and not the descriptive name. The Galliard does have a button
// described as Output Format Set, so a search by description would find the word.
TEST_F(HdPageTest, GalliardHasNoFormatButton) {
    CProductPage& p = Show(kGalliard, "Galliard");
    for (QPushButton* button : p.findChildren<QPushButton*>())
        EXPECT_FALSE(button->text().contains("Format", Qt::CaseInsensitive)) << button->text().toStdString();
}

TEST_F(HdPageTest, GalliardOnButtonsStandLeftOfTheirOffButtons) {
    CProductPage& p = Show(kGalliard, "Galliard");
    // Each prefix is completed with On and Off to form the two descriptions, for example Mute
    // Control/Video On and Mute Control/Video Off.
    for (const char* pair : {"Video Controls/Sync On G(Y)", "Mute Control/Video", "Mute Control/Audio"}) {
        auto* on = Described<QPushButton>(&p, QString(pair) + " On");
        auto* off = Described<QPushButton>(&p, QString(pair) + " Off");
        ASSERT_TRUE(on && off);
        // A widget's own position is relative to its parent, so both are mapped to the page to
        // make the x values comparable even if the buttons have different parents.
        EXPECT_LT(on->mapTo(&p, QPoint()).x(), off->mapTo(&p, QPoint()).x()) << pair;
    }
}

// Ties a product to the page its sheet must use. Several products may share one page, as Gigue and
// Vignette do, but each product can appear once because it serves as the test name.
struct SheetCase {
    const char* product;
    PageKind kind;
    const char* pageClass;
    QByteArray outputSet; ///< what Output Format Set sends with the first entry chosen
};
void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.product;
}

class HdPagesInTheSheet : public ::testing::TestWithParam<SheetCase> {};

// With every page kind registered, the product's Control tab is the right page object and works.
TEST_P(HdPagesInTheSheet, ControlTabIsThePageOfItsClass) {
    const SheetCase& c = GetParam();
    // Declared before the sheet so that it is destroyed after it, as the sheet is constructed with
    // a reference to it.
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    sheet.show();
    sheet.SetProduct(ProductNamed(c.product));
    CProductPage* control = sheet.Page(c.kind);
    ASSERT_NE(control, nullptr);
    // Compares the run-time class name, since the pointer type is the common base and would not
    // reveal a wrong page.
    EXPECT_STREQ(control->metaObject()->className(), c.pageClass);
    const int tab = sheet.indexOf(control);
    // A page object can exist without being a tab of the sheet, in which case the index is
    // negative.
    ASSERT_GE(tab, 0);
    EXPECT_EQ(sheet.tabText(tab), "Control");
    sheet.setCurrentIndex(tab);
    // The class name also decides which group holds the Set button.
    const bool galliard = QByteArray(c.pageClass) == "CGalliardTabDlg";
    Click(control, galliard ? "Video Controls/Output Format Set" : "Video Configuration/Output Format Set");
    // No entry was chosen, so this relies on the first one being current: 1080i gives 1080I29VO on
    // the Bourree, and 1080p gives 1080pVO on the Gigue.
    EXPECT_EQ(target.sent, QList<Sent>({{c.outputSet, true, {}}}));
}

INSTANTIATE_TEST_SUITE_P(
    HdPages, HdPagesInTheSheet,
    ::testing::Values(SheetCase{"Galliard", PageKind::GalliardControl, "CGalliardTabDlg", "\"1080i\"VD"},
                      SheetCase{"Bourree", PageKind::BourreeControl, "CBourreeTabDlg", "1080I29VO"},
                      SheetCase{"Gigue", PageKind::GigueControl, "CGigueTabDlg", "1080pVO"},
                      SheetCase{"Vignette", PageKind::GigueControl, "CGigueTabDlg", "1080pVO"}),
    [](const auto& info) { return std::string(info.param.product); });

TEST(SingleChannelCommand, BuildsTheHdVocabulary) {
    using namespace SingleChannel;
    EXPECT_EQ(QuotedCommand("NTSC", kVideo), "\"NTSC\"VD");
    EXPECT_EQ(QuotedCommand("720p59-16:9", kVideo), "\"720p59-16:9\"VD");
    EXPECT_EQ(CodeCommand("1080I29", kOutputFormat), "1080I29VO");
    // An empty code must give an empty command and not a bare VO, because VO alone is the message
    // of the Output Format Get button. A failed lookup would otherwise turn a set into a query.
    EXPECT_EQ(CodeCommand("", kOutputFormat), "");
    EXPECT_EQ(OutputFormatCode(kBourreeOutputFormats, "576i"), "576I");
    // An entry missing from the table gives an empty code, which CodeCommand then turns into an
    // empty command.
    EXPECT_EQ(OutputFormatCode(kBourreeOutputFormats, "1080p"), "") << "not a Bourree entry";
    EXPECT_EQ(OutputFormatCode(kBourreeOutputFormats, "1080I"), "") << "comparison is case-sensitive";
    // The parentheses around the rate are not part of the code, and the small i stays small,
    // unlike in the Bourree codes.
    EXPECT_EQ(OutputFormatCode(kGigueOutputFormats, "1080i(50)"), "1080i50");
    EXPECT_EQ(OutputFormatCode(kGigueOutputFormats, "1080i(25)"), "") << "not a Gigue entry";
    EXPECT_EQ(ColorspaceCommand("RGsB"), "0VC");
    EXPECT_EQ(ColorspaceCommand("YPbPr"), "1VC");
    // Unknown or wrongly cased names give nothing, for the same reason as above: a bare VC is the
    // Colorspace Get message.
    EXPECT_EQ(ColorspaceCommand("RGB"), "");
    EXPECT_EQ(ColorspaceCommand("ypbpr"), "");
    // The state comes first as X, 0 or 1 for Auto, Off and On, followed by PRL for the play relay
    // or FRL for the fault relay.
    EXPECT_EQ(RelayCommand(RelayState::Auto, kPlayRelay), "XPRL");
    EXPECT_EQ(RelayCommand(RelayState::Off, kFaultRelay), "0FRL");
    EXPECT_EQ(RelayCommand(RelayState::On, kFaultRelay), "1FRL");
}

TEST(PageBuilderNames, DropARemarkInParenthesesButKeepWhatFollows) {
    // Both the remark and the # vanish, leaving one lower-case word.
    EXPECT_EQ(CPageBuilder::ObjectNameFor("File # (ie: type 18 for vid00018.mpg)"), "file");
    // Only the (Y) is dropped. Cutting everything from the parenthesis on would name this button
    // and its Off partner both syncOnG, and they could no longer be told apart.
    EXPECT_EQ(CPageBuilder::ObjectNameFor("Sync On G(Y) On"), "syncOnGOn");
    EXPECT_EQ(CPageBuilder::ObjectNameFor("Sync On G(Y) Off"), "syncOnGOff");
    // With no closing parenthesis the remark runs to the end of the label.
    EXPECT_EQ(CPageBuilder::ObjectNameFor("Open (unclosed"), "open");
}

} // namespace
