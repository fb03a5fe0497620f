/*
 * Builds the version queries and the reboot command without any page state; the one choice made
 * here is the reboot text, picked by product id.
 */
#include "wire/general/GeneralCommands.h"

#include "wire/ArgumentHelpers.h"

namespace GeneralCommands {

namespace {
constexpr int kLanternId = 2;
constexpr int kLanternHdId = 3;
constexpr char kVersionPayload = 'B';
} // namespace

PageCommand TextVersionQuery() {
    return PageCommand("?V");
}

PageCommand PacketVersionQuery() {
    return PageCommand::WithoutCr(BuildFramedPacket(QByteArray(1, kVersionPayload), 0));
}

PageCommand Reboot(int productId) {
    // An id that is not known here also falls to "XX".
    return PageCommand(productId == kLanternId || productId == kLanternHdId ? "REBOOT" : "XX");
}

} // namespace GeneralCommands
