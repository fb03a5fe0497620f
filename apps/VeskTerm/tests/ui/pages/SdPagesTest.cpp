/*
 * Checks what the Pavane, MP3 and Sarabande control pages send when their buttons and sliders are
 * used, and the functions that build those messages. The table tests turn a row into a PageCase: a
 * page, a product, steps to prepare it, one action, and the expected messages and prompts. Run or
 * RunPageCase plays that case against a recording target. The single tests show a page through the
 * fixture, drive it by hand and read target.sent, so the order of their actions matters. The last
 * test calls the message builders directly, without a page.
 */
#include "support/PageCase.h"
#include "support/PageTestSupport.h"

#include "pages/video/MP3TabDlg.h"
#include "pages/video/PavaneTabDlg.h"
#include "pages/video/SarabandeTabDlg.h"
#include "sheet/ReleaseSlider.h"
#include "wire/video/SingleChannelCommand.h"

#include <QLabel>
#include <QStyle>

#include <functional>

namespace {

// In this file kPavane goes with the product name "Pavane", kMP3 with "MP3" and kSarabande with
// "Sarabande". A new row has to keep maker and product matched, since PageCase takes them as two
// separate arguments.
const Page kPavane = Make<CPavaneTabDlg>();
const Page kMP3 = Make<CMP3TabDlg>();
const Page kSarabande = Make<CSarabandeTabDlg>();

// Fixture for the tests that need the page or the target after the action. The button tables build
// on PageCaseTest instead, so a change here doesn't reach them.
class SdPageTest : public ShownPageTest {
protected:
    SdPageTest() : ShownPageTest({700, 500}) {}
};

/// A fixed button, pressed with a file field that would not pass validation: it may not read it.
PageCase FixedButton(const char* name, const Page& make, const char* product, const char* button,
                     const char* sent) {
    // Goes into the list of steps that come before the press, so the text is already in the field
    // when the button acts. If the button read the field, the message or the prompts could change.
    const Step badField = Doing([](QWidget* p) {
        // findChild returns the first line edit it meets, or null if the page has none; in that
        // case the step leaves the page alone.
        if (auto* edit = p->findChild<QLineEdit*>())
            edit->setText("not a number");
    });
    // The expected prompts, which FieldRow fills in, are left at their default. WithCr marks the
    // one message as ending in a carriage return, so the rows list the text without it.
    return {name, make, product, {badField}, Pressing(button), WithCr({sent})};
}

// A suite class of its own, because gtest ties parameter rows to a class: rows given to
// FixedButtons run only with the test declared on FixedButtons.
class FixedButtons : public PageCaseTest {};

TEST_P(FixedButtons, SendTheirMessageWithCrAndReadNoField) {
    Run();
}

// The lambda at the end makes the row's name part of the test name. Names must therefore be unique
// in this list and made of letters, digits or underscores, or gtest stops at registration. Off and
// on pairs differ in the leading digit, as in 0AD and 1AD. Buttons that send the file field, such
// as Search, have their rows in FieldButtons.
INSTANTIATE_TEST_SUITE_P(
    SdPages, FixedButtons,
    ::testing::Values(
        FixedButton("PavanePlay", kPavane, "Pavane", "Play Control/Play", "PL"),
        FixedButton("PavaneLoop", kPavane, "Pavane", "Play Control/Loop", "LP"),
        FixedButton("PavaneStop", kPavane, "Pavane", "Play Control/Stop", "RJ"),
        FixedButton("PavanePause", kPavane, "Pavane", "Play Control/Pause", "PA"),
        FixedButton("PavaneStill", kPavane, "Pavane", "Play Control/Still", "ST"),
        FixedButton("PavaneStatus", kPavane, "Pavane", "Pavane Queries/Status", "?P"),
        FixedButton("PavaneChapter", kPavane, "Pavane", "Pavane Queries/Chapter", "?C"),
        FixedButton("PavaneAudioOff", kPavane, "Pavane", "General Controls/Audio Off", "0AD"),
        FixedButton("PavaneAudioOn", kPavane, "Pavane", "General Controls/Audio On", "1AD"),
        FixedButton("PavaneVideoOff", kPavane, "Pavane", "General Controls/Video Off", "0VD"),
        FixedButton("PavaneVideoOn", kPavane, "Pavane", "General Controls/Video On", "1VD"),
        FixedButton("MP3Play", kMP3, "MP3", "Play Control/Play", "PL"),
        FixedButton("MP3Loop", kMP3, "MP3", "Play Control/Loop", "LP"),
        FixedButton("MP3Stop", kMP3, "MP3", "Play Control/Stop", "RJ"),
        FixedButton("MP3Pause", kMP3, "MP3", "Play Control/Pause", "PA"),
        FixedButton("MP3Internal", kMP3, "MP3", "Drive Control/Current Media Drive Internal", "0SL"),
        FixedButton("MP3External", kMP3, "MP3", "Drive Control/Current Media Drive External", "1SL"),
        FixedButton("MP3FormatDriveAtOnce", kMP3, "MP3", "Drive Control/Format Drive", "FO"),
        FixedButton("MP3StorageSpace", kMP3, "MP3", "Drive Control/Storage Space", "?R"),
        FixedButton("MP3AudioOff", kMP3, "MP3", "Audio Control/Off", "0AD"),
        FixedButton("MP3AudioOn", kMP3, "MP3", "Audio Control/On", "1AD"),
        FixedButton("SarabandeStop", kSarabande, "Sarabande", "Playback Control/Stop", "RJ"),
        FixedButton("SarabandePlay", kSarabande, "Sarabande", "Playback Control/Play", "PL"),
        FixedButton("SarabandeLoop", kSarabande, "Sarabande", "Playback Control/Loop", "LP"),
        FixedButton("SarabandeStill", kSarabande, "Sarabande", "Playback Control/Still", "ST"),
        FixedButton("SarabandePause", kSarabande, "Sarabande", "Playback Control/Pause", "PA"),
        FixedButton("SarabandeGetStatus", kSarabande, "Sarabande", "Playback Control/Get Status", "?P"),
        FixedButton("SarabandeGetFileName", kSarabande, "Sarabande", "Playback Control/Get File Name", "?C"),
        FixedButton("SarabandeListFiles", kSarabande, "Sarabande", "Playback Control/List Files", "?D"),
        FixedButton("SarabandeVideoOff", kSarabande, "Sarabande", "Video Controls/Video Off", "0VD"),
        FixedButton("SarabandeVideoOn", kSarabande, "Sarabande", "Video Controls/Video On", "1VD"),
        FixedButton("SarabandeRgb", kSarabande, "Sarabande", "Video Controls/Colorspace RGB", "0VC"),
        FixedButton("SarabandeYuv", kSarabande, "Sarabande", "Video Controls/Colorspace YUV", "1VC"),
        FixedButton("SarabandeSyncGreenOff", kSarabande, "Sarabande", "Video Controls/Sync Green Off", "0SG"),
        FixedButton("SarabandeSyncGreenOn", kSarabande, "Sarabande", "Video Controls/Sync Green On", "1SG"),
        FixedButton("SarabandeAudioOff", kSarabande, "Sarabande", "Audio Control/Audio Off", "0AD"),
        FixedButton("SarabandeAudioOn", kSarabande, "Sarabande", "Audio Control/Audio On", "1AD")),
    [](const auto& info) { return std::string(info.param.name); });

/// A field typed, a button pressed: the one message sent (empty: nothing) or the one box shown.
PageCase FieldRow(const char* name, const Page& make, const char* product, const char* field,
                  const char* typed, const char* button, const char* sent, const char* prompt) {
    // The first character of sent and prompt is read to tell "" from a real text, so neither may
    // be null. Typing 18 with sent "18SE" expects one message and no box; typing 100000 with sent
    // "" and kRange expects no message and one box.
    return {name,
            make,
            product,
            {{Step::Type, field, typed}},
            Pressing(button),
            *sent ? WithCr({sent}) : QList<Sent>(),
            *prompt ? QStringList({prompt}) : QStringList()};
}

// Separate from FixedButtons so that these rows get a test name that speaks of reading the field;
// the work is the same inherited Run.
class FieldButtons : public PageCaseTest {};

TEST_P(FieldButtons, ReadTheFieldThenSendOrRefuse) {
    Run();
}

// The hint in brackets belongs to the description, so this can't share a constant with kMP3File
// even though both start with "File #".
constexpr char kPavaneFile[] = "Play Control/File # (ie: type 18 for vid00018.mpg)";
constexpr char kMP3File[] = "Play Control/File #";
constexpr char kSarabandeFile[] = "Playback Control/File Name or Number";
// Expected when the text is an integer outside the limits, such as -1 or 100000.
constexpr char kRange[] = "Please enter an integer between 0 and 99999.";
// Expected when the text isn't an integer at all: "intro", "1.5" or an empty field.
constexpr char kInteger[] = "Please enter an integer.";
// The Sarabande field also takes names, so it has one prompt for both refusals tested here, the
// empty field and the six-digit number.
constexpr char kFilePrompt[] = "Enter file name or number(0-99999)";

INSTANTIATE_TEST_SUITE_P(
    SdPages, FieldButtons,
    ::testing::Values(
        FieldRow("PavaneSearch18", kPavane, "Pavane", kPavaneFile, "18", "Play Control/Search", "18SE", ""),
        FieldRow("PavaneSearch0", kPavane, "Pavane", kPavaneFile, "0", "Play Control/Search", "0SE", ""),
        FieldRow("PavaneSearchMax", kPavane, "Pavane", kPavaneFile, "99999", "Play Control/Search", "99999SE",
                 ""),
        FieldRow("PavaneSearchTooBig", kPavane, "Pavane", kPavaneFile, "100000", "Play Control/Search", "",
                 kRange),
        FieldRow("PavaneSearchNegative", kPavane, "Pavane", kPavaneFile, "-1", "Play Control/Search", "",
                 kRange),
        FieldRow("PavaneSearchLeadingZeros", kPavane, "Pavane", kPavaneFile, "0042", "Play Control/Search",
                 "42SE", ""),
        FieldRow("PavaneSearchText", kPavane, "Pavane", kPavaneFile, "intro", "Play Control/Search", "",
                 kInteger),
        FieldRow("PavanePlayNext", kPavane, "Pavane", kPavaneFile, "7", "Play Control/Play Next", "7PN", ""),
        FieldRow("PavaneLoopNext", kPavane, "Pavane", kPavaneFile, "7", "Play Control/Loop Next", "7LN", ""),
        FieldRow("PavaneLoopNextRefused", kPavane, "Pavane", kPavaneFile, "", "Play Control/Loop Next", "",
                 kInteger),
        FieldRow("MP3Search", kMP3, "MP3", kMP3File, "18", "Play Control/Search", "18SE", ""),
        FieldRow("MP3SearchTooBig", kMP3, "MP3", kMP3File, "100000", "Play Control/Search", "", kRange),
        FieldRow("MP3SearchText", kMP3, "MP3", kMP3File, "1.5", "Play Control/Search", "", kInteger),
        // A file number that is no integer stops only the buttons that send it.
        FieldRow("PavanePlayNotStoppedByBadFile", kPavane, "Pavane", kPavaneFile, "x", "Play Control/Play",
                 "PL", ""),
        FieldRow("PavaneStatusNotStoppedByBadFile", kPavane, "Pavane", kPavaneFile, "100000",
                 "Pavane Queries/Status", "?P", ""),
        FieldRow("PavanePlayNextStoppedByBadFile", kPavane, "Pavane", kPavaneFile, "x",
                 "Play Control/Play Next", "", kInteger),
        FieldRow("MP3StorageNotStoppedByBadFile", kMP3, "MP3", kMP3File, "x", "Drive Control/Storage Space",
                 "?R", ""),
        FieldRow("MP3AudioNotStoppedByBadFile", kMP3, "MP3", kMP3File, "1.5", "Audio Control/On", "1AD", ""),
        FieldRow("SarabandePlayFileNumber", kSarabande, "Sarabande", kSarabandeFile, "7",
                 "Playback Control/Play File", "7PL", ""),
        FieldRow("SarabandePlayFileName", kSarabande, "Sarabande", kSarabandeFile, "intro",
                 "Playback Control/Play File", "\"intro\"PL", ""),
        FieldRow("SarabandeEmpty", kSarabande, "Sarabande", kSarabandeFile, "", "Playback Control/Play File",
                 "", kFilePrompt),
        FieldRow("SarabandeSixDigits", kSarabande, "Sarabande", kSarabandeFile, "123456",
                 "Playback Control/Play File", "", kFilePrompt),
        FieldRow("SarabandeSearchKeepsZeros", kSarabande, "Sarabande", kSarabandeFile, "00042",
                 "Playback Control/Search", "00042SE", ""),
        FieldRow("SarabandeLoopFile", kSarabande, "Sarabande", kSarabandeFile, "12",
                 "Playback Control/Loop File", "12LP", ""),
        FieldRow("SarabandePlayNext", kSarabande, "Sarabande", kSarabandeFile, "a b.mpg",
                 "Playback Control/Play Next", "\"a b.mpg\"PN", ""),
        FieldRow("SarabandeLoopNext", kSarabande, "Sarabande", kSarabandeFile, "3",
                 "Playback Control/Loop Next", "3LN", "")),
    [](const auto& info) { return std::string(info.param.name); });

// One slider position with the label text and the message it must lead to. Position and label are
// kept apart because the video sliders count from the top: position 25 shows 75.
struct SliderCase {
    const char* name;
    const char* slider;
    // The value given to setValue, in the slider's own range, not the value that is shown or sent.
    int position;
    const char* label;
    // Without the carriage return, which WithCr accounts for.
    QByteArray sent;
};

// Built on SdPageTest with a parameter, not on PageCaseTest, because the test still looks at the
// slider and its label once the case has run.
class Sliders : public SdPageTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(Sliders, ActOnReleaseWithTheirValueInTheLabel) {
    const SliderCase& c = GetParam();
    // Moved to the position, then pressed and released on its handle without moving it.
    const Step release = Doing([&c](QWidget* p) {
        // Looked up inside the step, which is handed the page as p when the case runs. Capturing c
        // by reference is fine because the step runs within this test, while the parameter is
        // alive.
        CReleaseSlider* slider = Described<CReleaseSlider>(p, c.slider);
        // ASSERT_NE returns from the lambda, so a missing slider is reported here and not
        // dereferenced below.
        ASSERT_NE(slider, nullptr);
        // Setting the value in code must not send anything by itself: the case expects exactly one
        // message, and the release accounts for it.
        slider->setValue(c.position);
        PressAndReleaseHandle(slider);
    });
    // No preparing steps are given; moving and releasing both happen in the action. RunPageCase
    // leaves the page in the fixture's page member, which the next two checks use.
    RunPageCase({c.name, kSarabande, "Sarabande", {}, release, WithCr({c.sent})}, target, page);
    // The press lands on the handle, so it must not shift the slider from where setValue put it.
    EXPECT_EQ(Described<CReleaseSlider>(page.get(), c.slider)->value(), c.position);
    // The value label is found under the slider's description with " Value" added, for example
    // "Audio Control/Volume Value".
    EXPECT_EQ(Described<QLabel>(page.get(), QString(c.slider) + " Value")->text(), c.label);
}

// The video sliders send 100 minus the position: 0 gives 100BN and 25 gives 75CO. Volume sends the
// position itself with a percent sign, so 37 gives 37%AD. The two ends are tested as well as
// values between them, which would show a reversed or shifted scale.
INSTANTIATE_TEST_SUITE_P(
    SarabandePage, Sliders,
    ::testing::Values(SliderCase{"BrightnessTop", "Video Controls/B", 0, "100", "100BN"},
                      SliderCase{"BrightnessBottom", "Video Controls/B", 100, "0", "0BN"},
                      SliderCase{"ContrastQuarter", "Video Controls/C", 25, "75", "75CO"},
                      SliderCase{"SaturationMiddle", "Video Controls/S", 50, "50", "50SA"},
                      SliderCase{"VolumeRight", "Audio Control/Volume", 100, "100", "100%AD"},
                      SliderCase{"VolumeLeft", "Audio Control/Volume", 0, "0", "0%AD"},
                      SliderCase{"VolumeSome", "Audio Control/Volume", 37, "37", "37%AD"}),
    [](const auto& info) { return std::string(info.param.name); });

// Filling in the first values moves sliders and sets texts, and none of that may reach the
// product. The middle value 50 reads the same from the top and from the bottom, so here label and
// position agree.
TEST_F(SdPageTest, SarabandeFirstDisplayShowsTheInitialValuesAndSendsNothing) {
    CProductPage& p = Show(kSarabande, "Sarabande");
    for (const char* label : {"Video Controls/B Value", "Video Controls/C Value", "Video Controls/S Value"})
        EXPECT_EQ(Described<QLabel>(&p, label)->text(), "50") << label;
    EXPECT_EQ(Described<QLabel>(&p, "Audio Control/Volume Value")->text(), "100");
    EXPECT_EQ(Described<CReleaseSlider>(&p, "Audio Control/Volume")->value(), 100);
    EXPECT_EQ(Described<QLineEdit>(&p, kSarabandeFile)->text(), "1");
    EXPECT_TRUE(target.sent.isEmpty());
}

// The message hangs on the release, not on a change of value, so a user can repeat a setting.
// Position 30 gives 100 - 30 = 70, sent twice.
TEST_F(SdPageTest, SarabandeSliderReleasedWithoutMovingSendsTheSameValueAgain) {
    CProductPage& p = Show(kSarabande, "Sarabande");
    CReleaseSlider* brightness = Described<CReleaseSlider>(&p, "Video Controls/B");
    brightness->setValue(30);
    PressAndReleaseHandle(brightness);
    PressAndReleaseHandle(brightness);
    // The second member of Sent is true for a message that ends in a carriage return.
    EXPECT_EQ(target.sent, QList<Sent>({{"70BN", true, {}}, {"70BN", true, {}}}));
}

TEST_F(SdPageTest, SarabandeSliderMovedWithTheKeyboardSendsNothing) {
    CProductPage& p = Show(kSarabande, "Sarabande");
    CReleaseSlider* contrast = Described<CReleaseSlider>(&p, "Video Controls/C");
    contrast->setFocus();
    // Up and Page Down move in opposite directions by different amounts, so they don't cancel out.
    QTest::keyClick(contrast, Qt::Key_Up);
    QTest::keyClick(contrast, Qt::Key_PageDown);
    // Proves that the keys did move the slider; otherwise an empty list of messages would show
    // nothing.
    EXPECT_NE(contrast->value(), 50);
    EXPECT_TRUE(target.sent.isEmpty());
}

TEST_F(SdPageTest, SarabandeFormatAsksFirstAndSendsOnlyOnOk) {
    CProductPage& p = Show(kSarabande, "Sarabande");
    // The answers are used up in order: the first click is cancelled, the second is confirmed.
    target.prompter.Script({Prompter::Answer::Cancel, Prompter::Answer::Ok});
    Click(&p, "Media/Format");
    EXPECT_TRUE(target.sent.isEmpty());
    Click(&p, "Media/Format");
    EXPECT_EQ(target.sent, QList<Sent>({{"FO", true, {}}}));
    // An ASSERT, because the lines below index into the list. Two prompts also show that the
    // second click asks again.
    ASSERT_EQ(target.prompter.Prompts().size(), 2);
    EXPECT_EQ(target.prompter.Prompts()[0].text, "Are you sure?");
    EXPECT_EQ(target.prompter.Prompts()[0].buttons, Prompter::Buttons::OkCancel);
}

// ReadBack stores the field only if it is valid, and Activate writes the stored value back to the
// field. So 18 is stored, abc is refused, and 18 returns when the page is activated again.
TEST_F(SdPageTest, PavaneFieldSurvivesAnotherActivationAndAnInvalidEntryKeepsTheOldValue) {
    CProductPage& p = Show(kPavane, "Pavane");
    Type(&p, kPavaneFile, "18");
    // Must succeed for the rest to mean anything: it is what puts 18 in store.
    ASSERT_TRUE(p.ReadBack());
    Type(&p, kPavaneFile, "abc");
    EXPECT_FALSE(p.ReadBack());
    p.Removed();
    p.Activate();
    EXPECT_EQ(Described<QLineEdit>(&p, kPavaneFile)->text(), "18");
}

// The builders return an empty array for an argument they refuse, as with 100000, -1 or an empty
// file text. Zero is a valid file number and gives 0SE, so it must not be treated as "none".
TEST(SingleChannelCommand, BuildsArgumentThenMnemonic) {
    using namespace SingleChannel;
    EXPECT_EQ(NumberCommand(75, kBrightness), "75BN");
    EXPECT_EQ(FileNumberCommand(18, kSearch), "18SE");
    EXPECT_EQ(FileNumberCommand(0, kSearch), "0SE");
    EXPECT_EQ(FileNumberCommand(99999, kPlayNext), "99999PN");
    EXPECT_EQ(FileNumberCommand(100000, kSearch), "");
    EXPECT_EQ(FileNumberCommand(-1, kSearch), "");
    // The quotes are part of the argument here: FileCommand just appends the mnemonic, so a name
    // has to be quoted before it is passed in.
    EXPECT_EQ(FileCommand("\"intro\"", kPlay), "\"intro\"PL");
    EXPECT_EQ(FileCommand("", kPlay), "");
    EXPECT_EQ(SwitchCommand(false, kAudio), "0AD");
    EXPECT_EQ(SwitchCommand(true, kSyncGreen), "1SG");
    EXPECT_EQ(PercentCommand(75, kAudio), "75%AD");
    // Mirrors a position in the range 0 to 100, which is how the video sliders get their value.
    EXPECT_EQ(ValueFromTop(0), 100);
    EXPECT_EQ(ValueFromTop(100), 0);
}

} // namespace
