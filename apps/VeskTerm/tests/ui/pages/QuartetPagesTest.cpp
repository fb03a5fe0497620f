/*
 * Drives the three Quartet pages through their widgets and compares what reaches a recording
 * command target with the exact strings expected. Most checks are table rows: a row names a page,
 * the steps to take on it, the button to press, and the commands or messages that must follow, and
 * one parameterized body runs them. Further tables hold the first contents of the lists, the group
 * titles and the tab captions. The last test does the same through the whole property sheet, where
 * the pages share one target. Widgets are found by a path of group title and description, so
 * renaming either on a page breaks the rows here.
 */
#include "support/ChannelPageTestSupport.h"

#include "pages/video/QuartetBanTabDlg.h"
#include "pages/video/QuartetImgTabDlg.h"
#include "pages/video/QuartetTabDlg.h"
#include "sheet/ProductPropertySheet.h"
#include "wire/video/ChannelCommand.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// These stay above the row builders made from them: objects at namespace scope in one source file
// are initialized in the order of their definition.
const Page kControl = Make<CQuartetTabDlg>();
const Page kBanner = Make<CQuartetBanTabDlg>();
const Page kImage = Make<CQuartetImgTabDlg>();

// Compared as literal text by the refusal rows, so a new wording on the pages has to be repeated
// here. The range allows five digits: 99999 is the last valid number.
constexpr char kFilePrompt[] = "Enter file name or number(0-99999)";
// U+20AC lies above 0xFF and has no 8-bit Latin-1 code, unlike the accented e (0xE9) that the
// banner text row sends as one byte.
constexpr char kEuro[] = "\u20ac";
// The message quotes the refused character itself, so it must change together with kEuro.
constexpr char kEuroRefused[] = "The character '\u20ac' cannot be sent to the product. Please use only 8-bit "
                                "characters (letters, digits and the accented letters of Western European "
                                "languages).";
// A path is the group's title, a slash and the control's description. A title may hold a slash
// too, as in "Images/Banners/Off", where the group is "Images/Banners".
constexpr char kChannel[] = "Channel Control/Channel #";
constexpr char kGroup[] = "Group Control/Group #";
// On the control page one path names both the file box and the button that sends it; the rows type
// into it and then press it. The banner and image pages name the box apart from its button, so
// their rows use the two paths below.
constexpr char kControlFile[] = "Channel Control/Search";
constexpr char kControlGroupFile[] = "Group Control/Search";
constexpr char kChannelFile[] = "Channel Control/Filename or #";
constexpr char kGroupFile[] = "Group Control/Filename or #";

// Picks the channel by the entry's text. Rows without this step keep the initial "All", which goes
// out as an asterisk: Play alone gives *PL, after Channel("3") it gives 3PL.
Step Channel(const char* entry) {
    return {Step::Choose, kChannel, entry};
}
// The group list has no "All", so rows without this step act on group 1, as in 1PG for GroupPlay.
Step Group(const char* entry) {
    return {Step::Choose, kGroup, entry};
}

// Each builder fixes the page and the product, leaving a row to give its name, steps, button,
// expected commands and, if there are any, expected messages.
const auto Control = RowsOf(kControl, "Quartet");
const auto Banner = RowsOf(kBanner, "Quartet");
const auto Image = RowsOf(kImage, "Quartet");
// Builds a row that expects no command and exactly the file prompt. The typing step is needed even
// for an empty text, because the box starts with a file name such as vid00001.mpg and would
// otherwise be sent. The page is a parameter so that one table can cover all three.
PageCase Refused(const char* name, const Page& make, const char* field, const char* typed,
                 const char* button) {
    return {name, make, "Quartet", {{Step::Type, field, typed}}, Pressing(button), {}, {kFilePrompt}};
}

// Adds nothing to its base; it gives the button tables below a common suite name, and each table
// is told apart by its prefix.
class QuartetButtons : public PressTest {};

// The one body for every button row. A command is written value, selector, mnemonic with nothing
// between them: 21AG is value 2, channel 1, AG, and 71SE is file 7 on channel 1.
TEST_P(QuartetButtons, SendValueSelectorAndMnemonic) {
    Run();
}

// The prefix Control is only pasted into the test names and does not clash with the row builder.
// Colorspace and aspect send the entry's position counted from zero: Composite is third, so
// channel 2 gives 22VC, and 16:9 V-Center is sixth, so channel 1 gives 51VA. Output sends the
// entry's text instead. A file made of digits goes bare with its leading zeros, so 00042 on
// channel 3 gives 000423SE; other names go in quotes.
INSTANTIATE_TEST_SUITE_P(
    Control, QuartetButtons,
    ::testing::Values(
        Control("PlayAll", {}, "Channel Control/Play", {"*PL"}),
        Control("PlayChannel3", {Channel("3")}, "Channel Control/Play", {"3PL"}),
        Control("Loop", {Channel("2")}, "Channel Control/Loop", {"2LP"}),
        Control("Stop", {Channel("4")}, "Channel Control/Stop", {"4RJ"}),
        Control("Still", {Channel("1")}, "Channel Control/Still", {"1ST"}),
        Control("Pause", {}, "Channel Control/Pause", {"*PA"}),
        Control("Status", {Channel("2")}, "Channel Control/Status", {"2?P"}),
        Control("Reset", {}, "Channel Control/Reset", {"*RV"}),
        Control("SearchNumber", {Channel("1"), {Step::Type, kControlFile, "7"}}, kControlFile, {"71SE"}),
        Control("SearchName", {Channel("1"), {Step::Type, kControlFile, "intro"}}, kControlFile,
                {"\"intro\"1SE"}),
        Control("SearchInitialFile", {}, kControlFile, {"\"vid00001.mpg\"*SE"}),
        Control("SearchKeepsZeros", {Channel("3"), {Step::Type, kControlFile, "00042"}}, kControlFile,
                {"000423SE"}),
        Control("AssignNone", {Channel("4")}, "Channel Control/Assign Group", {"04AG"}),
        Control("AssignGroup2", {Channel("1"), {Step::Choose, "Channel Control/Assign Group", "2"}},
                "Channel Control/Assign Group", {"21AG"}),
        Control("ColorspaceRgb", {Channel("1")}, "Channel Control/Colorspace", {"01VC"}),
        Control("ColorspaceComposite",
                {Channel("2"), {Step::Choose, "Channel Control/Colorspace", "Composite"}},
                "Channel Control/Colorspace", {"22VC"}),
        Control("AspectNormal", {}, "Channel Control/Aspect", {"0*VA"}),
        Control("AspectVCenter", {Channel("1"), {Step::Choose, "Channel Control/Aspect", "16:9 V-Center"}},
                "Channel Control/Aspect", {"51VA"}),
        Control("OutputNtsc", {Channel("1")}, "Channel Control/Output", {"NTSC1VD"}),
        Control("Output1080i", {{Step::Choose, "Channel Control/Output", "1080i"}}, "Channel Control/Output",
                {"1080i*VD"}),
        Control("VideoOff", {}, "Channel Control/Video Off", {"0*VD"}),
        Control("VideoOn", {Channel("3")}, "Channel Control/Video On", {"13VD"}),
        Control("AudioOff", {Channel("2")}, "Channel Control/Audio Off", {"02AD"}),
        Control("AudioOn", {}, "Channel Control/Audio On", {"1*AD"}),
        // A refused file stops its own Search and nothing else on the page.
        Control("SearchRefusedFileSendsNothing", {{Step::Paste, kControlFile, kEuro}}, kControlFile, {},
                {kEuroRefused}),
        Control("StopNotBlockedByRefusedFile", {Channel("4"), {Step::Paste, kControlFile, kEuro}},
                "Channel Control/Stop", {"4RJ"}),
        Control("AspectNotBlockedByRefusedFile", {{Step::Paste, kControlGroupFile, kEuro}},
                "Channel Control/Aspect", {"0*VA"}),
        Control("GroupSearchNotBlockedByChannelFile",
                {{Step::Paste, kControlFile, kEuro}, {Step::Type, kControlGroupFile, "7"}}, kControlGroupFile,
                {"71EG"}),
        Control("GroupPlay", {}, "Group Control/Play", {"1PG"}),
        Control("GroupLoop", {Group("3")}, "Group Control/Loop", {"3LG"}),
        Control("GroupStop", {Group("4")}, "Group Control/Stop", {"4RG"}),
        Control("GroupStill", {Group("2")}, "Group Control/Still", {"2SG"}),
        Control("GroupPause", {Group("2")}, "Group Control/Pause", {"2UG"}),
        Control("GroupSearch", {Group("2"), {Step::Type, kControlGroupFile, "5"}}, kControlGroupFile,
                {"52EG"}),
        Control("GroupSearchInitialFile", {}, kControlGroupFile, {"\"vid00001.mpg\"1EG"})),
    [](const auto& info) { return std::string(info.param.name); });

// Color and font names are sent in quotes, banner text as typed, with its spaces and its own
// quotes. An empty text is still sent, as *BT, unlike an empty file. The expected "Caf\xe9" and
// "1BT" must stay separate literals: a hex escape takes every hex digit after it, so in one
// literal the 1 and the B would be read as part of the character.
INSTANTIATE_TEST_SUITE_P(
    Banner, QuartetButtons,
    ::testing::Values(
        Banner("SpeedInitial", {Channel("1")}, "Channel Control/Banner Speed", {"31BV"}),
        Banner("SpeedFastest", {{Step::Choose, "Channel Control/Banner Speed", "6-Fastest"}},
               "Channel Control/Banner Speed", {"6*BV"}),
        Banner("TextKeepsSpaces", {Channel("2"), {Step::Type, "Channel Control/Banner Text", "Hello World"}},
               "Channel Control/Banner Text", {"Hello World2BT"}),
        Banner("TextQuotesNotEscaped",
               {Channel("1"), {Step::Type, "Channel Control/Banner Text", "say \"hi\""}},
               "Channel Control/Banner Text", {"say \"hi\"1BT"}),
        Banner("TextEmpty", {}, "Channel Control/Banner Text", {"*BT"}),
        Banner("TextEightBit", {Channel("1"), {Step::Paste, "Channel Control/Banner Text", "Caf\u00e9"}},
               "Channel Control/Banner Text",
               {"Caf\xe9"
                "1BT"}),
        Banner("ColorInitial", {}, "Channel Control/Set Color", {"\"White\"*BC"}),
        Banner("ColorRed", {Channel("1"), {Step::Choose, "Channel Control/Set Color", "Red"}},
               "Channel Control/Set Color", {"\"Red\"1BC"}),
        Banner("FontInitial", {Channel("2")}, "Channel Control/Set Font", {"\"Arial\"2BF"}),
        Banner("FontComicSans", {Channel("2"), {Step::Choose, "Channel Control/Set Font", "Comic Sans MS"}},
               "Channel Control/Set Font", {"\"Comic Sans MS\"2BF"}),
        Banner("Top", {Channel("4")}, "Position/Top", {"T4BL"}),
        Banner("Bottom", {}, "Position/Bottom", {"B*BL"}),
        Banner("ImagesOff", {}, "Images/Banners/Off", {"0*IM"}),
        Banner("ImagesOn", {Channel("2")}, "Images/Banners/On", {"12IM"}),
        Banner("Search", {Channel("3"), {Step::Type, kChannelFile, "7"}}, "Channel Control/Search", {"73SE"}),
        Banner("SearchInitialFile", {}, "Channel Control/Search", {"\"ban00001.txt\"*SE"}),
        Banner("GroupSearch", {Group("4"), {Step::Type, kGroupFile, "9"}}, "Group Control/Search", {"94EG"})),
    [](const auto& info) { return std::string(info.param.name); });

// 123SE in the group row is file 12 and group 3, not file 123. The banner page's group search
// differs, ending in EG. The position buttons send their caption as the value, except R, which
// sends RO.
INSTANTIATE_TEST_SUITE_P(
    Image, QuartetButtons,
    ::testing::Values(Image("ShowImage", {Channel("3"), {Step::Type, kChannelFile, "7"}},
                            "Channel Control/Show Image", {"73SE"}),
                      Image("ShowImageInitialFile", {}, "Channel Control/Show Image",
                            {"\"img00001.jpg\"*SE"}),
                      // The group's image goes with the channel mnemonic, the group as selector.
                      Image("GroupShowImage", {Group("3"), {Step::Type, kGroupFile, "12"}},
                            "Group Control/Show Image", {"123SE"}),
                      Image("TopLeft", {Channel("2")}, "Position/TL", {"TL2IL"}),
                      Image("TopRight", {}, "Position/TR", {"TR*IL"}),
                      Image("Rotate", {Channel("1")}, "Position/R", {"RO1IL"}),
                      Image("BottomLeft", {Channel("4")}, "Position/BL", {"BL4IL"}),
                      Image("BottomRight", {}, "Position/BR", {"BR*IL"}),
                      Image("ImagesOff", {Channel("1")}, "Images/Banners/Off", {"01IM"}),
                      Image("ImagesOn", {}, "Images/Banners/On", {"1*IM"})),
    [](const auto& info) { return std::string(info.param.name); });

// An empty file box or a number of six digits asks for a proper one and sends nothing: a command
// without its file would act on some other file.
INSTANTIATE_TEST_SUITE_P(
    RefusedFile, QuartetButtons,
    ::testing::Values(Refused("ControlEmpty", kControl, kControlFile, "", kControlFile),
                      Refused("ControlSixDigits", kControl, kControlFile, "123456", kControlFile),
                      Refused("ControlGroupEmpty", kControl, kControlGroupFile, "", kControlGroupFile),
                      Refused("BannerEmpty", kBanner, kChannelFile, "", "Channel Control/Search"),
                      Refused("BannerGroupSixDigits", kBanner, kGroupFile, "999999", "Group Control/Search"),
                      Refused("ImageEmpty", kImage, kChannelFile, "", "Channel Control/Show Image"),
                      Refused("ImageGroupEmpty", kImage, kGroupFile, "", "Group Control/Show Image")),
    [](const auto& info) { return std::string(info.param.name); });

// What one list must hold when its page is first shown. The rows fill the fields by position, so
// their order matters. The chosen entry is given separately because it need not be the first: the
// banner speed starts at 3-Normal, the fourth.
struct ListCase {
    const char* name;
    Page make;
    const char* list;
    QStringList entries;
    const char* chosen;
};
// GoogleTest finds this overload by the argument's type and uses it when it prints the parameter;
// otherwise it would fall back to dumping the struct's bytes.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

// TEST_P needs both bases: the fixture that shows a page, and the interface that supplies the
// parameter.
class QuartetFirstDisplay : public ShownPageTest, public ::testing::WithParamInterface<ListCase> {};

// The group lists follow the product's channel count; the rest come as the page defines them.
TEST_P(QuartetFirstDisplay, FillsTheListsAndChoosesTheirInitialEntry) {
    const ListCase& c = GetParam();
    CProductPage& p = Show(c.make, "Quartet");
    auto* list = Described<QComboBox>(&p, c.list);
    // Ends the test on a wrong path, before the null pointer is used below.
    ASSERT_NE(list, nullptr);
    // Compares order as well as content. Order counts because some commands send an entry's
    // position, so a swapped pair would send the wrong value.
    EXPECT_EQ(Entries(list), c.entries);
    EXPECT_EQ(list->currentText(), c.chosen);
    // Filling a combo box makes it signal a change of its current entry; that must not turn into a
    // command.
    EXPECT_TRUE(target.sent.isEmpty());
}

// Expected on all three pages. Only the channel list starts with "All"; a group command always
// names one group.
const QStringList kChannels{"All", "1", "2", "3", "4"};
const QStringList kGroups{"1", "2", "3", "4"};

// The order of the colorspace and aspect entries here goes with the numbers expected in the button
// rows: moving Composite from the third place would change its 22VC.
INSTANTIATE_TEST_SUITE_P(
    Quartet, QuartetFirstDisplay,
    ::testing::Values(
        ListCase{"ControlChannel", kControl, kChannel, kChannels, "All"},
        ListCase{"ControlGroup", kControl, kGroup, kGroups, "1"},
        ListCase{
            "ControlAssign", kControl, "Channel Control/Assign Group", {"None", "1", "2", "3", "4"}, "None"},
        ListCase{"ControlOutput",
                 kControl,
                 "Channel Control/Output",
                 {"NTSC", "PAL", "PALM", "480i", "480p", "576i", "576p", "720p", "1080i"},
                 "NTSC"},
        ListCase{
            "ControlColorspace", kControl, "Channel Control/Colorspace", {"RGB", "YUV", "Composite"}, "RGB"},
        ListCase{"ControlAspect",
                 kControl,
                 "Channel Control/Aspect",
                 {"4:3 Normal", "4:3 PanAndScan", "4:3 Letterbox", "16:9 Normal", "16:9 H-Center",
                  "16:9 V-Center"},
                 "4:3 Normal"},
        ListCase{"BannerChannel", kBanner, kChannel, kChannels, "All"},
        ListCase{"BannerGroup", kBanner, kGroup, kGroups, "1"},
        ListCase{"BannerColor",
                 kBanner,
                 "Channel Control/Set Color",
                 {"White", "Red", "Green", "Blue", "Yellow", "Cyan", "Pink", "Black", "DarkGreen", "DarkRed",
                  "DarkBlue", "Peach", "LightBlue", "Magenta"},
                 "White"},
        ListCase{"BannerFont",
                 kBanner,
                 "Channel Control/Set Font",
                 {"Arial", "Comic Sans MS", "Courier New", "Script", "Times New Roman"},
                 "Arial"},
        ListCase{"BannerSpeed",
                 kBanner,
                 "Channel Control/Banner Speed",
                 {"0-Slowest", "1-Slower", "2-Slow", "3-Normal", "4-Fast", "5-Faster", "6-Fastest"},
                 "3-Normal"},
        ListCase{"ImageChannel", kImage, kChannel, kChannels, "All"},
        ListCase{"ImageGroup", kImage, kGroup, kGroups, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two tests use this fixture, so each row of its table runs twice, once for the titles and
// descriptions and once for the re-creation of the page.
class EveryQuartetPage : public ShownPageTest, public ::testing::WithParamInterface<PageGroups> {};

// The titles are compared in order. Descriptions must be unique because the other tests find their
// widgets by them, and a repeated one would leave it unclear which widget was meant.
TEST_P(EveryQuartetPage, HasItsGroupsAndDescribesEachControlOnce) {
    CProductPage& p = Show(GetParam().make, GetParam().product);
    EXPECT_EQ(GroupTitles(&p), GetParam().groups);
    ExpectEachControlDescribedOnce(&p);
}

using QuartetPageTest = ShownPageTest;

// The list's contains() matches whole strings, so "Video" does not also accept "Video:"; hence the
// separate checks that the forms with a colon are absent.
TEST_F(QuartetPageTest, ControlLabelsItsSwitchesVideoAndAudio) {
    CProductPage& p = Show(kControl, "Quartet");
    QStringList labels;
    for (QLabel* label : p.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("Video"));
    EXPECT_TRUE(labels.contains("Audio"));
    EXPECT_FALSE(labels.contains("Video:"));
    EXPECT_FALSE(labels.contains("Audio:"));
}

// After a change of product and back, the page is made anew: the group lists are filled again and
// what the user chose and typed comes back; nothing is sent meanwhile.
TEST_P(EveryQuartetPage, ChoicesSurviveTheRecreationOfThePage) {
    CProductPage& p = Show(GetParam().make, "Quartet");
    // Both choices differ from the initial "All" and "1", so a page that merely returned to its
    // first state would fail.
    Apply(&p, {Channel("3"), Group("4")});
    // value(0) gives a null pointer when there is no line edit, which the next check catches,
    // where an index access would be out of range.
    auto* file = p.findChildren<QLineEdit*>().value(0);
    ASSERT_NE(file, nullptr);
    file->setText("intro");
    // Has to come while the widgets still hold the user's input. A failure stops the test here, so
    // that it is not mistaken for a failure to restore.
    ASSERT_TRUE(p.ReadBack());
    p.Removed();
    p.SetProduct(ProductNamed("Quartet"));
    p.Activate();
    EXPECT_EQ(Described<QComboBox>(&p, kChannel)->currentText(), "3");
    // Also catches a list filled again without being cleared, which would hold 1 to 4 twice.
    EXPECT_EQ(Entries(Described<QComboBox>(&p, kGroup)), kGroups);
    EXPECT_EQ(Described<QComboBox>(&p, kGroup)->currentText(), "4");
    // Reads through the pointer taken before the page was removed, so this test relies on the line
    // edit itself outliving the removal, while the lists are looked up afresh.
    EXPECT_EQ(file->text(), "intro");
    EXPECT_TRUE(target.sent.isEmpty());
}

// Stands after both tests of the suite but serves them both: three rows make six tests.
INSTANTIATE_TEST_SUITE_P(
    Quartet, EveryQuartetPage,
    ::testing::Values(
        PageGroups{"Control", kControl, "Quartet", {"Channel Control", "Group Control"}},
        PageGroups{
            "Banner", kBanner, "Quartet", {"Channel Control", "Position", "Images/Banners", "Group Control"}},
        PageGroups{
            "Image", kImage, "Quartet", {"Channel Control", "Position", "Images/Banners", "Group Control"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TabsCase {
    const char* product;
    QStringList tabs;
};
void PrintTo(const TabsCase& c, std::ostream* os) {
    *os << c.product;
}

// Takes its parameter from the plain GoogleTest base, since it needs a whole sheet and not a
// single shown page.
class VideoStationTabs : public ::testing::TestWithParam<TabsCase> {};

TEST_P(VideoStationTabs, ShowExactlyTheProductsTabsInOrder) {
    // Declared before the sheet that is given it, so that it is destroyed after the sheet.
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    sheet.SetProduct(ProductNamed(GetParam().product));
    EXPECT_EQ(TabCaptions(sheet), GetParam().tabs);
    // In every row the first tab is General, so that is the page in front once a product is set.
    EXPECT_EQ(sheet.currentIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sheet, VideoStationTabs,
                         ::testing::Values(TabsCase{"Quartet",
                                                    {"General", "Control", "Banner", "Image", "Date/Time",
                                                     "Network", "Custom"}},
                                           TabsCase{"Lantern",
                                                    {"General", "Video", "Audio", "Banner", "Image",
                                                     "Scheduler/Browser", "Date/Time", "Network", "Custom"}},
                                           TabsCase{"Lantern HD",
                                                    {"General", "Video", "Audio", "Banner", "Image",
                                                     "Scheduler/Browser", "Date/Time", "Network", "Custom"}}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so "Lantern HD" becomes LanternHD.
                             std::string name = info.param.product;
                             std::erase(name, ' ');
                             return name;
                         });

// In the sheet, the pages get the Quartet's record: its four channels fill the group lists.
TEST(QuartetInTheSheet, PagesAreTheirClassesAndSendThroughTheSheetsTarget) {
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    sheet.show();
    sheet.SetProduct(ProductNamed("Quartet"));
    struct Case {
        PageKind kind;
        const char* pageClass;
        const char* button;
    };
    // The order of these rows is also the order of the commands compared at the end.
    const Case pages[] = {{PageKind::QuartetControl, "CQuartetTabDlg", "Group Control/Play"},
                          {PageKind::QuartetBanner, "CQuartetBanTabDlg", "Position/Top"},
                          {PageKind::QuartetImage, "CQuartetImgTabDlg", "Position/TL"}};
    for (const auto& [kind, pageClass, button] : pages) {
        CProductPage* page = sheet.Page(kind);
        ASSERT_NE(page, nullptr) << pageClass;
        // Qt's meta-object reports a class by its own name only if the class declares Q_OBJECT;
        // without it the base's name would appear here.
        EXPECT_STREQ(page->metaObject()->className(), pageClass);
        sheet.setCurrentIndex(sheet.indexOf(page));
        ASSERT_EQ(sheet.CurrentPage(), page);
        EXPECT_EQ(Entries(Described<QComboBox>(page, kGroup)), kGroups) << pageClass;
        // Group 4 is not the initial choice, so 4PG proves that the list is read. The position
        // buttons go by channel, which stays at "All", so on the other two pages the group must
        // leave no trace.
        Choose(page, kGroup, "4");
        Click(page, button);
    }
    // Checked once after the loop: exactly three commands in page order, which also shows that
    // switching tabs and choosing a group sent nothing.
    EXPECT_EQ(target.sent, QList<Sent>({{"4PG", true, {}}, {"T*BL", true, {}}, {"TL*IL", true, {}}}));
}

} // namespace
