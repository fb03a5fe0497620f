/*
 * Answers from the protocol entry alone; a null entry is tested first and counts as no.
 */
#include "pagelogic/config/SmpteCommands.h"

#include "catalogue/ProtocolInfo.h"

namespace SmpteCommands {

bool Speaks(const ProtocolInfo* protocol) {
    return protocol &&
           (protocol->protocol == ProtocolPioneer || protocol->protocol == ProtocolPioneerVeskNet);
}

} // namespace SmpteCommands
