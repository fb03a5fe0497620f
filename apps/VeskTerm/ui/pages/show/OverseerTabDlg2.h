#pragma once

#include "sheet/ProductPage.h"

#include <QString>

#include <array>

class QGroupBox;
class QLineEdit;

/// "Control2" page of the Ethernet show controllers: the controller's display, script commands run
/// at once, and its time-code generator. Warden has no display and no generator.
class COverseerTabDlg2 : public CProductPage {
    Q_OBJECT
public:
    explicit COverseerTabDlg2(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    /// The script command, or nothing after saying what is missing.
    PageCommand ExecuteCommand();

    QString m_displayText = QStringLiteral("Display Text");
    int m_row = 1;
    int m_column = 1;
    QString m_device = QStringLiteral("1");
    QString m_command = QStringLiteral("Start");
    std::array<QString, 4> m_data;
    QString m_time = QStringLiteral("00:00:00.00");

    QGroupBox* m_display = nullptr;
    QGroupBox* m_timecode = nullptr;
    QLineEdit* m_timeEdit = nullptr;
};
