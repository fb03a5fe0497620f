#pragma once

#include "pagelogic/config/NetworkCommands.h"
#include "sheet/ProductPage.h"

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

/// The "Network" page: the product's DHCP, addresses, user name, password and device id, one
/// setting per click, queried (Get) or set (Set).
class CNetworkTabDlg : public CProductPage {
    Q_OBJECT
public:
    /// The setting that holds the password the page offers at creation, and its shipped value.
    static constexpr char kDefaultPasswordSetting[] = "DefaultDevicePassword";
    static constexpr char kShippedDefaultPassword[] = "mulberry";

    explicit CNetworkTabDlg(CommandTarget& target, QWidget* parent = nullptr);

    void LoadSettings(const SettingsStore& store) override;

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    using Button = NetworkCommands::Button;
    static constexpr int kButtonCount = 7;

    void AddRow(CPageBuilder& b, Button button, const QString& label,
                const std::function<QWidget*(const QString&)>& makeField);
    void ApplyEnabling();
    void ModeClicked();
    PageCommand Command(Button button);

    int m_mode = 0; ///< 0 Get, 1 Set
    NetworkCommands::Fields m_fields;
    QString m_defaultPassword = QString::fromLatin1(kShippedDefaultPassword);

    QLabel* m_jackLabel = nullptr;
    QComboBox* m_jackList = nullptr;
    QComboBox* m_dhcpList = nullptr;
    QLineEdit* m_ipAddress = nullptr;
    QLineEdit* m_subnetMask = nullptr;
    QLineEdit* m_gateway = nullptr;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_password = nullptr;
    std::array<QPushButton*, kButtonCount> m_buttons{};
    std::array<QWidget*, kButtonCount> m_fieldsOf{};
};
