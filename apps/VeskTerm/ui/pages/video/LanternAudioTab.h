#pragma once

#include "pages/video/LanternPlayFile.h"
#include "sheet/ProductPage.h"

/// Audio page of the graphic video station: its audio channel.
class CLanternAudioTab : public CProductPage {
    Q_OBJECT
public:
    explicit CLanternAudioTab(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    CLanternPlayFile m_playFile{*this};
};
