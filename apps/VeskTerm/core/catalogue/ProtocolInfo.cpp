/*
 * Turns protocol ids into their display names, builds protocol entries and copies a chosen entry's
 * defaults into the connection settings.
 */
#include "catalogue/ProtocolInfo.h"

#include "settings/TerminalSettings.h"

#include <array>

// The array is indexed by ProtocolId, so its order must follow the enum: 4 gives "Portico(8-bit)".
QString ProtocolDisplayName(int protocol) {
    static const std::array<const char*, 9> names = {
        "None",         "Pioneer", "Pioneer(VeskNet)", "Portico(Test)", "Portico(8-bit)", "Tivane 8-bit",
        "Tivane 9-bit", "MIDI",    "Custom",
    };
    if (protocol < 0 || protocol >= int(names.size()))
        return {};
    return QString::fromLatin1(names[size_t(protocol)]);
}

ProtocolInfo::ProtocolInfo(int protocol_, int connection_, bool isDefault_, QString baudRates_,
                           QString defaultBaud_, int productPort_)
    : protocol(protocol_), connection(connection_), isDefault(isDefault_ ? 1 : 0),
      baudRates(std::move(baudRates_)), defaultBaud(std::move(defaultBaud_)), productPort(productPort_) {}

// A USB or Unbound entry leaves the settings as they were, since neither branch applies.
void ApplyProtocolDefaults(const ProtocolInfo& chosen, DeviceConnection& settings) {
    if (chosen.connection == Serial)
        settings.baudRate = chosen.defaultBaud;
    else if (chosen.connection == Ethernet)
        settings.productUdpPort = chosen.productPort;
}
