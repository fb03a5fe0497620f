#include "session/LogDocument.h"

#include "session/LogRenderer.h"
#include "settings/TerminalSettings.h"

template <typename StoreFn, typename RenderFn>
void LogDocument::Append(StoreFn store, RenderFn render, bool toFile) {
    const qsizetype before = m_text.Size();
    const CLogText::Trim trim = store();
    const qsizetype from = before - trim.chars;
    if (toFile && m_file.IsActive()) {
        // The file gets the piece as the store renders it; a piece larger than the store keeps is
        // rendered on its own, so the file still has it whole.
        const qsizetype notice = m_text.Discarded() ? CLogText::kDiscardedNotice.size() : 0;
        if (from >= notice)
            m_file.Append(m_text.Mid(from, m_text.Size() - from));
        else
            m_file.Append(render());
    }
    if (trim.Any())
        emit Trimmed(trim.chars, trim.lines);
    emit Appended(std::max<qsizetype>(0, from));
}

LogDocument::LogDocument(QObject* parent) : QObject(parent) {
    connect(&m_file, &LogFileWriter::Failed, this, [this](const QString& path, const QString& reason) {
        emit FileFailed(QStringLiteral("Logging to file %1 stopped: %2\r\n").arg(path, reason).toUtf8());
    });
    // The new file already starts with the line; the log gets it too.
    connect(&m_file, &LogFileWriter::Reopened, this, [this](const QByteArray& line) {
        const QString text = QString::fromUtf8(line);
        Append([&] { return m_text.Append(text); }, [&] { return text; }, false);
    });
}

LogDocument::~LogDocument() {
    m_file.disconnect(this);
    m_file.Stop();
}

void LogDocument::AppendText(const QString& piece) {
    if (!piece.isEmpty())
        Append([&] { return m_text.Append(piece); }, [&] { return piece; });
}

void LogDocument::AppendData(const QByteArray& data, int mode) {
    if (!data.isEmpty())
        Append([&] { return m_text.AppendData(data, mode); },
               [&] { return LogRenderer::RenderData(data, mode); });
}

void LogDocument::AppendReceived(QByteArrayView bytes, int mode) {
    if (!bytes.isEmpty())
        Append([&] { return m_text.AppendReceived(bytes, mode); },
               [&] { return LogRenderer::RenderReceivedData(bytes.toByteArray(), mode); });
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
    m_fileError.clear();
    if (const std::optional<QString> error = m_file.Start(path)) {
        m_fileError = QStringLiteral("Unable to log to file %1: %2").arg(path, *error);
        emit FileFailed((m_fileError + QStringLiteral("\r\n")).toUtf8());
    }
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
