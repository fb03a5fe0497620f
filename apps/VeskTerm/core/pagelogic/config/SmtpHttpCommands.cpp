/*
 * Maps Set mode and dual Ethernet to enabled controls; the jack buttons stay usable outside Set
 * mode, the jack lists do not.
 */
#include "pagelogic/config/SmtpHttpCommands.h"

#include "catalogue/ProductInfo.h"

namespace SmtpHttpCommands {

bool TextFieldsEnabled(bool set) {
    return set;
}

bool PasswordButtonEnabled(bool set) {
    return set;
}

bool JackButtonsEnabled(const ProductInfo& product) {
    return product.hasDualEthernet;
}

bool JackListsEnabled(const ProductInfo& product, bool set) {
    return set && product.hasDualEthernet;
}

} // namespace SmtpHttpCommands
