/*
 * Sends a banner's content, look and movement through two kinds of button. Some carry a message
 * composed at build time; those made by ReadingButton read back the fields they name, report a bad
 * size, then build and send. Colour takes a longer path: the selected entry decides whether the
 * three colour boxes are enabled, read and sent, and ColorCommand checks them before it builds the
 * message. The members bound to the fields carry the values between these steps.
 */
#include "pages/video/LanternBanTab.h"

#include "pages/video/ChannelControls.h"
#include "session/Prompter.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/ChannelCommand.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace ChannelCommand;
using namespace ChannelControls;
using namespace SingleChannel;

namespace {
// Room for one pair such as the default "FF"; a longer text cannot be typed.
constexpr int kColorBoxLength = 2;
}

CLanternBanTab::CLanternBanTab(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CLanternBanTab::Build(CPageBuilder& b) {
    b.Group("Banner Control");
    b.TextEdit("Filename or #", m_fileText);
    ReadingButton(b, "Search File", Reads(m_fileText),
                  [this] { return File(FileArgument(*this, m_fileText), kBannerChannel, kSearch); });
    b.Row();
    b.TextEdit("Immediate Text", m_bannerText);
    ReadingButton(b, "Banner Text", Reads(m_bannerText), [this] { return ImmediateText(m_bannerText); });

    b.Group("Position");
    Button(b, "Top", {}, "T", kBannerPosition);
    Button(b, "Bottom", {}, "B", kBannerPosition);

    b.Group("Backround");
    OffOn(b, {}, {}, kBannerBackground);

    b.Group("Banner");
    // Reversed, so On sends "0" and Off sends "1", the opposite of the background switch above.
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
    // m_speed is an index into LanternSpeeds. For an index outside the list, such as -1 with
    // nothing selected, value() returns an empty string where plain indexing would be invalid.
    ReadingButton(b, "Velocity", Reads(m_speed),
                  [this] { return FirstCharacter(LanternSpeeds().value(m_speed), {}, kBannerSpeed); });

    b.Group("Font");
    m_colorList = ButtonList(*this, b, "Color", LanternColors(), m_color);
    ReadingButton(b, "Color", Reads(m_color), [this] {
        // The boxes are sent, and so read, only for "Manual": a named colour ignores them.
        if (LanternColors().value(m_color) == QLatin1String(kManualColor) &&
            !ReadBackOnly({&m_red, &m_green, &m_blue}))
            return PageCommand();
        // At this point the boxes have only been read back; whether each one holds a usable pair
        // is checked in ColorCommand.
        return ColorCommand();
    });
    b.Row();
    // The boxes must be made in the order red, green, blue: ColorBox appends each to m_colorEdits,
    // and ColorCommand picks the box to focus from that list by index.
    ColorBox(b, "Red", m_red);
    ColorBox(b, "Green", m_green);
    ColorBox(b, "Blue", m_blue);
    b.Row();
    ButtonList(*this, b, "Font", LanternFonts(), m_font);
    ReadingButton(b, "Font", Reads(m_font),
                  [this] { return Quoted(LanternFonts().value(m_font), {}, kBannerFont); });
    b.Row();
    b.IntEdit("Set:", m_size);
    // The one button that a size which is no integer stops.
    b.Button("Size", Reads(m_size), [this] { return BannerSize(m_size); });

    // Filling the list (first display, coming back) changes the boxes' state as well as the user does.
    connect(m_colorList, &QComboBox::currentIndexChanged, this, [this] { EnableColorBoxes(); });
    // The activated signal comes from the user's own choice and not from changes made in code, so
    // filling the list does not set off this read-back.
    connect(m_colorList, &QComboBox::activated, this, [this] { ReadBackOnly({&m_color, &m_size}); });
}

void CLanternBanTab::ReadingButton(CPageBuilder& b, const QString& label, Reads reads,
                                   std::function<PageCommand()> build) {
    // Action leaves reading and sending to the lambda, which is what allows a size problem to be
    // reported without stopping the button. With letters in the size box, pressing "Velocity"
    // reports the size and still sends the velocity.
    b.Action(label, [this, reads = std::move(reads), build = std::move(build)] {
        // A refused field of the button's own stops it: its previous value must not go out instead.
        if (!ReadBackOnly(reads.members))
            return;
        ReadBackOnly({&m_size}); // reported only: the button does not send the size
        // Building comes last so that it works from the members just read back.
        Send(build());
    });
}

QLineEdit* CLanternBanTab::ColorBox(CPageBuilder& b, const QString& label, QString& member) {
    QLineEdit* edit = b.TextEdit(label, member);
    edit->setMaxLength(kColorBoxLength);
    m_colorBoxes << edit;
    m_colorEdits << edit;
    // TextEdit returns only the edit, so its label is found again by its buddy among the page's
    // children. It joins m_colorBoxes to be enabled and disabled together with its box. The label
    // must already belong to the page here, or it would not be found.
    for (QLabel* text : findChildren<QLabel*>())
        if (text->buddy() == edit)
            m_colorBoxes << text;
    return edit;
}

void CLanternBanTab::EnableColorBoxes() {
    // The list's shown text is compared, not m_color, because the member can still hold the
    // previous index until the next read-back.
    const bool manual = m_colorList->currentText() == QLatin1String(kManualColor);
    for (QWidget* widget : m_colorBoxes)
        widget->setEnabled(manual);
}

// A named colour is sent as quoted text and returns before the boxes are looked at; only the
// manual entry goes on to check and send them.
PageCommand CLanternBanTab::ColorCommand() {
    const QString color = LanternColors().value(m_color);
    if (color != QLatin1String(kManualColor))
        return Quoted(color, {}, kBannerColor);
    // A box that is not a pair would shift the other colours or send a letter the player misreads.
    const QString* boxes[] = {&m_red, &m_green, &m_blue};
    const char* labels[] = {"Red", "Green", "Blue"};
    // The check stops at the first bad box. If green fails, red has passed, blue is not examined,
    // the warning names "Green", the green box gets the focus with its text selected for retyping,
    // and the command is empty. Index i must mean the same colour in boxes, labels and
    // m_colorEdits.
    for (int i = 0; i < 3; ++i) {
        if (!ColorPair(*boxes[i]).isEmpty())
            continue;
        GetPrompter().Show({ColorPairRefusal(QString::fromLatin1(labels[i])),
                            {},
                            Prompter::Buttons::Ok,
                            Prompter::Icon::Warning});
        m_colorEdits[i]->setFocus(Qt::OtherFocusReason);
        m_colorEdits[i]->selectAll();
        return {};
    }
    return ManualColor(m_red, m_green, m_blue);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CLanternBanTab>(PageKind::LanternBanner);
}
