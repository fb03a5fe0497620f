/*
 * Joins the wire encoder to the log: a failed encoding becomes one log line and no message.
 */
#include "session/CustomString.h"

std::optional<QByteArray> EncodeCustomString(const QString& text, LogSink& log) {
    CustomString::Result result = CustomString::EncodeText(text);
    if (!result.Ok()) {
        log.AppendLog(CustomString::ErrorLine(result.error, result.unsendable), false);
        return std::nullopt;
    }
    return result.message;
}
