#pragma once

#include "catalogue/ProtocolInfo.h"
#include "settings/TerminalSettings.h"

#include <QString>

#include <array>

/// What the connection dialog hands back on OK: the connection values it edited, and the protocol
/// picked for each kind (by display name; empty for a kind the product does not offer). The dialog
/// works on copies; the session takes this in one step (TerminalSession::ApplyConnectionChoice).
struct ConnectionChoice : DeviceConnection {
    std::array<QString, kConnectionKindCount> protocols{};
};
