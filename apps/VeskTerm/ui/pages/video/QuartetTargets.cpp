#include "pages/video/QuartetTargets.h"

#include "sheet/PageBuilder.h"
#include "wire/WireText.h"

#include <QComboBox>

using namespace ChannelCommand;

void CQuartetTargets::ChannelControl(CPageBuilder& b) {
    b.Group("Channel Control");
    m_channelList = b.List("Channel #", m_channel);
    m_channelList->addItems(ChannelEntries());
    b.Row();
}

void CQuartetTargets::GroupControl(CPageBuilder& b) {
    b.Column();
    b.Group("Group Control");
    m_groupList = b.List("Group #", m_group);
    b.Row();
}

void CQuartetTargets::ImagesBanners(CPageBuilder& b) {
    b.Group("Images/Banners");
    ChannelControls::OffOn(b, {}, Channel(), kImages);
}

void CQuartetTargets::FillGroups(const ProductInfo* product) {
    m_groupList->clear();
    m_groupList->addItems(GroupEntriesOf(product));
    m_groupList->setCurrentIndex(0);
}

ChannelControls::Selector CQuartetTargets::Channel() const {
    return ChannelControls::Selector::ReadAtPress(
        [this] { return ChannelSelector(m_channelList->itemText(m_channel)); }, Reads(m_channel));
}

ChannelControls::Selector CQuartetTargets::Group() const {
    return ChannelControls::Selector::ReadAtPress(
        [this] { return WireText::Bytes(m_groupList->itemText(m_group)); }, Reads(m_group));
}
