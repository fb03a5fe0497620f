#pragma once

#include "pagelogic/video/ChannelCommand.h"
#include "pages/video/ChannelControls.h"

class CPageBuilder;
class ProductInfo;
class QComboBox;

/// The "Channel #" and "Group #" lists of the four-channel player's pages: the channel ("All" for
/// every channel) or the group a command acts on. A page keeps one as a member, so the choices
/// survive like its other fields.
class CQuartetTargets {
public:
    /// Starts the "Channel Control" group with its "Channel #" list.
    void ChannelControl(CPageBuilder& b);
    /// Starts the "Group Control" group, in a column of its own, with its "Group #" list.
    void GroupControl(CPageBuilder& b);
    /// The "Images/Banners" group: its Off and On act on the chosen channel.
    void ImagesBanners(CPageBuilder& b);
    /// The init step: the group list holds 1 to the product's channel count, the first chosen.
    void FillGroups(const ProductInfo* product);

    /// The chosen channel's selector ("*" for "All"), read at the press.
    ChannelControls::Selector Channel() const;
    /// The chosen group's number, read at the press.
    ChannelControls::Selector Group() const;

private:
    QComboBox* m_channelList = nullptr;
    QComboBox* m_groupList = nullptr;
    int m_channel = 0;
    int m_group = 0;
};
