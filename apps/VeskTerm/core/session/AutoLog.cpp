#include "session/AutoLog.h"

#include "settings/TerminalSettings.h"

AutoLog::AutoLog(LogPane& shown, QObject* parent) : QObject(parent), m_shown(&shown) {
    connect(&m_file, &LogFileWriter::Failed, this, [this](const QString& path, const QString& reason) {
        emit Failed(QStringLiteral("Logging to file %1 stopped: %2\r\n").arg(path, reason).toUtf8());
    });
    // The new file already starts with the line; the pane gets it too.
    connect(&m_file, &LogFileWriter::Reopened, this,
            [this](const QByteArray& line) { m_shown->AppendText(QString::fromUtf8(line)); });
}

AutoLog::~AutoLog() {
    // Disconnected before the last Stop, so a failing final write cannot emit Failed from an
    // object being destroyed.
    m_file.disconnect(this);
    m_file.Stop();
}

void AutoLog::Apply(const LogSettings& settings) {
    // A file name of blanks trims to nothing and stops the file, just as switching autoLog off
    // does.
    const QString path = settings.autoLog ? settings.autoLogFile.trimmed() : QString();
    if (path.isEmpty()) {
        m_file.Stop();
        return;
    }
    if (m_file.IsActive() && m_file.Path() == path)
        return;
    m_error.clear();
    if (const std::optional<QString> error = m_file.Start(path)) {
        // Kept without the CR LF, which only the signal's line carries.
        m_error = QStringLiteral("Unable to log to file %1: %2").arg(path, *error);
        emit Failed((m_error + QStringLiteral("\r\n")).toUtf8());
    }
}

void AutoLog::Stop() {
    m_file.Stop();
}

void AutoLog::Flush() {
    m_file.Flush();
}

QString AutoLog::Path() const {
    return m_file.IsActive() ? m_file.Path() : QString();
}

void AutoLog::AppendText(const QString& piece) {
    m_shown->AppendText(piece);
    m_file.Append(piece);
}

void AutoLog::AppendData(const QByteArray& data, int mode) {
    m_shown->AppendData(data, mode);
    // The file holds the text as shown; it is rendered only while a file is written.
    if (m_file.IsActive())
        m_file.Append(LogRenderer::RenderData(data, mode));
}

void AutoLog::AppendReceived(const QByteArray& bytes, int mode) {
    m_shown->AppendReceived(bytes, mode);
    if (m_file.IsActive())
        m_file.Append(LogRenderer::RenderReceivedData(bytes, mode));
}

void AutoLog::Clear() {
    // The file keeps everything: clearing the pane is for the eyes only.
    m_shown->Clear();
}

QString AutoLog::Text() const {
    return m_shown->Text();
}
