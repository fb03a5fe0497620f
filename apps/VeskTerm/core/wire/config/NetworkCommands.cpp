/*
 * Turns a click on a network button into one command, either asking for a setting or changing it.
 * Build looks up the button's mnemonics, takes the value only when setting, and then picks the
 * utility box's own form or the standard one. The standard form is value, target prefix, mnemonic;
 * the utility box's form has no target prefix. Because the value comes first, the password's
 * secret range can start at 0.
 */
#include "wire/config/NetworkCommands.h"

#include "wire/WireText.h"

namespace NetworkCommands {

namespace {

struct Mnemonic {
    const char* standard;
    const char* porticoGet; ///< null: the utility box uses the standard form
    const char* porticoSet;
};

// A null porticoSet sends the button to the standard form even on the utility box, for Get as well
// as Set. A null porticoGet beside a porticoSet means the box has no query for that value.
Mnemonic MnemonicOf(Button button) {
    switch (button) {
    case Button::DhcpEnable: return {"DH", nullptr, nullptr};
    case Button::IpAddress: return {"IP", "?IP", "SETIP"};
    case Button::SubnetMask: return {"SM", "?SUB", "SETSUB"};
    case Button::Gateway: return {"GW", "?GW", "SETGW"};
    case Button::Username: return {"US", "?USERPASS", "SETUSER"};
    case Button::Password: return {"PW", nullptr, "SETPASS"};
    case Button::DeviceId: return {"ID", nullptr, nullptr};
    }
    return {"", nullptr, nullptr};
}

QByteArray ValueOf(Button button, const Fields& fields) {
    switch (button) {
    // Only the exact text "On" enables DHCP; anything else, an empty text included, sends "0".
    case Button::DhcpEnable: return fields.dhcp == QLatin1String("On") ? "1" : "0";
    case Button::IpAddress: return DottedAddress(fields.ipAddress);
    case Button::SubnetMask: return DottedAddress(fields.subnetMask);
    case Button::Gateway: return DottedAddress(fields.gateway);
    // The conversion does not check the text, so username and password must have passed
    // WireText::IsEncodable before they reach Build.
    case Button::Username: return WireText::Bytes(fields.username);
    case Button::Password: return WireText::Bytes(fields.password);
    case Button::DeviceId: return QByteArray::number(fields.deviceId);
    }
    return {};
}

QByteArray JackTarget(const Fields& fields, const Target& target) {
    return target.dualEthernet ? WireText::Bytes(fields.jackText) : QByteArray();
}

QByteArray ReproducerTarget(const Fields& fields, const Target& target) {
    // Position 0 is "Controller", which takes no prefix. Position 3 gives "R03" and position 12
    // "R12".
    if (!target.reproducerAddressing || fields.jackIndex <= 0)
        return {};
    return "R" + QByteArray::number(fields.jackIndex).rightJustified(2, '0');
}

QByteArray TargetOf(Button button, const Fields& fields, const Target& target) {
    switch (button) {
    case Button::IpAddress:
    case Button::SubnetMask:
    // When both apply, the reproducer number goes before the jack text.
    case Button::Gateway: return ReproducerTarget(fields, target) + JackTarget(fields, target);
    case Button::DhcpEnable:
    case Button::Username:
    case Button::Password: return JackTarget(fields, target);
    case Button::DeviceId: return {};
    }
    return {};
}

PageCommand Command(const QByteArray& value, const QByteArray& rest, Button button) {
    PageCommand command(value + rest);
    // On a Get the value is empty, so the range has length 0 and nothing is masked.
    if (button == Button::Password)
        command.secret = {0, int(value.size())};
    return command;
}

} // namespace

PageCommand Build(Button button, const Fields& fields, const Target& target) {
    const Mnemonic mnemonic = MnemonicOf(button);
    const QByteArray value = fields.set ? ValueOf(button, fields) : QByteArray();
    if (target.portico && mnemonic.porticoSet) {
        // A password Get on the utility box ends here with an empty command, so nothing is sent.
        if (!fields.set)
            return mnemonic.porticoGet ? PageCommand(mnemonic.porticoGet) : PageCommand();
        return Command(value, mnemonic.porticoSet, button);
    }
    return Command(value, TargetOf(button, fields, target) + mnemonic.standard, button);
}

QByteArray DottedAddress(quint32 address) {
    // Each shift brings one octet to the low byte and the mask drops those above it: 0xC0A800FE >>
    // 16 is 0xC0A8, masked to 0xA8, which is 168.
    return QByteArray::number((address >> 24) & 0xFF) + '.' + QByteArray::number((address >> 16) & 0xFF) +
           '.' + QByteArray::number((address >> 8) & 0xFF) + '.' + QByteArray::number(address & 0xFF);
}

} // namespace NetworkCommands
