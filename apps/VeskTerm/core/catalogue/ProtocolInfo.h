#pragma once

#include <QString>

struct DeviceConnection;

/// Protocols a product may speak; the display names are compared as text when a protocol is
/// chosen by name, so they must stay exactly as they are.
enum ProtocolId : int {
    ProtocolNone = 0,
    ProtocolPioneer = 1,
    ProtocolPioneerVeskNet = 2,
    ProtocolPorticoTest = 3,
    ProtocolPortico8Bit = 4,
    ProtocolTivane8Bit = 5,
    ProtocolTivane9Bit = 6,
    ProtocolMidi = 7,
    ProtocolCustom = 8,
};

/// Connection kinds; also the index of a product's three protocol lists.
enum ConnectionKind : int {
    Serial = 0,
    Ethernet = 1,
    Usb = 2,
    Unbound = 3,
};

inline constexpr int kConnectionKindCount = 3;

/// Display name of a protocol id; empty for ids outside the known range.
QString ProtocolDisplayName(int protocol);

/// One protocol entry of a product for one connection kind.
class ProtocolInfo {
public:
    ProtocolInfo() = default;
    ProtocolInfo(int protocol, int connection, bool isDefault, QString baudRates, QString defaultBaud,
                 int productPort);
    virtual ~ProtocolInfo() = default;

    QString DisplayName() const { return ProtocolDisplayName(protocol); }

    int protocol = ProtocolNone;
    int connection = Unbound;
    int isDefault = 0;
    QString baudRates;   ///< serial: ascending rates separated by single commas
    QString defaultBaud; ///< serial: the rate preselected
    int productPort = 0; ///< Ethernet: the product's UDP port
};

/// A chosen protocol brings its defaults: a serial one its preselected rate, an Ethernet one the
/// product's UDP port. Nothing else in the settings changes.
void ApplyProtocolDefaults(const ProtocolInfo& chosen, DeviceConnection& settings);
