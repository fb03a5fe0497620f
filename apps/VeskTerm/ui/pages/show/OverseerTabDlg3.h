#pragma once

#include "sheet/ProductPage.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

/// "Redundant" page of the Ethernet show controllers: the partner controller's address and jack,
/// the master/slave role and how long a slave waits before it takes over.
class COverseerTabDlg3 : public CProductPage {
    Q_OBJECT
public:
    explicit COverseerTabDlg3(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;
    void OnInitPage() override;

private:
    /// A list whose edit part may be typed into; only the position of the entry it shows counts
    /// (-1 when the text is none of the entries).
    QComboBox* PositionList(CPageBuilder& b, const QString& label, int& position);

    quint32 m_address = kAddressAtOpen;
    int m_jack = 0;
    int m_masterSlave = 0;
    QString m_timeout = QString::fromLatin1(kTimeoutAtOpen);

    QLineEdit* m_addressEdit = nullptr;
    QComboBox* m_jackList = nullptr;
    QPushButton* m_jackSet = nullptr;
    QPushButton* m_jackGet = nullptr;
    QComboBox* m_masterSlaveList = nullptr;
    QLineEdit* m_timeoutEdit = nullptr;

    static constexpr quint32 kAddressAtOpen = 0xC0A800FE; ///< 192.168.0.254
    static constexpr char kTimeoutAtOpen[] = "5000";      ///< milliseconds
};
