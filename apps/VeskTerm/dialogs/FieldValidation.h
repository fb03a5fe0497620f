#pragma once

#include <QString>

#include <optional>

class QLineEdit;
class Prompter;

/// Reading number fields back from a dialog, with the validation messages users know from the
/// original program. A failed read shows its message, puts the focus on the field and leaves the
/// value untouched, so the caller keeps the dialog open.
namespace FieldValidation {

/// Decimal integer with optional sign and surrounding blanks; nothing when it is not one or does not
/// fit an int.
std::optional<int> ParseInt(const QString& text);

/// "Please enter an integer." when the field does not hold an integer.
bool ReadInt(QLineEdit& field, Prompter& prompter, int& value);

/// As ReadInt, then "Please enter an integer between <min> and <max>." when out of range.
bool ReadIntInRange(QLineEdit& field, Prompter& prompter, int min, int max, int& value);

} // namespace FieldValidation
