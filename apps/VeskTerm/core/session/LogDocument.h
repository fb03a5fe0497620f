#pragma once

#include "session/LogFileWriter.h"
#include "session/LogText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>

struct LogSettings;

/// The session's log: the text as it arrived (CLogText, bounded by its size limit, with the notice
/// line once older text was dropped) and the file it is automatically copied to. Views, Find and Save
/// read the store; only the session appends. The file gets each piece as the store renders it, so it
/// holds the same characters the log shows. Clearing the log leaves the file alone.
class LogDocument : public QObject {
    Q_OBJECT
public:
    explicit LogDocument(QObject* parent = nullptr);
    /// Writes what is pending to the file and closes it; a failure then is not reported.
    ~LogDocument() override;

    /// Literal text. The direction colours it on screen only.
    void AppendText(const QString& piece, LogDirection direction = LogDirection::Other);
    /// Data of a message, shown by the log mode (NUL markers and zero bytes alike).
    void AppendData(const QByteArray& data, int mode, LogDirection direction = LogDirection::Other);
    /// Received bytes, shown by the log mode as they arrived.
    void AppendReceived(QByteArrayView bytes, int mode);
    void Clear();

    /// The size limit ("LogLimitMiB") and the automatic log file, as the settings say.
    void ApplySettings(const LogSettings& settings);
    /// The most memory the store may take, in bytes; older text beyond it is dropped.
    void SetLimitBytes(qsizetype bytes);

    const CLogText& Store() const { return m_text; }
    /// The whole text (built on each call: it costs the size of the log).
    QString Text() const { return m_text.Text(); }

    // The automatic log file.
    /// Starts or stops the file as the settings say; a file already being written stays open.
    /// A file that cannot be opened is reported with FileFailed.
    void ApplyFile(const LogSettings& settings);
    /// Writes what is pending and closes the file.
    void StopFile();
    /// Writes what is still held to the file now.
    void FlushFile();
    /// The file being appended to, empty when none.
    QString FilePath() const;

signals:
    /// Text was appended: it runs from offset from to the end.
    void Appended(qsizetype from);
    /// Oldest text was dropped: offsets moved down by chars, line numbers by lines.
    void Trimmed(qsizetype chars, qsizetype lines);
    /// The log is about to be emptied (its text is still there).
    void AboutToClear();
    void Cleared();
    /// The file could not be opened or written; line is the log's line, ending in CR LF.
    void FileFailed(const QByteArray& line);

private:
    /// After a piece was stored (the store held before characters, and trimmed as trim says): the new
    /// text goes to the file, and the signals follow. piece gives the piece's text, needed only when
    /// the piece was larger than the store keeps; without it nothing goes to the file.
    void Announce(qsizetype before, const CLogText::Trim& trim, const std::function<QString()>& piece);

    CLogText m_text;
    LogFileWriter m_file;
};
