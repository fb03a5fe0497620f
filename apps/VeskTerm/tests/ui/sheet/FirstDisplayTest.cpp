// What a page shows when it is first displayed, and what it keeps when the user leaves its tab and
// comes back, for the pages the default factories make, walked through the real sheet.
#include "support/PageTestSupport.h"

#include "sheet/ProductPropertySheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cctype>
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
};

/// What a control shows: a field's text, a list's chosen entry, a box's state.
QString Shown(QWidget* page, const QString& control) {
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (widget->accessibleDescription() != control)
            continue;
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

} // namespace
