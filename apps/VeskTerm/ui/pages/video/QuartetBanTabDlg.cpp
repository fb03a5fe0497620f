/*
 * Builds the banner page on the shared channel and group targets. Colour, font, speed, text,
 * position and the first file search go to the channel selector, and the last search goes to the
 * group selector. Each list is bound to an index, which is turned back into its entry at the
 * press. The groups are filled in later, in the init step.
 */
#include "pages/video/QuartetBanTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/ChannelCommand.h"

#include <QLineEdit>

using namespace ChannelCommand;
using namespace ChannelControls;
using namespace SingleChannel;

CQuartetBanTabDlg::CQuartetBanTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CQuartetBanTabDlg::Build(CPageBuilder& b) {
    const Selector channel = m_targets.Channel();
    m_targets.ChannelControl(b);
    FileSearch(*this, b, "Filename or #", m_channelFile, "Search", channel, kSearch);
    b.Row();
    ButtonList(*this, b, "Set Color", QuartetColors(), m_color);
    // The press reads back the colour index and whatever fields the channel selector uses, then
    // looks the name up. For an index outside the list, such as -1, value() yields an empty string
    // instead of failing.
    b.Button("Set Color", Reads(m_color).And(channel.fields),
             [this, channel] { return Quoted(QuartetColors().value(m_color), channel.Get(), kBannerColor); });
    b.Row();
    ButtonList(*this, b, "Set Font", QuartetFonts(), m_font);
    b.Button("Set Font", Reads(m_font).And(channel.fields),
             [this, channel] { return Quoted(QuartetFonts().value(m_font), channel.Get(), kBannerFont); });
    b.Row();
    ButtonList(*this, b, "Banner Speed", QuartetSpeeds(), m_speed);
    // Speed is passed through FirstCharacter, where colour and font use Quoted.
    b.Button("Banner Speed", Reads(m_speed).And(channel.fields), [this, channel] {
        return FirstCharacter(QuartetSpeeds().value(m_speed), channel.Get(), kBannerSpeed);
    });
    b.Row();
    auto* text = new QLineEdit;
    text->setAlignment(Qt::AlignLeft);
    PlaceBesideButton(b, text, "Banner Text");
    b.BindText(text, m_bannerText);
    b.Button("Banner Text", Reads(m_bannerText).And(channel.fields),
             [this, channel] { return Text(m_bannerText, channel.Get(), kBannerText); });

    b.Group("Position");
    Button(b, "Top", channel, "T", kBannerPosition);
    Button(b, "Bottom", channel, "B", kBannerPosition);

    m_targets.ImagesBanners(b);

    m_targets.GroupControl(b);
    // Group files have a search mnemonic of their own here, unlike the channel search above, which
    // uses kSearch.
    FileSearch(*this, b, "Filename or #", m_groupFile, "Search", m_targets.Group(), kGroupSearch);
}

void CQuartetBanTabDlg::OnInitPage() {
    // The groups depend on the selected product, so they are filled here and not in Build.
    m_targets.FillGroups(Product());
}

namespace {
const PageRegistration kRegistered = RegisterPage<CQuartetBanTabDlg>(PageKind::QuartetBanner);
}
