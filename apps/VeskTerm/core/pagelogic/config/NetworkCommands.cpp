/*
 * Answers from the product's flags which command, jack entries and controls the Network page gets.
 * Build reduces the product to a Target and leaves the message to the overload that takes one;
 * FieldEnabled narrows ButtonEnabled by Set mode.
 */
#include "pagelogic/config/NetworkCommands.h"

#include "catalogue/ProductInfo.h"

namespace NetworkCommands {

PageCommand Build(Button button, const Fields& fields, const ProductInfo& product) {
    return Build(button, fields,
                 Target{product.productId == kPorticoProductId, product.hasDualEthernet != 0,
                        product.hasReproducerAddressing != 0});
}

QStringList JackItems(const ProductInfo& product) {
    // Two jacks take precedence over reproducer addressing, so a product with both flags lists
    // just "A" and "B".
    if (product.hasDualEthernet)
        return {QStringLiteral("A"), QStringLiteral("B")};
    if (!product.hasReproducerAddressing)
        return {};
    // The controller always comes first: a count of 2 gives three entries, a count of 0 gives
    // "Controller" alone.
    QStringList items{QStringLiteral("Controller")};
    for (int i = 1; i <= product.reproducerCount; ++i)
        items << QStringLiteral("Reproducer %1").arg(i);
    return items;
}

bool ButtonEnabled(Button button, const ProductInfo& product, bool set) {
    switch (button) {
    case Button::DhcpEnable: return product.hasDhcp;
    case Button::IpAddress:
    case Button::SubnetMask:
    case Button::Gateway: return product.hasIpSettings;
    case Button::Username: return product.hasUsername;
    case Button::Password: return product.hasPassword && set; // a password cannot be queried
    case Button::DeviceId: return product.hasDeviceId;
    }
    return false;
}

bool FieldEnabled(Button button, const ProductInfo& product, bool set) {
    return set && ButtonEnabled(button, product, set);
}

} // namespace NetworkCommands
