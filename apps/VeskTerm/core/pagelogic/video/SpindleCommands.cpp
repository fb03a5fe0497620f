/*
 * Compares the connection's protocol entry with the two accepted protocols; null gives false.
 */
#include "pagelogic/video/SpindleCommands.h"

#include "catalogue/ProtocolInfo.h"

namespace Spindle {

bool Speaks(const ProtocolInfo* protocol) {
    return protocol &&
           (protocol->protocol == ProtocolPioneer || protocol->protocol == ProtocolPioneerVeskNet);
}

} // namespace Spindle
