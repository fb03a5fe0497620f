#pragma once

#include "wire/config/SmpteCommands.h"

class ProtocolInfo;

/// The SMPTE page's rule; its commands are in wire/config/SmpteCommands.h.
namespace SmpteCommands {

/// Only the players' own protocol, plain or framed, understands these commands.
bool Speaks(const ProtocolInfo* protocol);

} // namespace SmpteCommands
