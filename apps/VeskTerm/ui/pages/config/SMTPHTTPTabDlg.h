#pragma once

#include "pagelogic/config/SmtpHttpCommands.h"
#include "sheet/ProductPage.h"

#include <vector>

class QComboBox;
class QPushButton;
class QWidget;

/// The "SMTP/HTTP" page of the Ethernet show controllers and the DMX recorders: their e-mail client
/// and web server settings, queried (Get) or set (Set), and an e-mail sent at once.
class CSMTPHTTPTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CSMTPHTTPTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    using Button = SmtpHttpCommands::Button;

    QPushButton* AddSetting(CPageBuilder& b, Button button, const QString& label);
    void ModeClicked();
    void ApplyEnabling();

    int m_mode = 0; ///< 0 Get, 1 Set
    SmtpHttpCommands::Fields m_fields;

    QPushButton* m_httpJackButton = nullptr;
    QPushButton* m_smtpJackButton = nullptr;
    QPushButton* m_passwordButton = nullptr;
    QComboBox* m_httpJack = nullptr;
    QComboBox* m_smtpJack = nullptr;
    std::vector<QWidget*> m_setOnlyFields;
};
