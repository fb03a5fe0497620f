#include "pagelogic/config/NetworkCommands.h"

#include "catalogue/ProductInfo.h"
#include "wire/WireText.h"

namespace NetworkCommands {

namespace {

struct Mnemonic {
    const char* standard;
    const char* porticoGet; ///< null: the utility box uses the standard form
    const char* porticoSet;
};

Mnemonic MnemonicOf(Button button) {
    switch (button) {
    case Button::DhcpEnable:
        return {"DH", nullptr, nullptr};
    case Button::IpAddress:
        return {"IP", "?IP", "SETIP"};
    case Button::SubnetMask:
        return {"SM", "?SUB", "SETSUB"};
    case Button::Gateway:
        return {"GW", "?GW", "SETGW"};
    case Button::Username:
        return {"US", "?USERPASS", "SETUSER"};
    case Button::Password:
        return {"PW", nullptr, "SETPASS"};
    case Button::DeviceId:
        return {"ID", nullptr, nullptr};
    }
    return {"", nullptr, nullptr};
}

QByteArray ValueOf(Button button, const Fields& fields) {
    switch (button) {
    case Button::DhcpEnable:
        return fields.dhcp == QLatin1String("On") ? "1" : "0";
    case Button::IpAddress:
        return DottedAddress(fields.ipAddress);
    case Button::SubnetMask:
        return DottedAddress(fields.subnetMask);
    case Button::Gateway:
        return DottedAddress(fields.gateway);
    case Button::Username:
        return WireText::Bytes(fields.username);
    case Button::Password:
        return WireText::Bytes(fields.password);
    case Button::DeviceId:
        return QByteArray::number(fields.deviceId);
    }
    return {};
}

QByteArray JackTarget(const Fields& fields, const ProductInfo& product) {
    return product.hasDualEthernet ? WireText::Bytes(fields.jackText) : QByteArray();
}

QByteArray ReproducerTarget(const Fields& fields, const ProductInfo& product) {
    if (!product.hasReproducerAddressing || fields.jackIndex <= 0)
        return {};
    return "R" + QByteArray::number(fields.jackIndex).rightJustified(2, '0');
}

QByteArray TargetOf(Button button, const Fields& fields, const ProductInfo& product) {
    switch (button) {
    case Button::IpAddress:
    case Button::SubnetMask:
    case Button::Gateway:
        return ReproducerTarget(fields, product) + JackTarget(fields, product);
    case Button::DhcpEnable:
    case Button::Username:
    case Button::Password:
        return JackTarget(fields, product);
    case Button::DeviceId:
        return {};
    }
    return {};
}

PageCommand Command(const QByteArray& value, const QByteArray& rest, Button button) {
    PageCommand command(value + rest);
    if (button == Button::Password)
        command.secret = {0, int(value.size())};
    return command;
}

} // namespace

PageCommand Build(Button button, const Fields& fields, const ProductInfo& product) {
    const Mnemonic mnemonic = MnemonicOf(button);
    const QByteArray value = fields.set ? ValueOf(button, fields) : QByteArray();
    if (product.productId == kPorticoProductId && mnemonic.porticoSet) {
        if (!fields.set)
            return mnemonic.porticoGet ? PageCommand(mnemonic.porticoGet) : PageCommand();
        return Command(value, mnemonic.porticoSet, button);
    }
    return Command(value, TargetOf(button, fields, product) + mnemonic.standard, button);
}

QStringList JackItems(const ProductInfo& product) {
    if (product.hasDualEthernet)
        return {QStringLiteral("A"), QStringLiteral("B")};
    if (!product.hasReproducerAddressing)
        return {};
    QStringList items{QStringLiteral("Controller")};
    for (int i = 1; i <= product.reproducerCount; ++i)
        items << QStringLiteral("Reproducer %1").arg(i);
    return items;
}

bool ButtonEnabled(Button button, const ProductInfo& product, bool set) {
    switch (button) {
    case Button::DhcpEnable:
        return product.hasDhcp;
    case Button::IpAddress:
    case Button::SubnetMask:
    case Button::Gateway:
        return product.hasIpSettings;
    case Button::Username:
        return product.hasUsername;
    case Button::Password:
        return product.hasPassword && set; // a password cannot be queried
    case Button::DeviceId:
        return product.hasDeviceId;
    }
    return false;
}

bool FieldEnabled(Button button, const ProductInfo& product, bool set) {
    return set && ButtonEnabled(button, product, set);
}

QByteArray DottedAddress(quint32 address) {
    return QByteArray::number((address >> 24) & 0xFF) + '.' + QByteArray::number((address >> 16) & 0xFF) +
           '.' + QByteArray::number((address >> 8) & 0xFF) + '.' + QByteArray::number(address & 0xFF);
}

} // namespace NetworkCommands
