#pragma once

#include "catalogue/ProtocolInfo.h"
#include "channels/SerialPortList.h"
#include "session/ConnectionChoice.h"
#include "session/ProtocolPicks.h"
#include "settings/TerminalSettings.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class ProductInfo;
class Prompter;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class SerialPortWatch;

/// What the connection dialog needs to know besides the settings.
struct ConnectionConfigOptions {
    /// The main window's start-up probe results. Serial is also treated as unavailable in the dialog
    /// when no free port is found.
    bool serialAvailable = true;
    bool ethernetAvailable = true;
    /// Lists the free serial ports, given the stored port name; empty means the system's ports.
    std::function<QStringList(const QString& storedName)> listFreePorts;
    /// What the system says of its ports (descriptions, ids, stable names); empty means
    /// SerialPortList::SystemPorts. With showAll, legacy slots without hardware are included.
    std::function<QList<SerialPortList::PortDetails>(bool showAll)> describePorts;
    /// Refresh the port list while the dialog is open, as adapters come and go.
    bool watchPorts = true;
};

/// "Connection Setup": connection kind, the selected product's protocol for it, serial port and
/// rate, Ethernet addresses and ports, and the unit-address prefix.
///
/// Works on copies of the settings and of the session's protocol pick of each kind; the product
/// record is only read. Result() is meaningful after exec() returned Accepted.
class CConnectionConfig : public QDialog {
    Q_OBJECT
public:
    CConnectionConfig(TerminalSettings settings, const ProtocolPicks& picks, Prompter& prompter,
                      QWidget* parent = nullptr, ConnectionConfigOptions options = {});

    ConnectionChoice Result() const;
    /// Serial availability as the dialog sees it (cleared when no free port was found).
    bool SerialAvailable() const { return m_serialAvailable; }

    void accept() override;

private:
    void BuildControls();
    void ShowValues();
    void FillProtocolList();
    void FillPortList();
    /// The list again, as adapters came or went; what the user chose or typed stays.
    void RefreshPortList();
    void FillRateList();
    void UpdateEnabledStates();
    /// The protocol picked for the kind on show; null when the product has none for it.
    const ProtocolInfo* CurrentProtocol() const;

    void OnKindClicked(ConnectionKind kind);
    void OnProtocolChosen(int index);
    void OnPortChosen(int index);
    void OnPortTyped(const QString& text);
    void OnRateChosen(int index);
    void OnAddressEdited(const QString& text);

    TerminalSettings m_settings;
    const ProductInfo& m_product;
    std::array<const ProtocolInfo*, kConnectionKindCount> m_protocols; ///< the pick of each kind
    Prompter& m_prompter;
    bool m_serialAvailable;
    bool m_ethernetAvailable;
    std::function<QStringList(const QString&)> m_listFreePorts;
    std::function<QList<SerialPortList::PortDetails>(bool)> m_describePorts;
    SerialPortWatch* m_portWatch = nullptr;

    QButtonGroup* m_kindButtons = nullptr;
    QAbstractButton* m_serialRadio = nullptr;
    QAbstractButton* m_ethernetRadio = nullptr;
    QAbstractButton* m_usbRadio = nullptr;
    QComboBox* m_protocolList = nullptr;
    QGroupBox* m_serialGroup = nullptr;
    QLabel* m_portLabel = nullptr;
    QComboBox* m_portList = nullptr;
    QCheckBox* m_showAllPortsCheck = nullptr;
    QCheckBox* m_reconnectCheck = nullptr;
    QComboBox* m_rateList = nullptr;
    QGroupBox* m_ethernetGroup = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLineEdit* m_localPortEdit = nullptr;
    QLabel* m_localPortLabel = nullptr;
    QLineEdit* m_productPortEdit = nullptr;
    QLabel* m_productPortLabel = nullptr;
    QCheckBox* m_sendUnitAddressCheck = nullptr;
    QLabel* m_unitAddressLabel = nullptr;
    QLineEdit* m_unitAddressEdit = nullptr;
};

/// The address control's dotted form of what the address field holds: empty parts read as 0, so a
/// partly typed "10.0." is "10.0.0.0".
QString DottedAddress(const QString& text);
