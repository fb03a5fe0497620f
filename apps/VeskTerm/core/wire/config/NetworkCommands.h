#pragma once

#include "wire/PageCommand.h"

#include <QByteArray>
#include <QString>

/// The Network page's commands as plain functions of its field values and what the product takes;
/// the page's rules for a product record are in pagelogic/config/NetworkCommands.h.
namespace NetworkCommands {

enum class Button { DhcpEnable, IpAddress, SubnetMask, Gateway, Username, Password, DeviceId };

/// The page's values as last read from its controls.
struct Fields {
    bool set = false;
    int jackIndex = 0; ///< position of the "Ethernet Jack" selection ("Controller" is 0)
    QString jackText;  ///< its text
    QString dhcp = QStringLiteral("Off");
    quint32 ipAddress = 0xC0A800FE;  ///< 192.168.0.254
    quint32 subnetMask = 0xFFFFFF00; ///< 255.255.255.0
    quint32 gateway = 0xC0A80001;    ///< 192.168.0.1
    QString username = QStringLiteral("admin");
    QString password;
    int deviceId = 0;
};

inline constexpr int kDeviceIdMin = 0;
inline constexpr int kDeviceIdMax = 126;
inline constexpr int kPorticoProductId = 12;

/// What the commands depend on besides the fields.
struct Target {
    bool portico = false;              ///< the utility box: its own Get and Set forms
    bool dualEthernet = false;         ///< the jack text goes before the mnemonic
    bool reproducerAddressing = false; ///< "R01".. before the address mnemonics
};

/// The command a click sends; the password, where it is sent, is the secret range.
PageCommand Build(Button button, const Fields& fields, const Target& target);

/// First octet first, no leading zeros: 192.168.0.254.
QByteArray DottedAddress(quint32 address);

} // namespace NetworkCommands
