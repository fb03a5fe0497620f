#pragma once

#include "session/LogText.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

/// The log on disk: saving it whole, and appending it to a file as it arrives. Files are UTF-8, so
/// the characters the pane shows (Latin-1 bytes 0x80-0xFF included) read the same in any editor.
namespace LogFile {

/// A log target opened for writing, or why not. Opening never waits (a FIFO without a reader, a
/// terminal): only a regular file, /dev/null and /dev/full are taken, anything else is refused.
struct OpenedTarget {
    int fd = -1;   ///< open for writing, blocking; the caller closes it
    QString error; ///< why not, when fd < 0
    bool regular = false;
    bool refused = false; ///< it exists but is not a file a log may go to
};
/// Opens path for writing; create: make a missing file and append to it.
OpenedTarget OpenTarget(const QString& path, bool create);

/// Writes the whole text to path. Returns why it failed, or nothing on success. A regular file is
/// replaced only once the new one is complete, so a failed save leaves the old file as it was.
std::optional<QString> Save(const CLogText& text, const QString& path);

} // namespace LogFile

/// Appends log text to a file as it arrives. The text reaches the system at least once a second and
/// is then synced to the disk, so a crash or power cut loses at most about a second of log.
class LogFileWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int kFlushMs = 1000;

    explicit LogFileWriter(QObject* parent = nullptr);
    ~LogFileWriter() override;

    /// Opens path for appending (created when missing), without waiting: a FIFO or another file that
    /// is not regular (other than /dev/null and /dev/full) is refused. Returns why it failed, or nothing.
    std::optional<QString> Start(const QString& path);
    /// Writes what is pending and closes the file.
    void Stop();
    bool IsActive() const { return m_file.isOpen(); }
    QString Path() const { return m_path; }

    void Append(QStringView piece);
    /// Hands pending text to the system and syncs it; on failure the file is closed and Failed sent.
    bool Flush();

signals:
    /// Writing failed; the writer has stopped. reason says why.
    void Failed(const QString& path, const QString& reason);

private:
    void Fail(const QString& reason);

    QFile m_file;
    QString m_path;
    QByteArray m_pending;
    QTimer m_flushTimer;
};
