#pragma once

#include "wire/PageCommand.h"

#include <QString>
#include <QStringList>

class ProductInfo;

/// The Network page's commands as plain functions of its field values and the product.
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

/// The command a click sends; the password, where it is sent, is the secret range.
PageCommand Build(Button button, const Fields& fields, const ProductInfo& product);

/// "A", "B" with two Ethernet jacks; "Controller", "Reproducer 1".. with reproducer addressing;
/// otherwise nothing and the list is hidden.
QStringList JackItems(const ProductInfo& product);

bool ButtonEnabled(Button button, const ProductInfo& product, bool set);
/// The value field beside the button.
bool FieldEnabled(Button button, const ProductInfo& product, bool set);

/// First octet first, no leading zeros: 192.168.0.254.
QByteArray DottedAddress(quint32 address);

} // namespace NetworkCommands
