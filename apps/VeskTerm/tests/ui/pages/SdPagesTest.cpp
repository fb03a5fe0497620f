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

const Page kPavane = Make<CPavaneTabDlg>();
const Page kMP3 = Make<CMP3TabDlg>();
const Page kSarabande = Make<CSarabandeTabDlg>();

class SdPageTest : public ShownPageTest {
protected:
    SdPageTest() : ShownPageTest({700, 500}) {}
};

struct ButtonCase {
    const char* name;
    Page make;
    const char* product;
    const char* button; ///< accessible description
    QByteArray sent;
};

class FixedButtons : public SdPageTest, public ::testing::WithParamInterface<ButtonCase> {};

// Every button that sends a fixed message, with a file field that would not pass validation: none
// of them may read it.
TEST_P(FixedButtons, SendTheirMessageWithCrAndReadNoField) {
    const ButtonCase& c = GetParam();
    CProductPage& p = Show(c.make, c.product);
    if (auto* edit = p.findChild<QLineEdit*>())
        edit->setText("not a number");
    Click(&p, c.button);
    EXPECT_EQ(target.sent, QList<Sent>({{c.sent, true, {}}}));
    EXPECT_TRUE(target.prompter.Texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SdPages, FixedButtons,
    ::testing::Values(
        ButtonCase{"PavanePlay", kPavane, "Pavane", "Play Control/Play", "PL"},
        ButtonCase{"PavaneLoop", kPavane, "Pavane", "Play Control/Loop", "LP"},
        ButtonCase{"PavaneStop", kPavane, "Pavane", "Play Control/Stop", "RJ"},
        ButtonCase{"PavanePause", kPavane, "Pavane", "Play Control/Pause", "PA"},
        ButtonCase{"PavaneStill", kPavane, "Pavane", "Play Control/Still", "ST"},
        ButtonCase{"PavaneStatus", kPavane, "Pavane", "Pavane Queries/Status", "?P"},
        ButtonCase{"PavaneChapter", kPavane, "Pavane", "Pavane Queries/Chapter", "?C"},
        ButtonCase{"PavaneAudioOff", kPavane, "Pavane", "General Controls/Audio Off", "0AD"},
        ButtonCase{"PavaneAudioOn", kPavane, "Pavane", "General Controls/Audio On", "1AD"},
        ButtonCase{"PavaneVideoOff", kPavane, "Pavane", "General Controls/Video Off", "0VD"},
        ButtonCase{"PavaneVideoOn", kPavane, "Pavane", "General Controls/Video On", "1VD"},
        ButtonCase{"MP3Play", kMP3, "MP3", "Play Control/Play", "PL"},
        ButtonCase{"MP3Loop", kMP3, "MP3", "Play Control/Loop", "LP"},
        ButtonCase{"MP3Stop", kMP3, "MP3", "Play Control/Stop", "RJ"},
        ButtonCase{"MP3Pause", kMP3, "MP3", "Play Control/Pause", "PA"},
        ButtonCase{"MP3Internal", kMP3, "MP3", "Drive Control/Current Media Drive Internal", "0SL"},
        ButtonCase{"MP3External", kMP3, "MP3", "Drive Control/Current Media Drive External", "1SL"},
        ButtonCase{"MP3FormatDriveAtOnce", kMP3, "MP3", "Drive Control/Format Drive", "FO"},
        ButtonCase{"MP3StorageSpace", kMP3, "MP3", "Drive Control/Storage Space", "?R"},
        ButtonCase{"MP3AudioOff", kMP3, "MP3", "Audio Control/Off", "0AD"},
        ButtonCase{"MP3AudioOn", kMP3, "MP3", "Audio Control/On", "1AD"},
        ButtonCase{"SarabandeStop", kSarabande, "Sarabande", "Playback Control/Stop", "RJ"},
        ButtonCase{"SarabandePlay", kSarabande, "Sarabande", "Playback Control/Play", "PL"},
        ButtonCase{"SarabandeLoop", kSarabande, "Sarabande", "Playback Control/Loop", "LP"},
        ButtonCase{"SarabandeStill", kSarabande, "Sarabande", "Playback Control/Still", "ST"},
        ButtonCase{"SarabandePause", kSarabande, "Sarabande", "Playback Control/Pause", "PA"},
        ButtonCase{"SarabandeGetStatus", kSarabande, "Sarabande", "Playback Control/Get Status", "?P"},
        ButtonCase{"SarabandeGetFileName", kSarabande, "Sarabande", "Playback Control/Get File Name", "?C"},
        ButtonCase{"SarabandeListFiles", kSarabande, "Sarabande", "Playback Control/List Files", "?D"},
        ButtonCase{"SarabandeVideoOff", kSarabande, "Sarabande", "Video Controls/Video Off", "0VD"},
        ButtonCase{"SarabandeVideoOn", kSarabande, "Sarabande", "Video Controls/Video On", "1VD"},
        ButtonCase{"SarabandeRgb", kSarabande, "Sarabande", "Video Controls/Colorspace RGB", "0VC"},
        ButtonCase{"SarabandeYuv", kSarabande, "Sarabande", "Video Controls/Colorspace YUV", "1VC"},
        ButtonCase{"SarabandeSyncGreenOff", kSarabande, "Sarabande", "Video Controls/Sync Green Off", "0SG"},
        ButtonCase{"SarabandeSyncGreenOn", kSarabande, "Sarabande", "Video Controls/Sync Green On", "1SG"},
        ButtonCase{"SarabandeAudioOff", kSarabande, "Sarabande", "Audio Control/Audio Off", "0AD"},
        ButtonCase{"SarabandeAudioOn", kSarabande, "Sarabande", "Audio Control/Audio On", "1AD"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FieldCase {
    const char* name;
    Page make;
    const char* product;
    const char* field; ///< accessible description of the edit
    const char* typed;
    const char* button;
    QByteArray sent;    ///< empty: nothing sent
    const char* prompt; ///< empty: no message
};

class FieldButtons : public SdPageTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldButtons, ReadTheFieldThenSendOrRefuse) {
    const FieldCase& c = GetParam();
    CProductPage& p = Show(c.make, c.product);
    Type(&p, c.field, c.typed);
    Click(&p, c.button);
    EXPECT_EQ(target.sent, c.sent.isEmpty() ? QList<Sent>() : QList<Sent>({{c.sent, true, {}}}));
    EXPECT_EQ(target.prompter.Texts(), *c.prompt ? QStringList({c.prompt}) : QStringList());
}

constexpr char kPavaneFile[] = "Play Control/File # (ie: type 18 for vid00018.mpg)";
constexpr char kMP3File[] = "Play Control/File #";
constexpr char kSarabandeFile[] = "Playback Control/File Name or Number";
constexpr char kRange[] = "Please enter an integer between 0 and 99999.";
constexpr char kInteger[] = "Please enter an integer.";
constexpr char kFilePrompt[] = "Enter file name or number(0-99999)";

INSTANTIATE_TEST_SUITE_P(
    SdPages, FieldButtons,
    ::testing::Values(
        FieldCase{"PavaneSearch18", kPavane, "Pavane", kPavaneFile, "18", "Play Control/Search", "18SE", ""},
        FieldCase{"PavaneSearch0", kPavane, "Pavane", kPavaneFile, "0", "Play Control/Search", "0SE", ""},
        FieldCase{"PavaneSearchMax", kPavane, "Pavane", kPavaneFile, "99999", "Play Control/Search",
                  "99999SE", ""},
        FieldCase{"PavaneSearchTooBig", kPavane, "Pavane", kPavaneFile, "100000", "Play Control/Search", "",
                  kRange},
        FieldCase{"PavaneSearchNegative", kPavane, "Pavane", kPavaneFile, "-1", "Play Control/Search", "",
                  kRange},
        FieldCase{"PavaneSearchLeadingZeros", kPavane, "Pavane", kPavaneFile, "0042", "Play Control/Search",
                  "42SE", ""},
        FieldCase{"PavaneSearchText", kPavane, "Pavane", kPavaneFile, "intro", "Play Control/Search", "",
                  kInteger},
        FieldCase{"PavanePlayNext", kPavane, "Pavane", kPavaneFile, "7", "Play Control/Play Next", "7PN", ""},
        FieldCase{"PavaneLoopNext", kPavane, "Pavane", kPavaneFile, "7", "Play Control/Loop Next", "7LN", ""},
        FieldCase{"PavaneLoopNextRefused", kPavane, "Pavane", kPavaneFile, "", "Play Control/Loop Next", "",
                  kInteger},
        FieldCase{"MP3Search", kMP3, "MP3", kMP3File, "18", "Play Control/Search", "18SE", ""},
        FieldCase{"MP3SearchTooBig", kMP3, "MP3", kMP3File, "100000", "Play Control/Search", "", kRange},
        FieldCase{"MP3SearchText", kMP3, "MP3", kMP3File, "1.5", "Play Control/Search", "", kInteger},
        // A file number that is no integer stops only the buttons that send it.
        FieldCase{"PavanePlayNotStoppedByBadFile", kPavane, "Pavane", kPavaneFile, "x", "Play Control/Play",
                  "PL", ""},
        FieldCase{"PavaneStatusNotStoppedByBadFile", kPavane, "Pavane", kPavaneFile, "100000",
                  "Pavane Queries/Status", "?P", ""},
        FieldCase{"PavanePlayNextStoppedByBadFile", kPavane, "Pavane", kPavaneFile, "x",
                  "Play Control/Play Next", "", kInteger},
        FieldCase{"MP3StorageNotStoppedByBadFile", kMP3, "MP3", kMP3File, "x", "Drive Control/Storage Space",
                  "?R", ""},
        FieldCase{"MP3AudioNotStoppedByBadFile", kMP3, "MP3", kMP3File, "1.5", "Audio Control/On", "1AD", ""},
        FieldCase{"SarabandePlayFileNumber", kSarabande, "Sarabande", kSarabandeFile, "7",
                  "Playback Control/Play File", "7PL", ""},
        FieldCase{"SarabandePlayFileName", kSarabande, "Sarabande", kSarabandeFile, "intro",
                  "Playback Control/Play File", "\"intro\"PL", ""},
        FieldCase{"SarabandeEmpty", kSarabande, "Sarabande", kSarabandeFile, "", "Playback Control/Play File",
                  "", kFilePrompt},
        FieldCase{"SarabandeSixDigits", kSarabande, "Sarabande", kSarabandeFile, "123456",
                  "Playback Control/Play File", "", kFilePrompt},
        FieldCase{"SarabandeSearchKeepsZeros", kSarabande, "Sarabande", kSarabandeFile, "00042",
                  "Playback Control/Search", "00042SE", ""},
        FieldCase{"SarabandeLoopFile", kSarabande, "Sarabande", kSarabandeFile, "12",
                  "Playback Control/Loop File", "12LP", ""},
        FieldCase{"SarabandePlayNext", kSarabande, "Sarabande", kSarabandeFile, "a b.mpg",
                  "Playback Control/Play Next", "\"a b.mpg\"PN", ""},
        FieldCase{"SarabandeLoopNext", kSarabande, "Sarabande", kSarabandeFile, "3",
                  "Playback Control/Loop Next", "3LN", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct SliderCase {
    const char* name;
    const char* slider;
    int position;
    const char* label;
    QByteArray sent;
};

class Sliders : public SdPageTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(Sliders, ActOnReleaseWithTheirValueInTheLabel) {
    const SliderCase& c = GetParam();
    CProductPage& p = Show(kSarabande, "Sarabande");
    CReleaseSlider* slider = Described<CReleaseSlider>(&p, c.slider);
    ASSERT_NE(slider, nullptr);
    slider->setValue(c.position);
    PressAndReleaseHandle(slider);
    EXPECT_EQ(slider->value(), c.position);
    EXPECT_EQ(Described<QLabel>(&p, QString(c.slider) + " Value")->text(), c.label);
    EXPECT_EQ(target.sent, QList<Sent>({{c.sent, true, {}}}));
}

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

TEST_F(SdPageTest, SarabandeFirstDisplayShowsTheInitialValuesAndSendsNothing) {
    CProductPage& p = Show(kSarabande, "Sarabande");
    for (const char* label : {"Video Controls/B Value", "Video Controls/C Value", "Video Controls/S Value"})
        EXPECT_EQ(Described<QLabel>(&p, label)->text(), "50") << label;
    EXPECT_EQ(Described<QLabel>(&p, "Audio Control/Volume Value")->text(), "100");
    EXPECT_EQ(Described<CReleaseSlider>(&p, "Audio Control/Volume")->value(), 100);
    EXPECT_EQ(Described<QLineEdit>(&p, kSarabandeFile)->text(), "1");
    EXPECT_TRUE(target.sent.isEmpty());
}

TEST_F(SdPageTest, SarabandeSliderReleasedWithoutMovingSendsTheSameValueAgain) {
    CProductPage& p = Show(kSarabande, "Sarabande");
    CReleaseSlider* brightness = Described<CReleaseSlider>(&p, "Video Controls/B");
    brightness->setValue(30);
    PressAndReleaseHandle(brightness);
    PressAndReleaseHandle(brightness);
    EXPECT_EQ(target.sent, QList<Sent>({{"70BN", true, {}}, {"70BN", true, {}}}));
}

TEST_F(SdPageTest, SarabandeSliderMovedWithTheKeyboardSendsNothing) {
    CProductPage& p = Show(kSarabande, "Sarabande");
    CReleaseSlider* contrast = Described<CReleaseSlider>(&p, "Video Controls/C");
    contrast->setFocus();
    QTest::keyClick(contrast, Qt::Key_Up);
    QTest::keyClick(contrast, Qt::Key_PageDown);
    EXPECT_NE(contrast->value(), 50);
    EXPECT_TRUE(target.sent.isEmpty());
}

TEST_F(SdPageTest, SarabandeFormatAsksFirstAndSendsOnlyOnOk) {
    CProductPage& p = Show(kSarabande, "Sarabande");
    target.prompter.Script({Prompter::Answer::Cancel, Prompter::Answer::Ok});
    Click(&p, "Media/Format");
    EXPECT_TRUE(target.sent.isEmpty());
    Click(&p, "Media/Format");
    EXPECT_EQ(target.sent, QList<Sent>({{"FO", true, {}}}));
    ASSERT_EQ(target.prompter.Prompts().size(), 2);
    EXPECT_EQ(target.prompter.Prompts()[0].text, "Are you sure?");
    EXPECT_EQ(target.prompter.Prompts()[0].buttons, Prompter::Buttons::OkCancel);
}

TEST_F(SdPageTest, PavaneFieldSurvivesAnotherActivationAndAnInvalidEntryKeepsTheOldValue) {
    CProductPage& p = Show(kPavane, "Pavane");
    Type(&p, kPavaneFile, "18");
    ASSERT_TRUE(p.ReadBack());
    Type(&p, kPavaneFile, "abc");
    EXPECT_FALSE(p.ReadBack());
    p.Removed();
    p.Activate();
    EXPECT_EQ(Described<QLineEdit>(&p, kPavaneFile)->text(), "18");
}

TEST(SingleChannelCommand, BuildsArgumentThenMnemonic) {
    using namespace SingleChannel;
    EXPECT_EQ(NumberCommand(75, kBrightness), "75BN");
    EXPECT_EQ(FileNumberCommand(18, kSearch), "18SE");
    EXPECT_EQ(FileNumberCommand(0, kSearch), "0SE");
    EXPECT_EQ(FileNumberCommand(99999, kPlayNext), "99999PN");
    EXPECT_EQ(FileNumberCommand(100000, kSearch), "");
    EXPECT_EQ(FileNumberCommand(-1, kSearch), "");
    EXPECT_EQ(FileCommand("\"intro\"", kPlay), "\"intro\"PL");
    EXPECT_EQ(FileCommand("", kPlay), "");
    EXPECT_EQ(SwitchCommand(false, kAudio), "0AD");
    EXPECT_EQ(SwitchCommand(true, kSyncGreen), "1SG");
    EXPECT_EQ(PercentCommand(75, kAudio), "75%AD");
    EXPECT_EQ(ValueFromTop(0), 100);
    EXPECT_EQ(ValueFromTop(100), 0);
}

} // namespace
