/*
 * Puts "-Site" before a lone file argument.
 */
#include "session/SiteArgument.h"

QStringList SiteFileArgumentAsSwitch(const QStringList& tokens) {
    // A lone "-Exit" or an empty token passes through unchanged.
    if (tokens.size() == 1 && !tokens.front().isEmpty() && !tokens.front().startsWith(QLatin1Char('-')))
        return {QStringLiteral("-Site"), tokens.front()};
    return tokens;
}
