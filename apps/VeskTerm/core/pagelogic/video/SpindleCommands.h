#pragma once

#include "wire/video/SpindleCommands.h"

class ProtocolInfo;

/// The multi-channel players' page rules; their command bytes are in wire/video/SpindleCommands.h.
namespace Spindle {

/// Only the players' own protocol, plain or framed, understands the reproducer and controller
/// commands; with no protocol entry for the connection in use there is nothing to speak either.
bool Speaks(const ProtocolInfo* protocol);

} // namespace Spindle
