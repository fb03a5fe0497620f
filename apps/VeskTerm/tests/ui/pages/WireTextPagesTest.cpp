// Typed text in page fields goes out one byte per character; a character without a byte is refused
// where the field is read, the way a bad number is.
#include "support/PageCase.h"
#include "support/PageTestSupport.h"

#include "sheet/ReleaseSlider.h"

#include "pages/audio/OctavoNetTabDlg.h"
#include "pages/audio/OctavoTabDlg.h"
#include "pages/lighting/GlimmerTabDlg.h"
#include "pages/video/SarabandeTabDlg.h"

#include <QApplication>
#include <QComboBox>

namespace {

/// What a refused character shows, the character named as typed.
QString Refusal(const QString& character) {
    return u"The character '"_qs + character +
           u"' cannot be sent to the product. Please use only 8-bit characters (letters, digits and the "
           u"accented letters of Western European languages)."_qs;
}

/// Types the text key by key into the field (a line edit, or an editable list), as a user does.
Step Typing(const char* field, const QString& text) {
    return Doing([field = QString::fromLatin1(field), text](QWidget* p) {
        QLineEdit* edit = FieldDescribed(p, field);
        ASSERT_NE(edit, nullptr);
        edit->clear();
        TypeKeys(edit, text);
        ASSERT_EQ(edit->text(), text);
    });
}

/// The typed text goes out as the bytes listed.
PageCase Sends(const char* name, const Page& make, const char* product, const char* field,
               const QString& typed, const char* button, QList<Sent> sent) {
    return {name, make, product, {Typing(field, typed)}, Pressing(button), std::move(sent)};
}

/// The typed text holds a character without a byte: refused with its message, nothing sent, and the
/// field keeps what was typed and the focus.
PageCase Refuses(const char* name, const Page& make, const char* product, const char* field,
                 const QString& typed, const QString& character, const char* button) {
    PageCase row{name, make, product, {Typing(field, typed)}, Pressing(button), {}, {Refusal(character)}};
    row.keeps = QString::fromLatin1(field);
    return row;
}

class TypedText : public ShownPageTest, public ::testing::WithParamInterface<PageCase> {
protected:
    TypedText() : ShownPageTest({900, 600}) {}
};

TEST_P(TypedText, GoesOutOneBytePerCharacterOrIsRefused) {
    RunPageCase(GetParam(), target, page, {900, 600});
}

const Page kSarabande = Make<CSarabandeTabDlg>();
const Page kOctavo = Make<COctavoTabDlg>();
const Page kOctavoNet = Make<COctavoNetTabDlg>();
const Page kGlimmer = Make<CGlimmerTabDlg>();

constexpr char kSarabandeFile[] = "Playback Control/File Name or Number";
constexpr char kNetFile[] = "Play Control/File Name or Number";
constexpr char kPin[] = "Front Panel/4 Digit PIN #";
constexpr char kGlimmerFile[] = "Play Control/File #";
constexpr char kMode[] = "Acknowledge Mode/Mode";

INSTANTIATE_TEST_SUITE_P(
    Pages, TypedText,
    ::testing::Values(
        Sends("FileNameWithAccent", kSarabande, "Sarabande", kSarabandeFile, u"café"_qs,
              "Playback Control/Search", {{"\"caf\xE9\"SE", true, {}}}),
        Refuses("FileNameWithEuro", kSarabande, "Sarabande", kSarabandeFile, u"5€"_qs, u"€"_qs,
                "Playback Control/Search"),
        Sends("QuotedFileWithAccent", kOctavoNet, "Octavo-Net", kNetFile, u"Ärger"_qs, "Play Control/Play",
              {{"\"\xC4rger\"P*PL", true, {}}}),
        Refuses("QuotedFileWithArrow", kOctavoNet, "Octavo-Net", kNetFile, u"a→b"_qs, u"→"_qs,
                "Play Control/Play"),
        // The PIN is masked by bytes: one per character now.
        Sends("PinWithAccent", kOctavoNet, "Octavo-Net", kPin, u"é123"_qs, "Front Panel/Set",
              {{"S\xE9"
                "123KL",
                true,
                {1, 4}}}),
        Refuses("PinWithEuro", kOctavoNet, "Octavo-Net", kPin, u"€123"_qs, u"€"_qs, "Front Panel/Set"),
        Sends("CueName", kGlimmer, "Glimmer", kGlimmerFile, u"Fête"_qs, "Play Control/SelectCue",
              {{"F\xEAteSE", true, {}}}),
        Refuses("CueNameWithEmoji", kGlimmer, "Glimmer", kGlimmerFile, u"x\U0001F600"_qs, u"\U0001F600"_qs,
                "Play Control/SelectCue"),
        // An editable list is sent as typed, so it is checked the same way.
        Refuses("TypedModeWithEuro", kOctavo, "Octavo", kMode, u"€"_qs, u"€"_qs, "Acknowledge Mode/Set")),
    CaseName);

// A slider needs no text field: a refused one elsewhere on the page neither stops it nor is shown.
TEST_F(TypedText, SliderStillSendsItsValueBesideARefusedField) {
    CProductPage& p = Show(kSarabande, "Sarabande");
    Type(&p, kSarabandeFile, u"€"_qs);
    auto* volume = Described<CReleaseSlider>(&p, "Audio Control/Volume");
    ASSERT_NE(volume, nullptr);
    volume->setValue(40);
    PressAndReleaseHandle(volume);
    EXPECT_EQ(target.sent, QList<Sent>({{"40%AD", true, {}}}));
    EXPECT_TRUE(target.prompter.Texts().isEmpty());
}

} // namespace
