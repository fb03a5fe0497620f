// libFuzzer entry for the custom-string encoder: any text must be encoded or refused with exactly one
// error entry (its line and where the fault stands), without a fault.
#include "session/CustomString.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class CountingLog : public LogSink {
public:
    void AppendLog(const QByteArray& text, bool isData) override {
        if (isData || text.isEmpty())
            std::abort(); // errors are plain, non-empty lines
        ++lines;
    }
    int lines = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));

    const CustomString::Result result = CustomString::Encode(text);
    if (result.Ok() ? result.message.contains('\0') : !result.message.isEmpty())
        std::abort(); // zero bytes travel as NUL markers; a refused text gives nothing
    if (!result.Ok() && CustomString::ErrorLine(result.error).isEmpty())
        std::abort();
    // A fault stands on a character of the text, and says why.
    if (!result.Ok() && (result.position < 0 || result.position >= text.size() || result.reason.isEmpty() ||
                         !CustomString::WhereLine(result).endsWith("\r\n")))
        std::abort();

    // The same bytes as typed text (UTF-8, so characters beyond Latin-1 come in too).
    CountingLog log;
    const std::optional<QByteArray> encoded = EncodeCustomString(QString::fromUtf8(text), log);
    if (log.lines != (encoded ? 0 : 1))
        std::abort();
    return 0;
}
