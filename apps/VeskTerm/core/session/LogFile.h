#pragma once

#include "session/LogText.h"

#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <memory>
#include <optional>

class QFile;
class QFileDevice;
class QSaveFile;

/// The log on disk: where it may be written, and saving it whole (LogSaveJob saves it without
/// stopping the window, LogFileWriter appends to a file as the log grows). Files are UTF-8, so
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

/// Writes the whole text to path at once, on the calling thread. Returns why it failed, or nothing
/// on success. A regular file is replaced only once the new one is complete, so a failed save leaves
/// the old file as it was. The window saves with LogSaveJob, which does the same without stopping it.
std::optional<QString> Save(const CLogText& text, const QString& path);

/// Where a save writes: a regular file through a save file (replaced only once complete), or an
/// accepted device in place (a replacement would take its name). Text is encoded as it comes, with
/// one encoder for the whole file, so a character split between two pieces is still encoded whole.
class SaveOutput {
public:
    SaveOutput();
    ~SaveOutput();
    std::optional<QString> Open(const QString& path);
    std::optional<QString> Write(QStringView text);
    /// Completes the file: the save file replaces the old one only now.
    std::optional<QString> Finish();
    /// Drops the new file; the old one stays as it was.
    void Cancel();

private:
    std::unique_ptr<QFile> m_device;
    std::unique_ptr<QSaveFile> m_save;
    QFileDevice* m_file = nullptr;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};

/// The line a save writes where text it had not yet written was dropped from the log.
QString MissingTextNotice(qsizetype chars);

} // namespace LogFile
