/*
 * Lays out the banner page and composes its commands. Buttons with a fixed operand get a finished
 * command while the page is built; those that depend on fields go through ReadingButton, which
 * reads the fields back into the members, then builds and sends. The colour list also governs the
 * red, green and blue boxes, which are enabled only while the manual entry is shown.
 */
#include "pages/video/LanternBanTab.h"

#include "catalogue/PageBuilder.h"
#include "pages/video/ChannelCommand.h"
#include "pages/video/ChannelControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace ChannelCommand;
using namespace ChannelControls;
using namespace SingleChannel;

namespace {
// Two characters for each colour part, as in the starting value "FF".
constexpr int kColorBoxLength = 2;
}

CLanternBanTab::CLanternBanTab(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CLanternBanTab::Build(CPageBuilder& b) {
    b.Group("Banner Control");
    b.TextEdit("Filename or #", m_fileText);
    ReadingButton(b, "Search File",
                  [this] { return File(FileArgument(*this, m_fileText), kBannerChannel, kSearch); });
    b.Row();
    b.TextEdit("Immediate Text", m_bannerText);
    ReadingButton(b, "Banner Text", [this] { return ImmediateText(m_bannerText); });

    b.Group("Position");
    Button(b, "Top", {}, "T", kBannerPosition);
    Button(b, "Bottom", {}, "B", kBannerPosition);

    b.Group("Backround");
    OffOn(b, {}, {}, kBannerBackground);

    b.Group("Banner");
    OffOn(b, {}, {}, kBanner, /*reversed=*/true);

    b.Group("Queries");
    Button(b, "Current File?", kBannerChannel, {}, kFileName);

    b.Column();
    b.Group("Scrolling");
    b.Text("Direction");
    b.FieldButton("Direction", "<-", Compose("L", {}, kBannerDirection));
    b.FieldButton("Direction", "->", Compose("R", {}, kBannerDirection));
    b.Row();
    ButtonList(*this, b, "Velocity", LanternSpeeds(), m_speed);
    // The member holds a list index, so the speed's text is looked up first and its first
    // character becomes the operand.
    ReadingButton(b, "Velocity",
                  [this] { return FirstCharacter(LanternSpeeds().value(m_speed), {}, kBannerSpeed); });

    b.Group("Font");
    m_colorList = ButtonList(*this, b, "Color", LanternColors(), m_color);
    ReadingButton(b, "Color", [this] { return ColorCommand(); });
    b.Row();
    ColorBox(b, "Red", m_red);
    ColorBox(b, "Green", m_green);
    ColorBox(b, "Blue", m_blue);
    b.Row();
    ButtonList(*this, b, "Font", LanternFonts(), m_font);
    ReadingButton(b, "Font", [this] { return Quoted(LanternFonts().value(m_font), {}, kBannerFont); });
    b.Row();
    b.IntEdit("Set:", m_size);
    // The one button that a size which is no integer stops.
    b.Button("Size", [this] { return BannerSize(m_size); });

    // Filling the list (first display, coming back) changes the boxes' state as well as the user does.
    connect(m_colorList, &QComboBox::currentIndexChanged, this, [this] { EnableColorBoxes(); });
    // Unlike currentIndexChanged, activated comes only from a choice by the user, so filling the
    // list from code does not start a read-back, which may report a refused field.
    connect(m_colorList, &QComboBox::activated, this, [this] { ReadFields(); });
}

void CLanternBanTab::ReadingButton(CPageBuilder& b, const QString& label,
                                   std::function<PageCommand()> build) {
    // The fields must be read before build runs, since build composes from the members. A refused
    // field does not hold back the sending.
    b.Action(label, [this, build = std::move(build)] {
        ReadFields();
        Send(build());
    });
}

// The first pass reports a refused field; the second is quiet, so the user is not told twice.
void CLanternBanTab::ReadFields() {
    // A refused field stops the first pass where it stands; the second reads the others.
    if (!ReadBack())
        ReadBack(ReadBackMode::Quiet);
}

QLineEdit* CLanternBanTab::ColorBox(CPageBuilder& b, const QString& label, QString& member) {
    QLineEdit* edit = b.TextEdit(label, member);
    edit->setMaxLength(kColorBoxLength);
    m_colorBoxes << edit;
    // The labels are found by their buddy, so that each is greyed out together with its box. This
    // works only after TextEdit has created the label and made it a descendant of the page.
    for (QLabel* text : findChildren<QLabel*>())
        if (text->buddy() == edit)
            m_colorBoxes << text;
    return edit;
}

void CLanternBanTab::EnableColorBoxes() {
    // Asks the list itself and not m_color, which still holds the old index until the fields are
    // read back.
    const bool manual = m_colorList->currentText() == QLatin1String(kManualColor);
    for (QWidget* widget : m_colorBoxes)
        widget->setEnabled(manual);
}

PageCommand CLanternBanTab::ColorCommand() const {
    const QString color = LanternColors().value(m_color);
    // The manual entry is no colour name to send: the three boxes are combined instead, "FF", "FF"
    // and "FF" at the start. Other entries are sent as quoted names.
    if (color == QLatin1String(kManualColor))
        return ManualColor(m_red, m_green, m_blue);
    return Quoted(color, {}, kBannerColor);
}
