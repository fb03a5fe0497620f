#include "pages/video/QuartetTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/ChannelCommand.h"

#include <QComboBox>

using namespace ChannelCommand;
using namespace ChannelControls;
using namespace SingleChannel;

CQuartetTabDlg::CQuartetTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CQuartetTabDlg::Build(CPageBuilder& b) {
    const Selector channel = m_targets.Channel();
    m_targets.ChannelControl(b);
    Button(b, "Play", channel, {}, kPlay);
    Button(b, "Loop", channel, {}, kLoop);
    Button(b, "Stop", channel, {}, kStop);
    Button(b, "Still", channel, {}, kStill);
    Button(b, "Pause", channel, {}, kPause);
    b.Row();
    FileSearch(*this, b, {}, m_channelFile, "Search", channel, kSearch);
    b.Row();
    m_assignList = ButtonList(*this, b, "Assign Group", {}, m_assign);
    b.Button("Assign Group", Reads(m_assign).And(channel.fields),
             [this, channel] { return AssignGroup(m_assignList->itemText(m_assign), channel.Get()); });
    b.Row();
    ButtonList(*this, b, "Aspect", QuartetAspects(), m_aspect);
    b.Button("Aspect", Reads(m_aspect).And(channel.fields),
             [this, channel] { return Position(m_aspect, channel.Get(), kAspect); });
    b.Row();
    ButtonList(*this, b, "Output", QuartetOutputs(), m_output);
    b.Button("Output", Reads(m_output).And(channel.fields),
             [this, channel] { return Text(QuartetOutputs().value(m_output), channel.Get(), kVideo); });
    b.Row();
    ButtonList(*this, b, "Colorspace", QuartetColorspaces(), m_colorspace);
    b.Button("Colorspace", Reads(m_colorspace).And(channel.fields),
             [this, channel] { return Position(m_colorspace, channel.Get(), kColorspace); });
    b.Row();
    OffOn(b, "Video", channel, kVideo);
    b.Row();
    OffOn(b, "Audio", channel, kAudio);
    b.Row();
    Button(b, "Status", channel, {}, kStatus);
    Button(b, "Reset", channel, {}, kReset);

    const Selector group = m_targets.Group();
    m_targets.GroupControl(b);
    Button(b, "Play", group, {}, kGroupPlay);
    Button(b, "Loop", group, {}, kGroupLoop);
    Button(b, "Stop", group, {}, kGroupStop);
    b.Row();
    Button(b, "Still", group, {}, kGroupStill);
    Button(b, "Pause", group, {}, kGroupPause);
    b.Row();
    FileSearch(*this, b, {}, m_groupFile, "Search", group, kGroupSearch);
}

void CQuartetTabDlg::OnInitPage() {
    m_targets.FillGroups(Product());
    m_assignList->clear();
    m_assignList->addItems(AssignEntries(ChannelCountOf(Product())));
    m_assignList->setCurrentIndex(0);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CQuartetTabDlg>(PageKind::QuartetControl);
}
