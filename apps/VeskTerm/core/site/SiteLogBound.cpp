// The site's logs: the All devices log's labelled entries and the one bound for all of them.
#include "site/Site.h"

#include "session/LogRenderer.h"

#include <algorithm>

namespace {

const QByteArray kLineEnd = "\r\n";

} // namespace

// ---------------------------------------------------------------------------------------------
// Logs

void Site::AppendSiteLine(const QByteArray& line) {
    if (m_allOpenLineOwner)
        m_allLog.AppendText(QString::fromLatin1(kLineEnd));
    m_allOpenLineOwner = nullptr;
    m_allLog.AppendText(LogRenderer::RenderPlain(line));
}

void Site::AppendToAll(const void* owner, const QString& label, Piece kind, QByteArrayView bytes, int mode,
                       LogDirection direction) {
    if (bytes.isEmpty())
        return;
    // The line end of a line that is no longer open here (another device's entry ended it, or it ended
    // in a line break of its own) adds nothing: written, it would be an empty labelled line.
    if (m_allOpenLineOwner != owner && kind == Piece::Plain && bytes == QByteArrayView(kLineEnd))
        return;
    // Entries of several devices never share a line: one left open by another is ended first.
    if (m_allOpenLineOwner && m_allOpenLineOwner != owner)
        m_allLog.AppendText(QString::fromLatin1(kLineEnd));
    if (m_allOpenLineOwner != owner)
        m_allLog.AppendText(label + QStringLiteral(": "), direction);
    switch (kind) {
    case Piece::Plain: m_allLog.AppendText(LogRenderer::RenderPlain(bytes.toByteArray()), direction); break;
    case Piece::Data: m_allLog.AppendData(bytes.toByteArray(), mode, direction); break;
    case Piece::Received: m_allLog.AppendReceived(bytes, mode); break;
    }
    const CLogText& text = m_allLog.Store();
    const char16_t last = text.Size() > 0 ? text.At(text.Size() - 1) : u'\n';
    m_allOpenLineOwner = (last == u'\n' || last == u'\r') ? nullptr : owner;
}

void Site::ApplyLogSettings(const LogSettings& settings) {
    m_logSettings = settings;
    m_boundStuckAt = 0;
    const qsizetype limit = qsizetype(settings.logLimitMiB) * CLogText::kMiB;
    // Each log alone is held to the site's bound too; together they are held by EnforceLogBound.
    m_allLog.SetLimitBytes(limit);
    for (const auto& device : m_devices)
        device->LogDoc().SetLimitBytes(limit);
    EnforceLogBound();
}

// The bound counts what each log occupies, not the room reserved for its newest block: a site of a
// thousand small logs would otherwise count a quarter of a MiB for each and look far over the bound.
void Site::WatchLog(LogDocument& document) {
    document.SetLimitBytes(qsizetype(m_logSettings.logLimitMiB) * CLogText::kMiB);
    m_logSizes[&document] = document.Store().BytesInUse();
    m_logBytes += m_logSizes[&document];
    const auto recount = [this, &document] {
        qsizetype& counted = m_logSizes[&document];
        const qsizetype now = document.Store().BytesInUse();
        m_logBytes += now - counted;
        counted = now;
        if (m_logBytes > qsizetype(m_logSettings.logLimitMiB) * CLogText::kMiB)
            EnforceLogBound();
    };
    connect(&document, &LogDocument::Appended, this, recount);
    connect(&document, &LogDocument::Cleared, this, recount);
    connect(&document, &LogDocument::Trimmed, this, recount);
}

void Site::EnforceLogBound() {
    const qsizetype limit = qsizetype(m_logSettings.logLimitMiB) * CLogText::kMiB;
    // Trimming a log announces it, which counts again: that count must not trim once more.
    // Logs holding only their newest block cannot give any up: once a pass found nothing to drop, the
    // next waits until the logs have grown by a block.
    if (m_enforcingBound || m_logBytes <= limit || m_logBytes < m_boundStuckAt + CLogText::kBlockBytes)
        return;
    m_enforcingBound = true;
    std::vector<LogDocument*> logs;
    logs.push_back(&m_allLog);
    for (const auto& device : m_devices)
        logs.push_back(&device->LogDoc());
    // The largest first; one that cannot give up a block (its newest is its only one) is passed over.
    std::sort(logs.begin(), logs.end(), [](const LogDocument* a, const LogDocument* b) {
        return a->Store().BytesInUse() > b->Store().BytesInUse();
    });
    for (LogDocument* log : logs) {
        while (m_logBytes > limit) {
            // A limit just under what the log has allocated drops its oldest block, with the notice.
            const qsizetype before = log->Store().MemoryBytes();
            log->SetLimitBytes(before - 1);
            log->SetLimitBytes(limit);
            const qsizetype now = log->Store().BytesInUse();
            m_logBytes += now - m_logSizes[log];
            m_logSizes[log] = now;
            if (log->Store().MemoryBytes() >= before)
                break;
        }
        if (m_logBytes <= limit)
            break;
    }
    m_boundStuckAt = m_logBytes > limit ? m_logBytes : 0;
    m_enforcingBound = false;
}
