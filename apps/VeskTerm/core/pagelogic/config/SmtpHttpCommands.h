#pragma once

#include "wire/config/SmtpHttpCommands.h"

class ProductInfo;

/// The SMTP/HTTP page's enabling rules; its commands are in wire/config/SmtpHttpCommands.h.
namespace SmtpHttpCommands {

/// The setting fields, the password button: Set mode only; the jack lists also need two jacks.
bool TextFieldsEnabled(bool set);
bool PasswordButtonEnabled(bool set);
bool JackButtonsEnabled(const ProductInfo& product);
bool JackListsEnabled(const ProductInfo& product, bool set);

} // namespace SmtpHttpCommands
