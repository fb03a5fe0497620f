#include "session/ReceivedPrinter.h"

#include "session/LogRenderer.h"

void ReceivedPrinter::Print(const QByteArray& bytes, OutputMode mode) {
    if (m_stopped || bytes.isEmpty())
        return;
    const QByteArray text =
        mode == OutputMode::Text
            ? bytes
            : LogRenderer::RenderReceivedData(bytes, mode == OutputMode::Hex ? LogHex : LogMixed).toUtf8();
    // Flushed at once, so a reader sees each reply as it comes; a reader that has gone or a full disk
    // shows here, as a short write or a failed flush.
    const bool written =
        std::fwrite(text.constData(), 1, size_t(text.size()), m_stream) == size_t(text.size());
    if (std::fflush(m_stream) == 0 && written)
        return;
    m_stopped = true;
    if (m_onStopped)
        m_onStopped();
}
