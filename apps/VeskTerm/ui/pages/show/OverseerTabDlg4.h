#pragma once

#include "sheet/ProductPage.h"

#include <QString>

class QLineEdit;

/// "Name/Script" page of the Ethernet show controllers: the device's name and its active script.
class COverseerTabDlg4 : public CProductPage {
    Q_OBJECT
public:
    explicit COverseerTabDlg4(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    QString m_deviceName = QString::fromLatin1(kDeviceNameAtOpen);
    QString m_activeScript = QString::fromLatin1(kActiveScriptAtOpen);

    QLineEdit* m_deviceNameEdit = nullptr;
    QLineEdit* m_activeScriptEdit = nullptr;
    QLineEdit* m_editDate = nullptr;

    static constexpr char kDeviceNameAtOpen[] = "Device1";
    static constexpr char kActiveScriptAtOpen[] = "Script.vesk";
    /// The box only shows an example: the answer to its Get goes to the log.
    static constexpr char kEditDateAtOpen[] = "2009-02-13 23:31:30";
};
