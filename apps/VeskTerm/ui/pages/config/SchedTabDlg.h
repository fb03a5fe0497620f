#pragma once

#include "pagelogic/config/SchedCommands.h"
#include "sheet/ProductPage.h"

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QWidget;

/// The "Date/Time" page: the product's clock, time zone, daylight saving, location and network
/// time, queried (Get) or set (Set), with the PC's own values when "Use PC Settings" is ticked.
class CSchedTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CSchedTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    using Button = SchedCommands::Button;
    static constexpr int kButtonCount = 10;

    void AddButton(CPageBuilder& b, Button button, const QString& label);
    void Clicked(Button button);
    /// Sends the first message now and each further one a pause after the one before, without
    /// holding up the window.
    void SendInTurn(const std::vector<PageCommand>& commands);
    void ReadAndApplyEnabling();
    void ApplyEnabling();

    int m_mode = 0;  ///< 0 Get, 1 Set
    int m_usePc = 1; ///< "Use PC Settings"
    int m_south = 0; ///< 0 "N", 1 "S"
    int m_west = 0;  ///< 0 "E", 1 "W"
    SchedCommands::Fields m_fields;

    QCheckBox* m_usePcBox = nullptr;
    QTimeEdit* m_time = nullptr;
    QDateEdit* m_date = nullptr;
    QComboBox* m_timeZone = nullptr;
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
    std::array<QRadioButton*, 4> m_hemispheres{}; ///< N, S, E, W
    QComboBox* m_dstEnable = nullptr;
    QComboBox* m_dstType = nullptr;
    QComboBox* m_ntpEnable = nullptr;
    QLineEdit* m_ntpServer = nullptr;
    QComboBox* m_jack = nullptr;
    std::array<QPushButton*, kButtonCount> m_buttons{};
};
