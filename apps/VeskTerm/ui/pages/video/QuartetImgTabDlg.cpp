/*
 * Builds the image page on the shared channel and group targets. An image file can be sent to
 * either, each with its own file field, while the position buttons address the channel alone. The
 * init step fills the groups from the selected product.
 */
#include "pages/video/QuartetImgTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/ChannelCommand.h"

using namespace ChannelCommand;
using namespace ChannelControls;
using namespace SingleChannel;

CQuartetImgTabDlg::CQuartetImgTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CQuartetImgTabDlg::Build(CPageBuilder& b) {
    const Selector channel = m_targets.Channel();
    m_targets.ChannelControl(b);
    FileSearch(*this, b, "Filename or #", m_channelFile, "Show Image", channel, kSearch);

    b.Group("Position");
    // The buttons come from the code table, so a position added there appears here without a
    // change.
    PositionButtons(b, kQuartetImagePositions, channel, kImagePosition);

    m_targets.ImagesBanners(b);

    m_targets.GroupControl(b);
    // The group's image is shown with the channel mnemonic, the group number standing as selector.
    FileSearch(*this, b, "Filename or #", m_groupFile, "Show Image", m_targets.Group(), kSearch);
}

void CQuartetImgTabDlg::OnInitPage() {
    m_targets.FillGroups(Product());
}

namespace {
const PageRegistration kRegistered = RegisterPage<CQuartetImgTabDlg>(PageKind::QuartetImage);
}
