/*
 * Checks the text commands built for a family of players and the two property pages that send
 * them. The command builders are first called directly with tables of list entries, modes and
 * addresses. The pages are then opened on a recording target, set up through controls found by
 * accessible description, and clicked, after which the recorded messages and prompts are compared
 * with the expected ones. Single-press cases are rows that OnPage turns into PageCase values for a
 * shared runner, while longer sequences use the SpindlePageTest fixture. There, Show must come
 * first, because it creates the page and puts the product's protocol on the target.
 */
#include "support/PageArrange.h"
#include "support/PageCase.h"
#include "support/PageTestSupport.h"

#include "pagelogic/video/SpindleCommands.h"
#include "pages/video/SpindleControlTabDlg.h"
#include "pages/video/SpindleReproTabDlg.h"
#include "sheet/ProductPropertySheet.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <cctype>
#include <functional>
#include <optional>
#include <string>

namespace {

using namespace PageArrange;

using Spindle::PlaybackMode;

// ---- Commands ------------------------------------------------------------------------------------

TEST(SpindleAddressing, ReproducersThenGroupsThenAll) {
    using Spindle::AddressList;
    // The size is reproducers plus groups plus one for "All": 16 + 13 + 1 = 30. Groups therefore
    // start at index 16, the last one is at 28, and "All" is at 29.
    const QStringList sd = AddressList(16, 13);
    ASSERT_EQ(sd.size(), 30);
    EXPECT_EQ(sd.first(), "Reproducer 1");
    EXPECT_EQ(sd[15], "Reproducer 16");
    EXPECT_EQ(sd[16], "Group 1");
    EXPECT_EQ(sd[28], "Group 13");
    EXPECT_EQ(sd.last(), "All");
    // With 8 reproducers the groups move up to index 8 and the size is 8 + 13 + 1 = 22, so an
    // entry's index alone does not tell what it addresses.
    const QStringList hd = AddressList(8, 13);
    ASSERT_EQ(hd.size(), 22);
    EXPECT_EQ(hd[7], "Reproducer 8");
    EXPECT_EQ(hd[8], "Group 1");
    // "All" does not depend on the counts, so the list is not empty even when both are zero.
    EXPECT_EQ(AddressList(0, 0), QStringList({"All"}));
}

// A list entry, the address token it becomes in a command, and whether it names exactly one
// reproducer. Groups and "All" are not single, and the page uses that distinction to disable its
// queries.
struct AddressCase {
    const char* entry;
    QByteArray token;
    bool single;
};

// The token is R or G followed by the number without padding, or * for "All". Two-digit numbers
// are included so that a conversion taking just one digit would fail: "Reproducer 12" must give
// R12, not R1.
TEST(SpindleAddressing, TokenAndWhetherOneReproducerIsMeant) {
    const AddressCase cases[] = {
        {"Reproducer 1", "R1", true}, {"Reproducer 12", "R12", true}, {"Reproducer 16", "R16", true},
        {"Group 1", "G1", false},     {"Group 3", "G3", false},       {"Group 13", "G13", false},
        {"All", "*", false},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(Spindle::AddressToken(QString::fromLatin1(c.entry)), c.token) << c.entry;
        EXPECT_EQ(Spindle::IsSingleReproducer(QString::fromLatin1(c.entry)), c.single) << c.entry;
    }
}

// One call of ModeCommand and its expected result. A null sided mnemonic marks a command that has
// no form for one side, so Left and Right must give an empty command for it.
struct ModeCase {
    PlaybackMode mode;
    QByteArray argument;
    QByteArray address;
    const char* normal;
    const char* sided;
    QByteArray sent;
};

TEST(SpindleCommands, ArgumentAddressSideMnemonic) {
    using namespace Spindle;
    // The parts are joined as argument, address, side letter, mnemonic. Left with "5", "R3" and
    // the play pair gives 5, R3, L, PI, hence 5R3LPI, while Normal leaves the letter out and takes
    // the other mnemonic, hence 5R3PL. Audio and Play Next pass one mnemonic for both forms, so
    // just the letter differs. An empty argument is allowed here: stopping G2 gives G2RJ.
    const ModeCase cases[] = {
        {PlaybackMode::Normal, "5", "R3", kPlay, kSidePlay, "5R3PL"},
        {PlaybackMode::Left, "5", "R3", kPlay, kSidePlay, "5R3LPI"},
        {PlaybackMode::Right, "5", "R3", kPlay, kSidePlay, "5R3RPI"},
        {PlaybackMode::Right, "", "G2", kStop, kSideStop, "G2RRI"},
        {PlaybackMode::Normal, "", "G2", kStop, kSideStop, "G2RJ"},
        {PlaybackMode::Left, "1", "*", kAudio, kAudio, "1*LAD"},
        {PlaybackMode::Left, "7", "R1", kPlayNext, kPlayNext, "7R1LPN"},
        {PlaybackMode::Normal, "7", "R1", kSearch, nullptr, "7R1SE"},
        {PlaybackMode::Left, "7", "R1", kSearch, nullptr, ""},
        {PlaybackMode::Right, "", "*", kPause, nullptr, ""},
    };
    for (const ModeCase& c : cases)
        EXPECT_EQ(ModeCommand(c.mode, c.argument, c.address, c.normal, c.sided), c.sent)
            << c.sent.constData();
    // Unlike ModeCommand, FileCommand needs its argument: with no file the result is empty instead
    // of a play command without a number.
    EXPECT_EQ(FileCommand(PlaybackMode::Normal, "", "R1", kPlay, kSidePlay), "");
    // The file goes out as the text that was entered, so leading zeros must survive. Converting it
    // to a number on the way would turn 00042 into 42.
    EXPECT_EQ(FileCommand(PlaybackMode::Left, "00042", "R1", kLoop, kSideLoop), "00042R1LLI");
    // AddressedCommand has no mode parameter, so commands built with it carry no side letter. With
    // an empty argument the message simply starts at the address.
    EXPECT_EQ(AddressedCommand("0", "*", kVideo), "0*VD");
    EXPECT_EQ(AddressedCommand({}, "R4", kVersion), "R4?V");
}

// A list entry and the command expected for it. An empty command means that the entry has no code
// and nothing may be sent.
struct CodeCase {
    const char* entry;
    QByteArray sent;
};

TEST(SpindleCommands, OutputFormatCodesWithTheAddress) {
    // The code stands before the address and VO after it, so "720p(50)" for R2 gives 720P50, R2,
    // VO. Entries are matched with regard to case: "1080p(59.97)" has a code, which keeps its
    // small p, but "1080P(59.97)" gives an empty command.
    const CodeCase cases[] = {
        {"1080i", "1080I29R2VO"},
        {"720p", "720P59R2VO"},
        {"480p", "480PR2VO"},
        {"480i", "480IR2VO"},
        {"1080i(25)", "1080I25R2VO"},
        {"720p(50)", "720P50R2VO"},
        {"576p", "576P50R2VO"},
        {"576i", "576I25R2VO"},
        {"1080p(59.97)", "1080p59R2VO"},
        {"1080P(59.97)", ""},
        {"", ""},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(Spindle::OutputFormatCommand(QString::fromLatin1(c.entry), "R2"), c.sent) << c.entry;
}

TEST(SpindleCommands, OnlyTheTwoHdModelsChooseAnOutputFormatAndOnlyTheAvOneIn1080p) {
    // Walks the whole catalogue, so a model added there is checked as well. The function decides
    // by product id while the expectation goes by display name, which ties the two together.
    for (const auto& product : TestCatalogue())
        EXPECT_EQ(Spindle::HasOutputFormats(product->productId),
                  product->displayName == "A/V Spindle HD" || product->displayName == "Digital Spindle HD")
            << product->displayName.toStdString();
    // The order matters as well as the content, because the first entry, 1080i, is what the page
    // shows on opening.
    const QStringList common{"1080i", "720p", "480p", "480i", "1080i(25)", "720p(50)", "576p", "576i"};
    EXPECT_EQ(Spindle::OutputFormatEntries("Digital Spindle HD"), common);
    EXPECT_EQ(Spindle::OutputFormatEntries("A/V Spindle HD"), common + QStringList{"1080p(59.97)"});
    // A model that cannot choose an output format still gets the common entries. Its list on the
    // page is filled but disabled, which ReproducerLists checks.
    EXPECT_EQ(Spindle::OutputFormatEntries("A/V Spindle"), common);
}

TEST(SpindleCommands, ColorspaceVideoFormatAndSampleRateByTheirText) {
    using namespace Spindle;
    // Colorspace has no fallback: text that is neither of the two entries gives an empty command,
    // even the similar "RGB".
    const CodeCase colorspace[] = {{"RGsB", "0G1VC"}, {"YPbPr", "1G1VC"}, {"RGB", ""}, {"", ""}};
    for (const CodeCase& c : colorspace)
        EXPECT_EQ(ColorspaceCommand(QString::fromLatin1(c.entry), "G1"), c.sent) << c.entry;
    // Here text that is not recognised falls back to the NTSC code, so "SECAM" and an empty entry
    // both give 0VF and the command is not empty.
    const CodeCase videoFormat[] = {{"NTSC", "0VF"}, {"PAL", "1VF"}, {"SECAM", "0VF"}, {"", "0VF"}};
    for (const CodeCase& c : videoFormat)
        EXPECT_EQ(VideoFormatCommand(QString::fromLatin1(c.entry)), c.sent) << c.entry;
    // The code equals the entry's position in the page's list, 32000Hz being 0 and 96000Hz being
    // 3. Unrecognised text falls back to 2, the code of 48000Hz, which is also the rate selected
    // on opening.
    const CodeCase sampleRate[] = {{"32000Hz", "0SR"}, {"44100Hz", "1SR"}, {"48000Hz", "2SR"},
                                   {"96000Hz", "3SR"}, {"22050Hz", "2SR"}, {"", "2SR"}};
    for (const CodeCase& c : sampleRate)
        EXPECT_EQ(SampleRateCommand(QString::fromLatin1(c.entry)), c.sent) << c.entry;
    EXPECT_EQ(SampleRates()[kInitialSampleRate], "48000Hz");
}

TEST(SpindleCommands, SpeaksOnlyThePlayersOwnProtocols) {
    // The loop runs over the numeric range from ProtocolNone to ProtocolCustom, so a protocol
    // numbered outside that range would not be covered.
    for (int id = ProtocolNone; id <= ProtocolCustom; ++id) {
        ProtocolInfo protocol(id, Serial, true, "9600", "9600", 0);
        EXPECT_EQ(Spindle::Speaks(&protocol), id == ProtocolPioneer || id == ProtocolPioneerVeskNet) << id;
    }
    // A null protocol must be accepted and count as not spoken, since the current connection need
    // not have one.
    EXPECT_FALSE(Spindle::Speaks(nullptr));
}

// ---- Pages ---------------------------------------------------------------------------------------

const Page kRepro = Make<CSpindleReproTabDlg>();
// Both constants are makers, not pages: Show calls one with its target to build a new page, so no
// widget state passes from one test to another.
const Page kControl = Make<CSpindleControlTabDlg>();

// Controls are found by "group/label" descriptions. The address list lies outside any group, so
// its first part is the page caption. This text therefore matches only on a page whose caption was
// set to "Reproducer".
constexpr char kAddress[] = "Reproducer/Reproducer Address";
constexpr char kFile[] = "Playback Control/File Number";
constexpr char kOutputList[] = "Video Configuration/Output Format";
constexpr char kColorspaceList[] = "Video Configuration/Colorspace";
// The prompt expected when a file button is pressed with a number that is not accepted. The cases
// use an empty field and the six digits 123456, one more than the limit of 99999 allows.
constexpr char kFilePrompt[] = "Enter file name or number(0-99999)";

/// Clicks a playback-mode radio button on its indicator (the widget may be wider than its text).
void ClickMode(QWidget* root, const QString& mode) {
    // If no radio button has the description, the click is skipped and the mode stays as it was.
    if (auto* radio = Described<QRadioButton>(root, "Playback Mode/" + mode))
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
}

// Returns a step that runs later, once the page exists. It captures the pointers and not the text,
// so the arguments must outlive it, as string literals do. A null file leaves the field as it is,
// which is "1" on a new page, whereas an empty string clears it: On("Group 4") keeps the 1, and
// On("Group 4", "Normal", "") leaves no file.
Arrange On(const char* address, const char* mode = "Normal", const char* file = nullptr) {
    return [=](QWidget* p) {
        Choose(p, kAddress, address);
        ClickMode(p, mode);
        if (file)
            Type(p, kFile, file);
    };
}
// The step passed last runs first, so the address and mode are already set when the list entry is
// chosen. Like On, it keeps pointers to its strings.
Arrange Picked(const char* list, const char* entry, Arrange then = kNothing) {
    return [=](QWidget* p) {
        then(p);
        Choose(p, list, entry);
    };
}

/// The page as the sheet shows it, under its own caption, so that the address list outside any
/// group is described as a user of a screen reader finds it.
class SpindlePageTest : public ::testing::Test {
protected:
    // The caption and product are set before Activate, so the page fills its lists for that
    // product. The target gets the product's own protocol here, so a test that wants another must
    // set it after this call. The returned reference lasts until the next Show, which replaces the
    // page.
    CProductPage& Show(const Page& make, const char* caption, ProductInfo* product) {
        page = make(target);
        page->SetCaption(caption);
        page->SetProduct(product);
        target.UseProtocolOf(product);
        page->Activate();
        page->resize(900, 600);
        page->show();
        return *page;
    }
    // Declared before the page so that it is destroyed after it, because the page was made with a
    // reference to this target.
    RecordingCommandTarget target;
    std::unique_ptr<CProductPage> page;
};

// One press and its outcome. An empty prompt, which is the default, means that no prompt may
// appear, so a row that leaves it out also checks that the page asked nothing.
struct ButtonCase {
    const char* name;
    const char* product;
    Arrange arrange;
    const char* button;
    QByteArray sent; ///< empty: nothing sent
    const char* prompt = "";
};
/// The rows on one page, shown under its caption, as the one runner takes them.
std::vector<PageCase> OnPage(const Page& make, const char* caption, std::initializer_list<ButtonCase> rows) {
    std::vector<PageCase> cases;
    for (const ButtonCase& c : rows) {
        // An empty expectation has to become an empty list, because a list holding one empty text
        // would still expect one message. The prompt is treated the same way, by looking at its
        // first character.
        PageCase row{c.name,
                     make,
                     c.product,
                     {Doing(c.arrange)},
                     Pressing(c.button),
                     c.sent.isEmpty() ? QList<Sent>() : WithCr({c.sent}),
                     *c.prompt ? QStringList({c.prompt}) : QStringList()};
        // The caption is needed for more than show: without it the address list could not be found
        // under "Reproducer/Reproducer Address".
        row.caption = QString::fromLatin1(caption);
        cases.push_back(std::move(row));
    }
    return cases;
}

// A suite of its own, so that the rows of this page are instantiated and named apart from those of
// the Controller page.
class ReproducerButtons : public PageCaseTest {};

TEST_P(ReproducerButtons, SendTheirMessageWithCr) {
    Run();
}

// Rows ending in Initial arrange nothing and so pin the opening state: PlayFileInitial gives 1R1PL
// from file 1, Reproducer 1 and Normal. Several rows choose Left or Right just to show that the
// side is ignored: Get Version stays R7?V while Get Status becomes R7L?P, and Video Off on "All"
// stays 0*VD. Output Format Get sends VO without an address, although Colorspace Get includes it.
// PlayReadsNoFile empties the field to show that plain Play does not need it.
INSTANTIATE_TEST_SUITE_P(
    ReproducerPage, ReproducerButtons,
    ::testing::ValuesIn(OnPage(
        kRepro, "Reproducer",
        {ButtonCase{"PlayFileNormal", "Video Spindle", On("Reproducer 3", "Normal", "5"),
                    "Playback Control/Play File", "5R3PL"},
         ButtonCase{"PlayFileLeft", "Video Spindle", On("Reproducer 3", "Left", "5"),
                    "Playback Control/Play File", "5R3LPI"},
         ButtonCase{"PlayFileRight", "Video Spindle", On("Reproducer 3", "Right", "5"),
                    "Playback Control/Play File", "5R3RPI"},
         ButtonCase{"PlayFileInitial", "Video Spindle", kNothing, "Playback Control/Play File", "1R1PL"},
         ButtonCase{"LoopFileLeft", "A/V Spindle", On("Group 13", "Left", "00042"),
                    "Playback Control/Loop File", "00042G13LLI"},
         ButtonCase{"LoopFileNormal", "A/V Spindle", On("All", "Normal", "12"), "Playback Control/Loop File",
                    "12*LP"},
         ButtonCase{"Search", "Digital Spindle", On("Reproducer 16", "Normal", "99999"),
                    "Playback Control/Search", "99999R16SE"},
         ButtonCase{"SearchEmptyAsks", "Digital Spindle", On("Reproducer 1", "Normal", ""),
                    "Playback Control/Search", "", kFilePrompt},
         ButtonCase{"PlayFileSixDigitsAsks", "Digital Spindle", On("Reproducer 1", "Right", "123456"),
                    "Playback Control/Play File", "", kFilePrompt},
         ButtonCase{"SyncPlay", "A/V Spindle HD", On("Reproducer 8", "Normal", "4"),
                    "Playback Control/S-Play File", "4R8SP"},
         ButtonCase{"SyncLoop", "A/V Spindle HD", On("Group 1", "Normal", "4"),
                    "Playback Control/S-Loop File", "4G1SL"},
         ButtonCase{"PlayNextNormal", "Video Spindle", On("Reproducer 2", "Normal", "9"),
                    "Playback Control/Play Next", "9R2PN"},
         ButtonCase{"PlayNextRight", "Video Spindle", On("Reproducer 2", "Right", "9"),
                    "Playback Control/Play Next", "9R2RPN"},
         ButtonCase{"LoopNextLeft", "Video Spindle", On("All", "Left", "9"), "Playback Control/Loop Next",
                    "9*LLN"},
         ButtonCase{"Play", "Video Spindle", On("Group 4"), "Playback Control/Play", "G4PL"},
         ButtonCase{"PlayReadsNoFile", "Video Spindle", On("Group 4", "Normal", ""), "Playback Control/Play",
                    "G4PL"},
         ButtonCase{"Loop", "Video Spindle", On("All"), "Playback Control/Loop", "*LP"},
         ButtonCase{"StopNormal", "Video Spindle", On("Group 2"), "Playback Control/Stop", "G2RJ"},
         ButtonCase{"StopRight", "Video Spindle", On("Group 2", "Right"), "Playback Control/Stop", "G2RRI"},
         ButtonCase{"StopLeft", "Video Spindle", On("All", "Left"), "Playback Control/Stop", "*LRI"},
         ButtonCase{"Still", "Video Spindle", On("Reproducer 5"), "Playback Control/Still", "R5ST"},
         ButtonCase{"Pause", "Video Spindle", On("Reproducer 5"), "Playback Control/Pause", "R5PA"},
         ButtonCase{"GetVersionLeftHasNoSide", "Video Spindle", On("Reproducer 7", "Left"),
                    "Playback Control/Get Version", "R7?V"},
         ButtonCase{"GetStatusNormal", "Video Spindle", On("Reproducer 7"), "Playback Control/Get Status",
                    "R7?P"},
         ButtonCase{"GetStatusLeft", "Video Spindle", On("Reproducer 7", "Left"),
                    "Playback Control/Get Status", "R7L?P"},
         ButtonCase{"GetFileRight", "Video Spindle", On("Reproducer 7", "Right"), "Playback Control/Get File",
                    "R7R?C"},
         ButtonCase{"AudioOnAllLeft", "Video Spindle", On("All", "Left"), "Mute Control/Audio On", "1*LAD"},
         ButtonCase{"AudioOffNormal", "Video Spindle", On("Reproducer 1"), "Mute Control/Audio Off", "0R1AD"},
         ButtonCase{"AudioOffRight", "Video Spindle", On("Group 9", "Right"), "Mute Control/Audio Off",
                    "0G9RAD"},
         ButtonCase{"VideoOffAllLeftHasNoSide", "Video Spindle", On("All", "Left"), "Mute Control/Video Off",
                    "0*VD"},
         ButtonCase{"VideoOn", "Video Spindle", On("Reproducer 2", "Right"), "Mute Control/Video On",
                    "1R2VD"},
         ButtonCase{"OutputFormat576i", "Digital Spindle HD", Picked(kOutputList, "576i", On("Reproducer 2")),
                    "Video Configuration/Output Format Set", "576I25R2VO"},
         ButtonCase{"OutputFormatInitial", "A/V Spindle HD", kNothing,
                    "Video Configuration/Output Format Set", "1080I29R1VO"},
         ButtonCase{"OutputFormat1080p", "A/V Spindle HD", Picked(kOutputList, "1080p(59.97)", On("All")),
                    "Video Configuration/Output Format Set", "1080p59*VO"},
         ButtonCase{"OutputFormatGetHasNoAddress", "A/V Spindle HD", On("Reproducer 4", "Left"),
                    "Video Configuration/Output Format Get", "VO"},
         ButtonCase{"ColorspaceInitial", "Video Spindle", kNothing, "Video Configuration/Colorspace Set",
                    "1R1VC"},
         ButtonCase{"ColorspaceRGsB", "Video Spindle", Picked(kColorspaceList, "RGsB", On("Group 1", "Left")),
                    "Video Configuration/Colorspace Set", "0G1VC"},
         ButtonCase{"ColorspaceGet", "Video Spindle", On("Reproducer 11", "Right"),
                    "Video Configuration/Colorspace Get", "R11VC"}})),
    CaseName);

// Keeps the Controller rows in a separate suite, which lets names such as Pause appear in both
// tables.
class ControllerButtons : public PageCaseTest {};

TEST_P(ControllerButtons, SendTheirMessageWithCr) {
    Run();
}

constexpr char kTime[] = "SMPTE/EBU Control/Current SMPTE Time";

// Keeps a pointer to the text until the step runs, so pass a string literal.
Arrange TimeTyped(const char* text) {
    return [=](QWidget* p) { Type(p, kTime, text); };
}
/// A time holding a character that has no byte: only the time's own Set may be stopped by it.
const Arrange kTimeRefused = [](QWidget* p) {
    // The text is set directly instead of by key events, so the euro sign is in the field whatever
    // the keyboard simulation could produce. Its code, U+20AC, lies above the 8-bit range.
    Described<QLineEdit>(p, kTime)->setText(QStringLiteral("01:00:00.00\u20ac"));
};
// This is a narrow literal that QString reads as UTF-8, so the comparison with the shown prompt
// needs a compiler set to encode such literals as UTF-8.
constexpr char kTimeRefusal[] = "The character '\u20ac' cannot be sent to the product. Please use only 8-bit "
                                "characters (letters, digits and the accented letters of Western European "
                                "languages).";

// These messages carry no address. The time is sent as typed, without a check of its format:
// "soon" gives soonCT. The rows with a refused time press a button other than the time's Set and
// expect its usual message and no prompt, which would fail if the page validated all its fields
// before each send. GetTime types "x" for a similar reason: the query must not include the field.
INSTANTIATE_TEST_SUITE_P(
    ControllerPage, ControllerButtons,
    ::testing::ValuesIn(OnPage(
        kControl, "Controller",
        {ButtonCase{"Enable", "Video Spindle", kNothing, "SMPTE/EBU Control/Enable", "ES"},
         ButtonCase{"Disable", "Video Spindle", kNothing, "SMPTE/EBU Control/Disable", "DS"},
         ButtonCase{"Pause", "A/V Spindle", kNothing, "SMPTE/EBU Control/Pause", "PS"},
         ButtonCase{"Idle", "A/V Spindle", kNothing, "SMPTE/EBU Control/Idle", "IS"},
         ButtonCase{"GetVersion", "Digital Spindle", kNothing, "SMPTE/EBU Control/Get Version", "?S"},
         ButtonCase{"GetStatus", "Digital Spindle", kNothing, "SMPTE/EBU Control/Get Status", "GS"},
         ButtonCase{"SetTimeInitial", "A/V Spindle HD", kNothing, "SMPTE/EBU Control/Current SMPTE Time Set",
                    "01:00:00.00CT"},
         ButtonCase{"SetTimeAsTyped", "A/V Spindle HD", TimeTyped("23:59:59.29"),
                    "SMPTE/EBU Control/Current SMPTE Time Set", "23:59:59.29CT"},
         ButtonCase{"SetTimeUnchecked", "A/V Spindle HD", TimeTyped("soon"),
                    "SMPTE/EBU Control/Current SMPTE Time Set", "soonCT"},
         ButtonCase{"SetTimeRefusedSendsNothing", "A/V Spindle HD", kTimeRefused,
                    "SMPTE/EBU Control/Current SMPTE Time Set", "", kTimeRefusal},
         ButtonCase{"EnableNotBlockedByRefusedTime", "Video Spindle", kTimeRefused,
                    "SMPTE/EBU Control/Enable", "ES"},
         ButtonCase{"DisableNotBlockedByRefusedTime", "Video Spindle", kTimeRefused,
                    "SMPTE/EBU Control/Disable", "DS"},
         ButtonCase{"GetVersionNotBlockedByRefusedTime", "Digital Spindle", kTimeRefused,
                    "SMPTE/EBU Control/Get Version", "?S"},
         ButtonCase{"GetStatusNotBlockedByRefusedTime", "Digital Spindle", kTimeRefused,
                    "SMPTE/EBU Control/Get Status", "GS"},
         ButtonCase{"GetTimeNotBlockedByRefusedTime", "Digital Spindle", kTimeRefused,
                    "SMPTE/EBU Control/Current SMPTE Time Get", "CT"},
         ButtonCase{"VideoFormatNotBlockedByRefusedTime", "Video Spindle",
                    All({kTimeRefused, Picked("A/V Setup/Video Format", "PAL")}),
                    "A/V Setup/Video Format Set", "1VF"},
         ButtonCase{"SampleRateGetNotBlockedByRefusedTime", "Video Spindle", kTimeRefused,
                    "A/V Setup/Sample Rate Get", "SR"},
         ButtonCase{"GetTime", "Digital Spindle HD", TimeTyped("x"),
                    "SMPTE/EBU Control/Current SMPTE Time Get", "CT"},
         ButtonCase{"VideoFormatInitial", "Video Spindle", kNothing, "A/V Setup/Video Format Set", "0VF"},
         ButtonCase{"VideoFormatPal", "Video Spindle", Picked("A/V Setup/Video Format", "PAL"),
                    "A/V Setup/Video Format Set", "1VF"},
         ButtonCase{"VideoFormatGet", "Video Spindle", kNothing, "A/V Setup/Video Format Get", "VF"},
         ButtonCase{"SampleRateInitial", "Video Spindle", kNothing, "A/V Setup/Sample Rate Set", "2SR"},
         ButtonCase{"SampleRate96k", "Video Spindle", Picked("A/V Setup/Sample Rate", "96000Hz"),
                    "A/V Setup/Sample Rate Set", "3SR"},
         ButtonCase{"SampleRate32k", "Video Spindle", Picked("A/V Setup/Sample Rate", "32000Hz"),
                    "A/V Setup/Sample Rate Set", "0SR"},
         ButtonCase{"SampleRateGet", "Video Spindle", kNothing, "A/V Setup/Sample Rate Get", "SR"}})),
    CaseName);

// ---- Protocol gate -------------------------------------------------------------------------------

/// Every button of both pages, by accessible description.
QStringList Buttons(QWidget* page) {
    // findChildren searches nested widgets too, so buttons inside group boxes are included, and
    // disabled ones are not filtered out. Descriptions are returned instead of pointers because
    // Click looks its button up by description.
    QStringList buttons;
    for (QPushButton* button : page->findChildren<QPushButton*>())
        buttons.append(button->accessibleDescription());
    return buttons;
}

// A button that should work with every protocol belongs here. Those left out are expected to stay
// silent when the protocol is not spoken.
const QStringList kUngated{"Video Configuration/Output Format Set", "Video Configuration/Output Format Get"};
// The buttons that read the file number, and so ask for it when it is empty. Plain Play and Loop
// are absent because they send without a file.
const QStringList kFileButtons{"Playback Control/Search",      "Playback Control/Play File",
                               "Playback Control/Loop File",   "Playback Control/S-Play File",
                               "Playback Control/S-Loop File", "Playback Control/Play Next",
                               "Playback Control/Loop Next"};

// A connection, an optional protocol to put in place of the product's own, and whether the gated
// buttons are expected to work with the result.
struct GateCase {
    const char* name;
    ConnectionKind connection;
    int protocol; ///< what the product's entry for the connection is made to be; -1: leave it
    bool speaks;
};
// GoogleTest finds this overload through the argument's type and prints the case name in its
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class ProtocolGate : public SpindlePageTest, public ::testing::WithParamInterface<GateCase> {};

// Every enabled button is pressed, with a file field that would be refused: a gated button must
// neither send nor ask, while the two output-format buttons send whatever the protocol.
TEST_P(ProtocolGate, GatedButtonsSendNothingAndAskNothingWithAnotherProtocol) {
    const GateCase& c = GetParam();
    ProductInfo product(16); // the HD model, so the output-format buttons are enabled too
    // This may be null when the product has no entry for the connection. That is itself a case to
    // test, so it is rejected only when the entry is to be changed.
    const ProtocolInfo* inUse = product.DefaultProtocol(c.connection);
    // The changed protocol is a copy, so the product's own entry stays as it was. It is declared
    // outside the page loop because the target points to it during every press.
    std::optional<ProtocolInfo> madeTo;
    if (c.protocol >= 0) {
        ASSERT_NE(inUse, nullptr);
        madeTo = *inUse;
        madeTo->protocol = c.protocol;
        inUse = &*madeTo;
    }
    for (const auto& [make, caption] : {std::pair{kRepro, "Reproducer"}, std::pair{kControl, "Controller"}}) {
        CProductPage& p = Show(make, caption, &product);
        // Must follow Show, which has just put the product's own protocol on the target and would
        // undo an earlier setting.
        target.protocol = inUse;
        // Compares the text, since comparing two char pointers would compare addresses. Only this
        // page has a file field to empty.
        const bool reproducer = QByteArray(caption) == "Reproducer";
        if (reproducer)
            Type(&p, kFile, "");
        // Counted, so that a page with its buttons disabled cannot pass by pressing none.
        int pressed = 0;
        const QStringList buttons = Buttons(&p);
        for (const QString& button : buttons) {
            if (!Described<QPushButton>(&p, button)->isEnabled())
                continue;
            ++pressed;
            // Clears the record before each press, so the counts below belong to one button alone.
            target.Clear();
            Click(&p, button);
            // With a spoken protocol and the empty file, Search counts as sending and as asking,
            // so 0 messages and 1 prompt are expected. With another protocol both counts are 0.
            // Output Format Set expects 1 message and no prompt in either case.
            const bool sends = c.speaks || kUngated.contains(button);
            const bool asksForAFile = c.speaks && kFileButtons.contains(button);
            EXPECT_EQ(target.sent.size(), sends && !asksForAFile ? 1 : 0) << button.toStdString();
            EXPECT_EQ(target.prompter.Texts().size(), asksForAFile ? 1 : 0) << button.toStdString();
        }
        // This holds because a new page stands on Reproducer 1 in Normal mode, the state in which
        // the queries and the Normal-only commands are enabled.
        EXPECT_EQ(pressed, buttons.size()) << caption << ": the HD model enables every button";
    }
}

// The value -1 keeps what the product has for the connection, which for Usb is meant to be
// nothing. The other rows put a given protocol on a connection, so the outcome is shown to depend
// on the protocol and not on the kind of connection.
INSTANTIATE_TEST_SUITE_P(SpindlePages, ProtocolGate,
                         ::testing::Values(GateCase{"SerialPioneer", Serial, -1, true},
                                           GateCase{"EthernetVeskNet", Ethernet, ProtocolPioneerVeskNet,
                                                    true},
                                           GateCase{"UsbHasNoEntry", Usb, -1, false},
                                           GateCase{"EthernetCustom", Ethernet, ProtocolCustom, false},
                                           GateCase{"SerialPortico8Bit", Serial, ProtocolPortico8Bit, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The protocol has to be read at each press. If the page kept the one it found on opening, the
// press over Usb would be sent too and the record would hold three messages instead of two.
TEST_F(SpindlePageTest, AProtocolChangeWhileThePageIsOpenTakesEffectAtTheNextPress) {
    ProductInfo product(14);
    CProductPage& p = Show(kRepro, "Reproducer", &product);
    Click(&p, "Playback Control/Stop");
    target.UseProtocolOf(&product, Usb);
    Click(&p, "Playback Control/Stop");
    target.UseProtocolOf(&product, Ethernet);
    Click(&p, "Playback Control/Stop");
    EXPECT_EQ(target.sent, QList<Sent>({{"R1RJ", true, {}}, {"R1RJ", true, {}}}));
}

// ---- Enabling, lists and opening -----------------------------------------------------------------

bool Enabled(QWidget* p, const char* button) {
    // A button that is not found counts as disabled, so a mistyped description gives false here
    // and not a crash.
    auto* widget = Described<QPushButton>(p, button);
    return widget && widget->isEnabled();
}

// A query is answered by one reproducer, so these depend on the address and not on the mode.
const char* const kQueries[] = {"Playback Control/Get Version", "Playback Control/Get Status",
                                "Playback Control/Get File", "Video Configuration/Colorspace Get"};
// These commands have no form for one side, so they depend on the mode and not on the address.
const char* const kNormalOnly[] = {"Playback Control/Search",      "Playback Control/S-Play File",
                                   "Playback Control/S-Loop File", "Playback Control/Play",
                                   "Playback Control/Loop",        "Playback Control/Still",
                                   "Playback Control/Pause"};
const char* const kAlwaysEnabled[] = {
    "Playback Control/Play File",        "Playback Control/Loop File", "Playback Control/Play Next",
    "Playback Control/Loop Next",        "Playback Control/Stop",      "Mute Control/Audio On",
    "Video Configuration/Colorspace Set"};

TEST_F(SpindlePageTest, QueriesNeedOneReproducerAndSomeCommandsTheNormalMode) {
    CProductPage& p = Show(kRepro, "Reproducer", ProductNamed("Video Spindle"));
    // The two flags are passed separately because the two rules are independent. The steps below
    // change the address or the mode, one at a time, so a button tied to the wrong rule fails in
    // at least one of them.
    const auto expect = [&](bool queries, bool normal, const char* when) {
        for (const char* button : kQueries)
            EXPECT_EQ(Enabled(&p, button), queries) << button << " " << when;
        for (const char* button : kNormalOnly)
            EXPECT_EQ(Enabled(&p, button), normal) << button << " " << when;
        for (const char* button : kAlwaysEnabled)
            EXPECT_TRUE(Enabled(&p, button)) << button << " " << when;
    };
    expect(true, true, "on opening");
    Choose(&p, kAddress, "Group 1");
    expect(false, true, "on Group 1");
    ClickMode(&p, "Left");
    expect(false, false, "on Group 1, Left");
    Choose(&p, kAddress, "Reproducer 1");
    expect(true, false, "on Reproducer 1, Left");
    ClickMode(&p, "Right");
    expect(true, false, "on Reproducer 1, Right");
    Choose(&p, kAddress, "All");
    expect(false, false, "on All, Right");
    ClickMode(&p, "Normal");
    expect(false, true, "on All, Normal");
    // Changing the address or the mode is only a choice on the page. Nothing may reach the player
    // until a button is pressed.
    EXPECT_TRUE(target.sent.isEmpty());
}

TEST_F(SpindlePageTest, PlaybackModeButtonsAreExclusiveAndSendNothing) {
    CProductPage& p = Show(kRepro, "Reproducer", ProductNamed("A/V Spindle"));
    // Returns every checked mode instead of the first, so two modes checked at once would show up
    // as a longer list.
    const auto checked = [&] {
        QStringList on;
        for (const char* mode : {"Normal", "Left", "Right"})
            if (Described<QRadioButton>(&p, QString("Playback Mode/") + mode)->isChecked())
                on << mode;
        return on;
    };
    EXPECT_EQ(checked(), QStringList({"Normal"}));
    ClickMode(&p, "Right");
    EXPECT_EQ(checked(), QStringList({"Right"}));
    // A second click on the checked mode must leave it checked, because a page without a mode
    // could not choose between the plain and sided commands.
    ClickMode(&p, "Right");
    EXPECT_EQ(checked(), QStringList({"Right"}));
    ClickMode(&p, "Left");
    EXPECT_EQ(checked(), QStringList({"Left"}));
    EXPECT_TRUE(p.findChild<QGroupBox*>("playbackModeGroup")->isVisible());
    EXPECT_TRUE(target.sent.isEmpty());
}

// What one model is expected to show. The number of formats is the length of the list, which is
// filled even where outputFormats is false and the list is disabled.
struct ProductListsCase {
    const char* product;
    int reproducers;
    bool outputFormats;
    int formats;
};

class ReproducerLists : public SpindlePageTest, public ::testing::WithParamInterface<ProductListsCase> {};

TEST_P(ReproducerLists, FollowTheProduct) {
    const ProductListsCase& c = GetParam();
    CProductPage& p = Show(kRepro, "Reproducer", ProductNamed(c.product));
    auto* address = Described<QComboBox>(&p, kAddress);
    // The number of groups is 13 for each of these models, and only the reproducers differ: 16
    // gives 30 entries and 8 gives 22.
    EXPECT_EQ(Entries(address), Spindle::AddressList(c.reproducers, 13));
    EXPECT_EQ(address->currentText(), "Reproducer 1");
    EXPECT_FALSE(address->isEditable());
    auto* output = Described<QComboBox>(&p, kOutputList);
    EXPECT_EQ(output->count(), c.formats);
    EXPECT_EQ(output->currentText(), "1080i");
    EXPECT_EQ(output->isEnabled(), c.outputFormats);
    EXPECT_EQ(Enabled(&p, "Video Configuration/Output Format Set"), c.outputFormats);
    EXPECT_EQ(Enabled(&p, "Video Configuration/Output Format Get"), c.outputFormats);
    // Choosing a group leaves the output format as the product has it.
    Choose(&p, kAddress, "Group 2");
    // Repeated after choosing a group because that choice does disable the queries. The output
    // format buttons must follow the product alone.
    EXPECT_EQ(Enabled(&p, "Video Configuration/Output Format Set"), c.outputFormats);
    auto* colorspace = Described<QComboBox>(&p, kColorspaceList);
    // YPbPr comes first and is therefore the opening choice, which is why an untouched page sends
    // 1R1VC.
    EXPECT_EQ(Entries(colorspace), QStringList({"YPbPr", "RGsB"}));
    EXPECT_EQ(Described<QLineEdit>(&p, kFile)->text(), "1");
    EXPECT_TRUE(target.sent.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SpindlePages, ReproducerLists,
                         ::testing::Values(ProductListsCase{"Video Spindle", 16, false, 8},
                                           ProductListsCase{"A/V Spindle", 16, false, 8},
                                           ProductListsCase{"A/V Spindle HD", 8, true, 9},
                                           ProductListsCase{"Digital Spindle", 16, false, 8},
                                           ProductListsCase{"Digital Spindle HD", 8, true, 8}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "A/V Spindle HD" becomes AVSpindleHD. The cast to uchar
                             // matters because isalnum is undefined for negative char values.
                             std::string name = info.param.product;
                             std::erase_if(name, [](char ch) { return !std::isalnum(uchar(ch)); });
                             return name;
                         });

TEST_F(SpindlePageTest, FileNumberTakesDigitsOnly) {
    CProductPage& p = Show(kRepro, "Reproducer", ProductNamed("Video Spindle"));
    // The rejected characters are dropped one by one and do not spoil the rest: of "1a2-b3", the
    // digits 1, 2 and 3 remain, and Search sends 123R1SE.
    Type(&p, kFile, "1a2-b3");
    EXPECT_EQ(Described<QLineEdit>(&p, kFile)->text(), "123");
    Click(&p, "Playback Control/Search");
    EXPECT_EQ(target.sent, QList<Sent>({{"123R1SE", true, {}}}));
}

TEST_F(SpindlePageTest, ReproducerReopensInNormalModeOnTheFirstEntriesButKeepsTheFile) {
    // Opens on the model with 8 reproducers and 9 formats, so the later change to one with 16 and
    // 8 also shows that both lists are filled again for the new product.
    CProductPage& p = Show(kRepro, "Reproducer", ProductNamed("A/V Spindle HD"));
    Type(&p, kFile, "77");
    Choose(&p, kAddress, "Group 5");
    Choose(&p, kOutputList, "576p");
    Choose(&p, kColorspaceList, "RGsB");
    ClickMode(&p, "Left");
    ASSERT_TRUE(p.ReadBack());
    // Another product and back: the sheet removes the page and adds it anew.
    p.Removed();
    // The new product is set between Removed and Activate, so that Activate fills the lists for
    // it.
    p.SetProduct(ProductNamed("Video Spindle"));
    p.Activate();
    EXPECT_EQ(Entries(Described<QComboBox>(&p, kAddress)), Spindle::AddressList(16, 13));
    EXPECT_EQ(Described<QComboBox>(&p, kOutputList)->count(), 8);
    Click(&p, "Playback Control/Play File");
    Click(&p, "Video Configuration/Colorspace Set");
    EXPECT_TRUE(Enabled(&p, "Playback Control/Search"));
    // The first message shows all three rules at once: 77 is the kept file, R1 the reset address,
    // and PL without a side letter the reset mode. The second shows that the colorspace went back
    // from RGsB, code 0, to YPbPr, code 1.
    EXPECT_EQ(target.sent, QList<Sent>({{"77R1PL", true, {}}, {"1R1VC", true, {}}}));
}

TEST_F(SpindlePageTest, ReproducerKeepsItsChoicesWhileItStaysOnTheSheet) {
    CProductPage& p = Show(kRepro, "Reproducer", ProductNamed("Video Spindle"));
    Choose(&p, kAddress, "Group 5");
    ClickMode(&p, "Right");
    ASSERT_TRUE(p.ReadBack());
    // Without a call to Removed, Activate must not reset anything. Stop then gives G5RRI, from the
    // kept group and the kept Right mode.
    p.Activate(); // another tab and back
    Click(&p, "Playback Control/Stop");
    EXPECT_EQ(target.sent, QList<Sent>({{"G5RRI", true, {}}}));
}

TEST_F(SpindlePageTest, ControllerOpensWithItsInitialTimeAndSettingsEachTime) {
    CProductPage& p = Show(kControl, "Controller", ProductNamed("Video Spindle"));
    // Run once on opening and once after reopening, so both states are held to the same
    // expectations.
    const auto expectInitial = [&] {
        EXPECT_EQ(Described<QLineEdit>(&p, kTime)->text(), "01:00:00.00");
        auto* format = Described<QComboBox>(&p, "A/V Setup/Video Format");
        EXPECT_EQ(Entries(format), QStringList({"NTSC", "PAL"}));
        EXPECT_EQ(format->currentText(), "NTSC");
        auto* rate = Described<QComboBox>(&p, "A/V Setup/Sample Rate");
        EXPECT_EQ(Entries(rate), QStringList({"32000Hz", "44100Hz", "48000Hz", "96000Hz"}));
        EXPECT_EQ(rate->currentText(), "48000Hz");
    };
    expectInitial();
    Type(&p, kTime, "02:00:00.00");
    Choose(&p, "A/V Setup/Video Format", "PAL");
    Choose(&p, "A/V Setup/Sample Rate", "32000Hz");
    ASSERT_TRUE(p.ReadBack());
    // Removed before Activate is what makes this a reopening. Unlike the file number on the other
    // page, the typed time does not survive it.
    p.Removed();
    p.Activate();
    expectInitial();
    // Pressing Set proves that the reset reaches the message and not just the field: 01:00:00.00
    // goes out, not the 02:00:00.00 typed earlier.
    Click(&p, "SMPTE/EBU Control/Current SMPTE Time Set");
    EXPECT_EQ(target.sent, QList<Sent>({{"01:00:00.00CT", true, {}}}));
}

// ---- Accessibility -------------------------------------------------------------------------------

struct ShownPage {
    const char* name;
    Page make;
    const char* caption;
};

class EverySpindlePage : public SpindlePageTest, public ::testing::WithParamInterface<ShownPage> {};

// The tests find controls by description, so a missing or repeated one would leave it unclear
// which control is meant.
TEST_P(EverySpindlePage, NamesAndDescribesEveryControlOnce) {
    ExpectEveryControlDescribedOnce(
        &Show(GetParam().make, GetParam().caption, ProductNamed("A/V Spindle HD")));
}

INSTANTIATE_TEST_SUITE_P(SpindlePages, EverySpindlePage,
                         ::testing::Values(ShownPage{"Reproducer", kRepro, "Reproducer"},
                                           ShownPage{"Controller", kControl, "Controller"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- In the sheet --------------------------------------------------------------------------------

TEST(SpindleSheet, EachModelShowsItsSevenTabsWithReproducerBeforeController) {
    // The target is declared before the sheet, which is built on it, and therefore outlives it.
    RecordingCommandTarget target;
    CProductPropertySheet sheet(target);
    sheet.show();
    for (const char* name :
         {"Video Spindle", "A/V Spindle", "A/V Spindle HD", "Digital Spindle", "Digital Spindle HD"}) {
        // The same sheet is reused for all the models, so the tabs must also come out right after
        // a change of product, not just on a new sheet.
        sheet.SetProduct(ProductNamed(name));
        target.UseProtocolOf(ProductNamed(name));
        EXPECT_EQ(TabCaptions(sheet),
                  QStringList({"General", "Notes", "Reproducer", "Controller", "SMPTE", "Network", "Custom"}))
            << name;
        // The class name comes from the meta-object, so it is the page's own only if the class has
        // Q_OBJECT. Without that macro the name of a base class would be reported.
        EXPECT_STREQ(sheet.widget(2)->metaObject()->className(), "CSpindleReproTabDlg");
        EXPECT_STREQ(sheet.widget(3)->metaObject()->className(), "CSpindleControlTabDlg");
    }
    // Through the sheet the page gets its caption and the product: the address list is found by it.
    sheet.setCurrentIndex(2);
    // The loop ended on "Digital Spindle HD", which has 8 reproducers, so this is the last single
    // entry in its list. Being a single reproducer, it leaves Get Version enabled.
    Choose(sheet.CurrentPage(), kAddress, "Reproducer 8");
    Click(sheet.CurrentPage(), "Playback Control/Get Version");
    EXPECT_EQ(target.sent, QList<Sent>({{"R8?V", true, {}}}));
}

} // namespace
