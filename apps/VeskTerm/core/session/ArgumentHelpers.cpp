/*
 * Quotes the text with QuoteIfNotNumeric and prompts when that gives nothing. FormatFileArgument
 * flattens the optional result, so for its callers OK and Cancel both end in empty bytes.
 */
#include "session/ArgumentHelpers.h"

#include "session/Prompter.h"

QByteArray FormatFileArgument(const QByteArray& text, Prompter& prompter) {
    return OptionalFileArgument(text, prompter).value_or(QByteArray());
}

std::optional<QByteArray> OptionalFileArgument(const QByteArray& text, Prompter& prompter) {
    const QByteArray argument = QuoteIfNotNumeric(text);
    // The prompt stands behind the emptiness test, so a usable argument never shows it.
    if (argument.isEmpty() && prompter.Show({QString::fromLatin1(kFileArgumentPrompt),
                                             {},
                                             Prompter::Buttons::OkCancel,
                                             Prompter::Icon::None}) != Prompter::Answer::Ok)
        return std::nullopt;
    return argument;
}
