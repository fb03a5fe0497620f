/*
 * Reads whole numbers from line edits in layers: ParseInt judges the text, ReadInt adds the
 * warning, and ReadIntInRange adds the limits. A caller gets false after a refusal.
 */
#include "dialogs/FieldValidation.h"

#include "terminal/Prompter.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace FieldValidation {

namespace {

void Refuse(QLineEdit& field, Prompter& prompter, const QString& text) {
    prompter.Inform(text, {}, Prompter::Icon::Warning);
    field.setFocus();
    // With the text selected, the next keystroke replaces the refused entry.
    field.selectAll();
}

} // namespace

std::optional<int> ParseInt(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!integer.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    // The pattern accepts any number of digits, so "2147483648" gets this far and fails here.
    if (!ok)
        return std::nullopt;
    return value;
}

bool ReadInt(QLineEdit& field, Prompter& prompter, int& value) {
    const std::optional<int> parsed = ParseInt(field.text());
    if (!parsed) {
        Refuse(field, prompter, QStringLiteral("Please enter an integer."));
        return false;
    }
    value = *parsed;
    return true;
}

bool ReadIntInRange(QLineEdit& field, Prompter& prompter, int min, int max, int& value) {
    // A local takes the number first, so one that is out of range never reaches the caller's
    // value. Both limits are allowed: for 1 to 10, 10 passes and 11 is refused.
    int read = 0;
    if (!ReadInt(field, prompter, read))
        return false;
    if (read < min || read > max) {
        Refuse(field, prompter,
               QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max));
        return false;
    }
    value = read;
    return true;
}

} // namespace FieldValidation
