#pragma once

#include "pagelogic/config/SmpteCommands.h"
#include "sheet/ProductPage.h"

#include <array>

class QWidget;

/// The "SMPTE" page of the multi-channel players: their time-code settings, queried (Get) or set
/// (Set). Every field and the Get/Set choice start again from their initial values whenever the
/// page's window is created.
class CSMPTEConfigTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CSMPTEConfigTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    PageCommand Command(SmpteCommands::Button button);
    void ModeClicked();
    void ApplyEnabling();

    int m_mode = 0; ///< 0 Get, 1 Set
    SmpteCommands::Fields m_fields = SmpteCommands::InitialFields();
    std::array<QWidget*, SmpteCommands::kButtonCount> m_fieldWidgets{};
};
