#include "session/LogDocument.h"

#include "session/LogRenderer.h"
#include "settings/TerminalSettings.h"

LogDocument::LogDocument(QObject* parent) : QObject(parent) {
    connect(&m_file, &LogFileWriter::Failed, this, [this](const QString& path, const QString& reason) {
        emit FileFailed(QStringLiteral("Logging to file %1 stopped: %2\r\n").arg(path, reason).toUtf8());
    });
    // The new file already starts with the line; the log gets it too.
    connect(&m_file, &LogFileWriter::Reopened, this, [this](const QByteArray& line) {
        const qsizetype before = m_text.Size();
        Announce(before, m_text.Append(QString::fromUtf8(line)), nullptr);
    });
}

LogDocument::~LogDocument() {
    m_file.disconnect(this);
    m_file.Stop();
}

// Each append stores the piece itself, so a received byte goes from the session to the store in one
// call; Announce passes on what the store did.

void LogDocument::AppendText(const QString& piece, LogDirection direction) {
    if (piece.isEmpty())
        return;
    const qsizetype before = m_text.Size();
    Announce(before, m_text.Append(piece, direction), [&] { return piece; });
}

void LogDocument::AppendData(const QByteArray& data, int mode, LogDirection direction) {
    if (data.isEmpty())
        return;
    const qsizetype before = m_text.Size();
    Announce(before, m_text.AppendData(data, mode, direction),
             [&] { return LogRenderer::RenderData(data, mode); });
}

void LogDocument::AppendReceived(QByteArrayView bytes, int mode) {
    if (bytes.isEmpty())
        return;
    const qsizetype before = m_text.Size();
    Announce(before, m_text.AppendReceived(bytes, mode),
             [&] { return LogRenderer::RenderReceivedData(bytes.toByteArray(), mode); });
}

void LogDocument::Announce(qsizetype before, const CLogText::Trim& trim,
                           const std::function<QString()>& piece) {
    const qsizetype from = before - trim.chars;
    if (piece && m_file.IsActive()) {
        // The file gets the piece as the store renders it; a piece larger than the store keeps is
        // rendered on its own, so the file still has it whole.
        const qsizetype notice = m_text.Discarded() ? CLogText::kDiscardedNotice.size() : 0;
        m_file.Append(from >= notice ? m_text.Mid(from, m_text.Size() - from) : piece());
    }
    if (trim.Any())
        emit Trimmed(trim.chars, trim.lines);
    emit Appended(std::max<qsizetype>(0, from));
}

void LogDocument::Clear() {
    emit AboutToClear();
    m_text.Clear();
    emit Cleared();
}

void LogDocument::ApplySettings(const LogSettings& settings) {
    SetLimitBytes(qsizetype(settings.logLimitMiB) * CLogText::kMiB);
    ApplyFile(settings);
}

void LogDocument::SetLimitBytes(qsizetype bytes) {
    const CLogText::Trim trim = m_text.SetLimit(bytes);
    if (trim.Any())
        emit Trimmed(trim.chars, trim.lines);
}

void LogDocument::ApplyFile(const LogSettings& settings) {
    const QString path = settings.autoLog ? settings.autoLogFile.trimmed() : QString();
    if (path.isEmpty()) {
        m_file.Stop();
        return;
    }
    if (m_file.IsActive() && m_file.Path() == path)
        return;
    if (const std::optional<QString> error = m_file.Start(path))
        emit FileFailed(QStringLiteral("Unable to log to file %1: %2\r\n").arg(path, *error).toUtf8());
}

void LogDocument::StopFile() {
    m_file.Stop();
}

void LogDocument::FlushFile() {
    m_file.Flush();
}

QString LogDocument::FilePath() const {
    return m_file.IsActive() ? m_file.Path() : QString();
}
