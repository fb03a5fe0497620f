/*
 * Chooses the version query by protocol and leaves its bytes to the wire functions; a null or
 * unlisted protocol gives a default-constructed command.
 */
#include "pagelogic/general/GeneralCommands.h"

#include "catalogue/ProtocolInfo.h"

namespace GeneralCommands {

PageCommand VersionQuery(const ProtocolInfo* protocol) {
    if (!protocol)
        return {};
    switch (protocol->protocol) {
    case ProtocolPioneer:
    case ProtocolPioneerVeskNet:
    case ProtocolPorticoTest: return TextVersionQuery();
    case ProtocolPortico8Bit:
    case ProtocolTivane8Bit: return PacketVersionQuery();
    default: return {};
    }
}

} // namespace GeneralCommands
