#pragma once

#include "wire/config/NetworkCommands.h"

#include <QString>
#include <QStringList>

class ProductInfo;

/// The Network page's commands for a product, and which controls it has; the bytes are in
/// wire/config/NetworkCommands.h.
namespace NetworkCommands {

/// The command a click sends; the password, where it is sent, is the secret range.
PageCommand Build(Button button, const Fields& fields, const ProductInfo& product);

/// "A", "B" with two Ethernet jacks; "Controller", "Reproducer 1".. with reproducer addressing;
/// otherwise nothing and the list is hidden.
QStringList JackItems(const ProductInfo& product);

bool ButtonEnabled(Button button, const ProductInfo& product, bool set);
/// The value field beside the button.
bool FieldEnabled(Button button, const ProductInfo& product, bool set);

} // namespace NetworkCommands
