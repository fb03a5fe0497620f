#pragma once

#include "pages/lighting/RecorderUniverses.h"
#include "sheet/ProductPage.h"

#include <QString>

/// The "Set" page of the DMX recorders: forces (holds) a channel at a value or releases every
/// forced channel, switches the DMX feed-through, and chooses how piled-on cues mix.
class CRecorderSetPage : public CProductPage {
    Q_OBJECT
public:
    CRecorderSetPage(CommandTarget& target, UniverseChoice universes, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    /// Channel and value start again at 1 and 0 each time the page is added to the sheet.
    void OnInitPage() override;

private:
    CUniverseBoxes m_universes;
    QString m_channel = QString::fromLatin1(kChannelAtOpen);
    QString m_value = QString::fromLatin1(kValueAtOpen);

    static constexpr char kChannelAtOpen[] = "1";
    static constexpr char kValueAtOpen[] = "0";
};
