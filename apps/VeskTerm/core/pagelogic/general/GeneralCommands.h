#pragma once

#include "wire/PageCommand.h"
#include "wire/general/GeneralCommands.h"

class ProtocolInfo;

/// The General page's two commands, by protocol and product (Reboot is in the wire header).
namespace GeneralCommands {

/// The version query: "?V" with CR for the text protocols (Pioneer, Pioneer(VeskNet), Portico(Test)),
/// the framed packet F5 00 00 01 42 43 without CR for the 8-bit protocols, nothing otherwise.
PageCommand VersionQuery(const ProtocolInfo* protocol);

} // namespace GeneralCommands
