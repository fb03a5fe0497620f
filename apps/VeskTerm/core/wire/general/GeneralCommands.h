#pragma once

#include "wire/PageCommand.h"

/// The General page's command bytes; which version query a protocol takes is decided in
/// pagelogic/general/GeneralCommands.h.
namespace GeneralCommands {

/// "?V" with CR: the version query of the text protocols.
PageCommand TextVersionQuery();
/// The framed packet F5 00 00 01 42 43, without CR: the version query of the 8-bit protocols.
PageCommand PacketVersionQuery();

/// "REBOOT" for the two graphic video stations, "XX" for every other product; with CR.
PageCommand Reboot(int productId);

} // namespace GeneralCommands
