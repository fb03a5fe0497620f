#pragma once

#include "sheet/ProductPage.h"

#include <QString>

/// "Control" page of the Ethernet show controllers: sequences, variables, outputs and messages to
/// the devices on their ports. Every field is sent exactly as typed.
class COverseerTabDlg : public CProductPage {
    Q_OBJECT
public:
    explicit COverseerTabDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    QString m_sequence = QStringLiteral("default");
    QString m_variable = QStringLiteral("myVar");
    QString m_value = QStringLiteral("1");
    QString m_output = QStringLiteral("output1");
    QString m_device = QStringLiteral("myDevice");
    /// Written in the controller's own quoted-text-and-hex notation, which the page does not read.
    QString m_message = QStringLiteral("\"my message\"h0D");
};
