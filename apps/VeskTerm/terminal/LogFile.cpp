#include "terminal/LogFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace LogFile {
namespace {

QByteArray Utf8(const CLogText::Segment& s) {
    return s.IsWide() ? s.wide.toUtf8() : QString(s.narrow).toUtf8();
}

template <typename File> std::optional<QString> WriteAll(const CLogText& text, File& file) {
    std::optional<QString> error;
    text.ForEachSegment(0, text.Size(), [&](const CLogText::Segment& s) {
        if (error)
            return;
        const QByteArray bytes = Utf8(s);
        if (file.write(bytes) != bytes.size())
            error = file.errorString();
    });
    return error;
}

} // namespace

std::optional<QString> Save(const CLogText& text, const QString& path) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        // A device or pipe is written in place: a replacement would take its name.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return file.errorString();
        std::optional<QString> error = WriteAll(text, file);
        if (!error && !file.flush())
            error = file.errorString();
        file.close();
        if (!error && file.error() != QFileDevice::NoError)
            error = file.errorString();
        return error;
    }
    QSaveFile file(path);
    // In a folder that takes no new files, a file that may be written is written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (std::optional<QString> error = WriteAll(text, file)) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace LogFile

LogFileWriter::LogFileWriter(QObject* parent) : QObject(parent) {
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &LogFileWriter::Flush);
}

LogFileWriter::~LogFileWriter() {
    Stop();
}

std::optional<QString> LogFileWriter::Start(const QString& path) {
    Stop();
    m_file.setFileName(path);
    // A device or pipe has no end to append at (and cannot seek to one).
    const QFileInfo info(path);
    const QIODevice::OpenMode mode =
        info.exists() && !info.isFile() ? QIODevice::WriteOnly : QIODevice::Append;
    if (!m_file.open(mode | QIODevice::WriteOnly | QIODevice::Unbuffered))
        return m_file.errorString();
    return std::nullopt;
}

void LogFileWriter::Stop() {
    if (!m_file.isOpen())
        return;
    Flush();
    m_file.close();
    m_pending.clear();
    m_flushTimer.stop();
}

void LogFileWriter::Append(QStringView piece) {
    if (!m_file.isOpen() || piece.isEmpty())
        return;
    m_pending += piece.toUtf8();
    // Big bursts go out in big writes; a quiet log still reaches the disk within a second.
    if (m_pending.size() >= (qsizetype(1) << 20))
        Flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start(kFlushMs);
}

bool LogFileWriter::Flush() {
    m_flushTimer.stop();
    if (!m_file.isOpen())
        return false;
    if (m_pending.isEmpty())
        return true;
    if (m_file.write(m_pending) != m_pending.size()) {
        Fail(m_file.errorString());
        return false;
    }
    m_pending.clear();
    // A file that cannot be synced (a pipe, a device) has nothing more to give the disk.
    if (::fdatasync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        Fail(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return true;
}

void LogFileWriter::Fail(const QString& reason) {
    const QString path = m_file.fileName();
    m_file.close();
    m_pending.clear();
    m_flushTimer.stop();
    emit Failed(path, reason);
}
