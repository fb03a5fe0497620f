#include "pagelogic/general/GeneralCommands.h"

#include "catalogue/ProtocolInfo.h"
#include "session/ArgumentHelpers.h"

namespace GeneralCommands {

namespace {
constexpr int kLanternId = 2;
constexpr int kLanternHdId = 3;
constexpr char kVersionPayload = 'B';
} // namespace

PageCommand VersionQuery(const ProtocolInfo* protocol) {
    if (!protocol)
        return {};
    switch (protocol->protocol) {
    case ProtocolPioneer:
    case ProtocolPioneerVeskNet:
    case ProtocolPorticoTest:
        return PageCommand("?V");
    case ProtocolPortico8Bit:
    case ProtocolTivane8Bit:
        return PageCommand::WithoutCr(BuildFramedPacket(QByteArray(1, kVersionPayload), 0));
    default:
        return {};
    }
}

PageCommand Reboot(int productId) {
    return PageCommand(productId == kLanternId || productId == kLanternHdId ? "REBOOT" : "XX");
}

} // namespace GeneralCommands
