#include "session/CustomString.h"

std::optional<QByteArray> EncodeCustomString(const QString& text, LogSink& log) {
    CustomString::Result result = CustomString::EncodeText(text);
    if (!result.Ok()) {
        // The old line first, as before; the next says where and why.
        log.AppendLog(CustomString::ErrorLine(result.error, result.unsendable) +
                          CustomString::WhereLine(result),
                      false);
        return std::nullopt;
    }
    return result.message;
}
