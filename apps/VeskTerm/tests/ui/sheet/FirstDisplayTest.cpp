// What a page shows when it is first displayed, and what it keeps when the user leaves its tab and
// comes back, for the pages the default factories make, walked through the real sheet.
#include "support/PageTestSupport.h"

#include "sheet/ProductPropertySheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <ostream>
#include <string>

namespace {

/// One control of one product's tab: what it shows first, and a value the user gives it that the
/// tab must still show after another tab was in front.
struct FirstValue {
    const char* product;
    const char* tab;
    const char* control; ///< accessible description
    QString first;
    QString changed;
};

void PrintTo(const FirstValue& v, std::ostream* os) {
    *os << v.product << " / " << v.tab << " / " << v.control;
}

const FirstValue kFirstValues[] = {
    // The HD players: the file number 1, the first output format.
    {"Galliard", "Control", "Playback Control/File Name or Number", "1", "intro"},
    {"Galliard", "Control", "Video Controls/Output Format", "1080i", "720p"},
    {"Bourree", "Control", "Playback Control/File Name or Number", "1", "intro"},
    {"Bourree", "Control", "Video Configuration/Output Format", "1080i", "720p"},
    {"Bourree", "Control", "Video Configuration/Colorspace", "YPbPr", "RGsB"},
    {"Gigue", "Control", "Playback Control/File Name or Number", "1", "intro"},
    {"Gigue", "Control", "Video Configuration/Output Format", "1080p", "720p"},
    {"Gigue", "Control", "Video Configuration/Colorspace", "YPbPr", "RGsB"},
    // The four-channel player: all channels, group 1, and each list's own first entry.
    {"Quartet", "Control", "Channel Control/Channel #", "All", "3"},
    {"Quartet", "Control", "Group Control/Group #", "1", "4"},
    {"Quartet", "Control", "Channel Control/Output", "NTSC", "PAL"},
    {"Quartet", "Control", "Channel Control/Aspect", "4:3 Normal", "16:9 Normal"},
    {"Quartet", "Banner", "Channel Control/Channel #", "All", "2"},
    {"Quartet", "Banner", "Channel Control/Set Color", "White", "Red"},
    {"Quartet", "Banner", "Channel Control/Set Font", "Arial", "Script"},
    {"Quartet", "Banner", "Channel Control/Banner Speed", "3-Normal", "6-Fastest"},
    {"Quartet", "Image", "Group Control/Group #", "1", "2"},
    // The sixteen-channel players: file 1 to all channels.
    {"Cantata", "Control", "Play Control/File Name or Number", "1", "intro"},
    {"Cantata", "Control", "Play Control/Destination", "All", "Ch. Pair 4"},
    {"Wayfarer", "Control", "Audio Control/Channel", "All", "Ch. 6"},
    // The multi-player's reproducer page: file 1 on reproducer 1.
    {"Video Spindle", "Reproducer", "Playback Control/File Number", "1", "5"},
    // Show controllers: output 1, sequence "default" on the named ones.
    {"Marshal", "Control", "Outputs/Turn Output", "1", "3"},
    {"Overseer", "Control", "Sequences/Sequence Name or Number", "default", "Show A"},
    // The lighting recorder: cue 1.
    {"Glimmer", "Control", "Play Control/File #", "1", "7"},
    // The single players: file 1.
    {"Pavane", "Control", "Play Control/File # (ie: type 18 for vid00018.mpg)", "1", "18"},
    {"MP3", "Control", "Play Control/File #", "1", "12"},
    {"Sonnet", "Control", "Playback Control/File Name or Number", "1", "intro"},
    {"Sarabande", "Control", "Playback Control/File Name or Number", "1", "intro"},
    {"Vignette", "Control", "Playback Control/File Name or Number", "1", "intro"},
    {"Vignette", "Control", "Video Configuration/Output Format", "1080p", "720p"},
    // The multi-page players: file 1 on every page, the number appended, NTSC out, banner at rest.
    {"Lantern", "Video", "Video Control/Filename or #", "1", "intro"},
    {"Lantern", "Video", "Video Control/Append file number to Play and Loop Commands", "ticked", "clear"},
    {"Lantern", "Video", "Video Control/Broadcast these commands to ALL channels", "clear", "ticked"},
    {"Lantern", "Video", "Output/Set Output", "NTSC", "PAL"},
    {"Lantern", "Audio", "Control/Filename or #", "1", "song"},
    {"Lantern", "Banner", "Scrolling/Velocity", "0-Still", "2-Fast"},
    {"Lantern", "Banner", "Font/Red", "FF", "80"},
    {"Lantern", "Image", "Image Control/Filename, or #", "1", "logo"},
    {"Lantern", "Scheduler/Browser", "Browser Control/Filename, # or URL", "1", "index"},
    {"Lantern HD", "Video", "Video Control/Filename or #", "1", "intro"},
    {"Lantern HD", "Banner", "Font/Color", "Manual", "Red"},
    // The audio players: all channels, file 1, the front panel PIN, a two-second crossfade.
    {"Octavo", "Control", "Play Control/Channel #", "All", "3"},
    {"Octavo", "Control", "Play Control/Append file number to Play and Loop Commands", "clear", "ticked"},
    {"Octavo", "Control", "Acknowledge Mode/Mode", "Simple Channel Response", "Flag Offset"},
    {"Octavo-Net", "Control", "Play Control/Destination", "All", "Ch. Pair 2"},
    {"Octavo-Net", "Control", "Front Panel/4 Digit PIN #", "6083", "1234"},
    {"Carousel", "Control", "Audio Control/Channel", "All", "Ch. 2"},
    {"Carousel", "Control", "XFade/Duration", "2000", "500"},
    // The other multi-players: reproducer 1, its formats, the controller's set-up.
    {"A/V Spindle", "Reproducer", "Reproducer/Reproducer Address", "Reproducer 1", "Reproducer 3"},
    {"A/V Spindle", "Controller", "A/V Setup/Video Format", "NTSC", "PAL"},
    {"A/V Spindle", "Controller", "A/V Setup/Sample Rate", "48000Hz", "44100Hz"},
    {"A/V Spindle HD", "Reproducer", "Video Configuration/Output Format", "1080i", "720p"},
    {"Digital Spindle", "Reproducer", "Playback Control/File Number", "1", "5"},
    {"Digital Spindle", "Controller", "SMPTE/EBU Control/Current SMPTE Time", "01:00:00.00", "02:30:00.00"},
    {"Digital Spindle HD", "Reproducer", "Video Configuration/Colorspace", "YPbPr", "RGsB"},
    // The other show controllers: the sample names and values, stand-alone, the 5 s time-out.
    {"Overseer", "Redundant", "Redundant IP Address/Redundant IP Address", "192.168.0.254", "10.0.0.2"},
    {"Steward", "Control", "Variables/Variable Name or Number", "myVar", "count"},
    {"Steward", "Control2", "Display/Text to Display", "Display Text", "Hello"},
    {"Steward", "Redundant", "Master Slave/Master Slave", "Force to be Stand Alone", "Force to Master"},
    {"Steward", "Name/Script", "Device Name/Device Name", "Device1", "Stage"},
    {"Warden", "Control", "Outputs/Output Name or Number", "output1", "output2"},
    {"Warden", "Control2", "Cuewright Command/Command", "Start", "Arm"},
    {"Warden", "Redundant", "Master Slave Timeout Period/Master Slave Timeout Period", "5000", "2500"},
    {"Lampwright", "Control", "Flags/Turn Flag", "1", "5"},
    {"Lampwright", "Control", "Format of Responses/Format of Responses", "Ack/Nack - 0xAA/0x55",
     "No Reponse"},
    {"Bailiff", "Control", "Sequences/Sequence", "1", "4"},
    {"Usher", "Control", "Variables/Variable", "1", "3"},
    {"Tappet", "Control", "Variables/to", "0", "2"},
    {"Junction", "Control", "Outputs/Turn Output", "1", "20"},
    // The lighting recorders: universe 1 only, no loop, channel 1 held at 0.
    {"Flare", "Play", "Play/Loop", "clear", "ticked"},
    {"Flare", "Set", "Set/Universe 2", "clear", "ticked"},
    {"Flare", "Set", "Force (Hold) Channel Value/Channel", "1", "12"},
    {"Cinder", "Play", "Play/Universe 1", "ticked", "clear"},
    {"Cinder", "Set", "Force (Hold) Channel Value/Value", "0", "255"},
};

/// Products whose own pages show no field, list or box, each with the reason.
struct WithoutFirstValue {
    const char* product;
    const char* reason;
};
const WithoutFirstValue kWithoutFirstValues[] = {
    {"Portico", "its page is buttons only"},
    {"Custom", "it has no page of its own, only General and Custom"},
};

/// The pages several products share; their fields are not a product's first display.
bool IsSharedTab(const QString& caption) {
    static const QStringList shared = {"General", "Network", "Date/Time", "SMTP/HTTP", "Notes", "Custom"};
    return shared.contains(caption);
}

/// Every field, list and box of a page that has an accessible description.
QList<QWidget*> ValueControls(QWidget* page) {
    QList<QWidget*> controls;
    for (QWidget* widget : page->findChildren<QWidget*>())
        if (!widget->accessibleDescription().isEmpty() &&
            (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
             qobject_cast<QCheckBox*>(widget)))
            controls.append(widget);
    return controls;
}

/// What a control shows: a field's text, a list's chosen entry, a box's state.
QString Shown(QWidget* page, const QString& control) {
    QList<QWidget*> described;
    for (QWidget* widget : ValueControls(page))
        if (widget->accessibleDescription() == control)
            described.append(widget);
    if (described.size() > 1) {
        ADD_FAILURE() << described.size() << " controls described " << control.toStdString()
                      << ": the row cannot say which it means";
        return {};
    }
    for (QWidget* widget : described) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return edit->text();
        if (auto* list = qobject_cast<QComboBox*>(widget))
            return list->currentText();
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            return box->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear");
    }
    ADD_FAILURE() << "no field, list or box described " << control.toStdString();
    return {};
}

/// Gives the control the value as a user does: typed into a field, picked from a list, a box set.
void Give(QWidget* page, const QString& control, const QString& value) {
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (widget->accessibleDescription() != control)
            continue;
        if (qobject_cast<QLineEdit*>(widget))
            return Type(page, control, value);
        if (qobject_cast<QComboBox*>(widget))
            return Choose(page, control, value);
        if (qobject_cast<QCheckBox*>(widget))
            return SetTicked(page, control, value == "ticked");
    }
    ADD_FAILURE() << "nothing to give " << value.toStdString() << " to: " << control.toStdString();
}

int TabIndex(const QTabWidget& sheet, const QString& caption) {
    for (int i = 0; i < sheet.count(); ++i)
        if (sheet.tabText(i) == caption)
            return i;
    return -1;
}

class PageFirstDisplay : public ::testing::TestWithParam<FirstValue> {
protected:
    RecordingCommandTarget target;
};

// Shown first, the control holds its first value and nothing is sent. Given another value, it keeps
// it while another tab is in front and after it comes back (the sheet reads the page back on the
// way out and activates it again on the way in), and still nothing is sent.
TEST_P(PageFirstDisplay, ShowsItsFirstValueAndKeepsTheUsersAcrossAnotherTab) {
    const FirstValue& v = GetParam();
    CProductPropertySheet sheet(target);
    sheet.resize(900, 600);
    sheet.show();
    sheet.SetProduct(ProductNamed(v.product));
    const int tab = TabIndex(sheet, v.tab);
    ASSERT_GE(tab, 0) << "no tab " << v.tab << " among " << TabCaptions(sheet).join(", ").toStdString();
    ASSERT_GT(sheet.count(), 1) << "no other tab to switch to";
    sheet.setCurrentIndex(tab);
    ASSERT_EQ(sheet.currentIndex(), tab);
    CProductPage* page = sheet.CurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Shown(page, v.control), v.first);

    ASSERT_NE(v.first, v.changed) << "the row could not tell a reset from a kept value";
    Give(page, v.control, v.changed);
    ASSERT_EQ(Shown(page, v.control), v.changed);
    const int other = tab == 0 ? 1 : 0;
    sheet.setCurrentIndex(other);
    ASSERT_EQ(sheet.currentIndex(), other) << "the sheet kept the tab in front";
    sheet.setCurrentIndex(tab);
    ASSERT_EQ(sheet.CurrentPage(), page);
    EXPECT_EQ(Shown(page, v.control), v.changed);
    EXPECT_TRUE(target.sent.isEmpty()) << "showing, changing and re-activating sends nothing";
    EXPECT_TRUE(target.prompter.Texts().isEmpty());
}

std::string RowName(const ::testing::TestParamInfo<FirstValue>& info) {
    std::string name = std::string(info.param.product) + "_" + info.param.tab + "_" + info.param.control;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(DefaultFactories, PageFirstDisplay, ::testing::ValuesIn(kFirstValues), RowName);

// A product added to the catalogue gets a row above or a place in the short list of products without
// such a control; the list's claim is checked on the real sheet, so it cannot hide a forgotten product.
TEST(PageFirstDisplayTable, NamesEveryProductOfTheCatalogue) {
    RecordingCommandTarget target;
    for (const auto& product : TestCatalogue()) {
        const QString name = product->displayName;
        const bool inTable =
            std::any_of(std::begin(kFirstValues), std::end(kFirstValues),
                        [&](const FirstValue& v) { return name == QLatin1String(v.product); });
        const auto without =
            std::find_if(std::begin(kWithoutFirstValues), std::end(kWithoutFirstValues),
                         [&](const WithoutFirstValue& w) { return name == QLatin1String(w.product); });
        const bool exempt = without != std::end(kWithoutFirstValues);
        EXPECT_NE(inTable, exempt) << name.toStdString()
                                   << (inTable ? ": both in the table and among those without a control"
                                               : ": neither in the table nor among those without a control");
        if (!exempt)
            continue;
        CProductPropertySheet sheet(target);
        sheet.SetProduct(product.get());
        for (int i = 0; i < sheet.count(); ++i) {
            if (IsSharedTab(sheet.tabText(i)))
                continue;
            sheet.setCurrentIndex(i);
            ASSERT_NE(sheet.CurrentPage(), nullptr);
            EXPECT_TRUE(ValueControls(sheet.CurrentPage()).isEmpty())
                << name.toStdString() << " / " << sheet.tabText(i).toStdString()
                << " has a field, list or box, yet " << without->reason;
        }
    }
    for (const WithoutFirstValue& w : kWithoutFirstValues)
        EXPECT_TRUE(std::any_of(TestCatalogue().begin(), TestCatalogue().end(),
                                [&](const auto& p) { return p->displayName == QLatin1String(w.product); }))
            << "no product " << w.product << " in the catalogue";
    EXPECT_TRUE(target.sent.isEmpty());
}

} // namespace
