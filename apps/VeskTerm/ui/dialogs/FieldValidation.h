#pragma once

class QLineEdit;
class Prompter;

/// Reading number fields back from a dialog with the data-exchange rules of IntegerField. A failed
/// read shows its message, puts the focus on the field and leaves the value untouched, so the caller
/// keeps the dialog open.
namespace FieldValidation {

/// "Please enter an integer." when the field does not hold an integer.
bool ReadInt(QLineEdit& field, Prompter& prompter, int& value);

/// As ReadInt, and "Please enter an integer between <min> and <max>." when out of range.
bool ReadIntInRange(QLineEdit& field, Prompter& prompter, int min, int max, int& value);

} // namespace FieldValidation
