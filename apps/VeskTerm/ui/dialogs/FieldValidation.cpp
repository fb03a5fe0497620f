/*
 * Turns a line edit's text into an integer, or tells the user why it can't. Both public readers
 * share Read and differ only in whether they pass a range.
 */
#include "dialogs/FieldValidation.h"

#include "pagelogic/IntegerField.h"
#include "session/Prompter.h"

#include <QLineEdit>

namespace FieldValidation {

namespace {

bool Read(QLineEdit& field, Prompter& prompter, std::optional<IntegerField::Range> range, int& value) {
    const IntegerField::Result read = IntegerField::Parse(field.text(), range);
    if (!read.value) {
        prompter.Inform(read.error, {}, Prompter::Icon::Warning);
        field.setFocus();
        // With the rejected text selected, the next key typed replaces it.
        field.selectAll();
        return false;
    }
    value = *read.value;
    return true;
}

} // namespace

bool ReadInt(QLineEdit& field, Prompter& prompter, int& value) {
    // No range is passed, so just IntegerField's own parsing decides.
    return Read(field, prompter, std::nullopt, value);
}

bool ReadIntInRange(QLineEdit& field, Prompter& prompter, int min, int max, int& value) {
    return Read(field, prompter, IntegerField::Range{min, max}, value);
}

} // namespace FieldValidation
