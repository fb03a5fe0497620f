// Typed text in page fields goes out one byte per character; a character without a byte is refused
// where the field is read, the way a bad number is.
#include "support/PageTestSupport.h"

#include "sheet/ReleaseSlider.h"

#include "pages/audio/OctavoNetTabDlg.h"
#include "pages/audio/OctavoTabDlg.h"
#include "pages/lighting/GlimmerTabDlg.h"
#include "pages/video/SarabandeTabDlg.h"

#include <QApplication>
#include <QComboBox>

namespace {

struct FieldCase {
    const char* name;
    Page make;
    const char* product;
    const char* field; ///< accessible description of a line edit, or of an editable list
    QString typed;
    const char* button; ///< accessible description
    QList<Sent> sent;   ///< empty: refused, nothing sent
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

QLineEdit* EditOf(QWidget* root, const char* description) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->accessibleDescription() != QLatin1String(description))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return edit;
        if (auto* list = qobject_cast<QComboBox*>(widget))
            return list->lineEdit();
    }
    ADD_FAILURE() << "no field described " << description;
    return nullptr;
}

class TypedText : public ShownPageTest, public ::testing::WithParamInterface<FieldCase> {
protected:
    TypedText() : ShownPageTest({900, 600}) {}
};

TEST_P(TypedText, GoesOutOneBytePerCharacterOrIsRefused) {
    const FieldCase& c = GetParam();
    CProductPage& p = Show(c.make, c.product);
    QLineEdit* edit = EditOf(&p, c.field);
    ASSERT_NE(edit, nullptr);
    edit->clear();
    TypeKeys(edit, c.typed);
    ASSERT_EQ(edit->text(), c.typed);
    Click(&p, c.button);
    EXPECT_EQ(target.sent, c.sent);
    if (c.sent.isEmpty()) {
        ASSERT_EQ(target.prompter.Texts().size(), 1);
        EXPECT_TRUE(target.prompter.Texts()[0].startsWith(u"The character '"_qs))
            << target.prompter.Texts()[0].toStdString();
        EXPECT_EQ(edit->text(), c.typed) << "the field keeps what was typed";
        EXPECT_TRUE(edit->hasFocus() || QApplication::focusWidget() == nullptr);
    } else {
        EXPECT_TRUE(target.prompter.Texts().isEmpty());
    }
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
        FieldCase{"FileNameWithAccent",
                  kSarabande,
                  "Sarabande",
                  kSarabandeFile,
                  u"café"_qs,
                  "Playback Control/Search",
                  {{"\"caf\xE9\"SE", true, {}}}},
        FieldCase{"FileNameWithEuro",
                  kSarabande,
                  "Sarabande",
                  kSarabandeFile,
                  u"5€"_qs,
                  "Playback Control/Search",
                  {}},
        FieldCase{"QuotedFileWithAccent",
                  kOctavoNet,
                  "Octavo-Net",
                  kNetFile,
                  u"Ärger"_qs,
                  "Play Control/Play",
                  {{"\"\xC4rger\"P*PL", true, {}}}},
        FieldCase{
            "QuotedFileWithArrow", kOctavoNet, "Octavo-Net", kNetFile, u"a→b"_qs, "Play Control/Play", {}},
        // The PIN is masked by bytes: one per character now.
        FieldCase{"PinWithAccent",
                  kOctavoNet,
                  "Octavo-Net",
                  kPin,
                  u"é123"_qs,
                  "Front Panel/Set",
                  {{"S\xE9"
                    "123KL",
                    true,
                    {1, 4}}}},
        FieldCase{"PinWithEuro", kOctavoNet, "Octavo-Net", kPin, u"€123"_qs, "Front Panel/Set", {}},
        FieldCase{"CueName",
                  kGlimmer,
                  "Glimmer",
                  kGlimmerFile,
                  u"Fête"_qs,
                  "Play Control/SelectCue",
                  {{"F\xEAteSE", true, {}}}},
        FieldCase{"CueNameWithEmoji",
                  kGlimmer,
                  "Glimmer",
                  kGlimmerFile,
                  u"x\U0001F600"_qs,
                  "Play Control/SelectCue",
                  {}},
        // An editable list is sent as typed, so it is checked the same way.
        FieldCase{"TypedModeWithEuro", kOctavo, "Octavo", kMode, u"€"_qs, "Acknowledge Mode/Set", {}}),
    [](const auto& info) { return std::string(info.param.name); });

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
