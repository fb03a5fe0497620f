#include "settings/SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

namespace {
// The group in the file that plays the registry key.
const QString kKeyGroup = QStringLiteral("VeskTerm");

// Numbers are decimal, or hexadecimal after "0x". A leading zero does not make a number octal: a
// port typed as "02639" is 2639.
SettingsStore::Dword ParseDword(const QString& stored) {
    using Status = SettingsStore::DwordStatus;
    QStringView text = QStringView(stored).trimmed();
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    bool negative = false;
    if (hex) {
        text = text.mid(2);
    } else if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return {Status::Missing, 0};
    for (QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(hex && hexLetter))
            return {Status::Missing, 0};
    }
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, hex ? 16 : 10);
    // Digits too many even for 64 bits are still a number, just far too wide.
    if (!ok)
        return {Status::Oversize, 0};
    if (negative) {
        if (magnitude > 0x80000000ULL)
            return {Status::Oversize, 0};
        return {Status::Ok, quint32(0u - quint32(magnitude))};
    }
    if (magnitude > 0xFFFFFFFFULL)
        return {Status::Oversize, 0};
    return {Status::Ok, quint32(magnitude)};
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Values read back from the file are strings, or lists of strings when they hold an unquoted comma;
// numbers written by this program are strings too. Compare them as the file would hold them.
bool SameValue(const QVariant& a, const QVariant& b) {
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    if (a.typeId() == QMetaType::QStringList || b.typeId() == QMetaType::QStringList)
        return a.toStringList() == b.toStringList();
    return a.toString() == b.toString();
}

// A value from a damaged file is used only when nothing in it looks like the damage.
bool CleanText(const QString& text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() < 0x20 && c != u'\t') || c == QChar::ReplacementCharacter;
    });
}

bool FileIsDamaged(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false; // unreadable is not damaged: the write will say why it fails
    if (SettingsStore::LooksDamaged(file.read(SettingsStore::kMaxFileBytes)))
        return true;
    QSettings parsed(path, QSettings::IniFormat);
    return parsed.status() == QSettings::FormatError;
}

// A copy of a damaged file beside it, named after the time, never over an earlier copy.
QString KeepDamagedCopy(const QString& path, QString& error) {
    const QString stem = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = stem;
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = stem + '-' + QString::number(n);
    QFile source(path);
    if (!source.copy(copy)) {
        error = source.errorString();
        return {};
    }
    return copy;
}

} // namespace

SettingsStore::SettingsStore(const QString& filePath) : m_path(filePath) {
    ReadFile();
}

QString SettingsStore::UnusableReasonFor(const QString& path) {
    // The type is looked at before anything opens the path: a named pipe would hold the open until a
    // writer came, and a device such as /dev/zero would never end.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {}; // missing (or a dangling link): a save creates it
    const char* kind = S_ISREG(info.st_mode)    ? nullptr
                       : S_ISCHR(info.st_mode)  ? "a character device"
                       : S_ISBLK(info.st_mode)  ? "a block device"
                       : S_ISFIFO(info.st_mode) ? "a named pipe (FIFO)"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                       : S_ISDIR(info.st_mode)  ? "a folder"
                                                : "not a file";
    if (kind != nullptr)
        return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(kind));
    if (info.st_size > kMaxFileBytes)
        return QStringLiteral("it holds %1 bytes, more than a settings file of at most %2 MiB")
            .arg(qint64(info.st_size))
            .arg(kMaxFileBytes >> 20);
    return {};
}

void SettingsStore::ReadFile() {
    m_known.clear();
    m_unusable = UnusableReasonFor(m_path);
    if (!m_unusable.isEmpty()) {
        m_damaged = false;
        return;
    }
    const bool damaged = FileIsDamaged(m_path);
    if (damaged)
        m_damagedCopy = KeepDamagedCopy(m_path, m_damagedCopyError);
    const QSettings file(m_path, QSettings::IniFormat);
    const QStringList keys = file.allKeys();
    for (const QString& key : keys) {
        const QVariant value = file.value(key);
        if (damaged && (!CleanText(key) || !value.canConvert<QString>() || !CleanText(value.toString())))
            continue;
        m_known[key] = value;
    }
    if (damaged && !m_known.empty()) {
        // Keys from a file that is not text are most likely noise; only plain names count.
        for (auto it = m_known.begin(); it != m_known.end();) {
            const bool plain = std::all_of(it->first.begin(), it->first.end(), [](QChar c) {
                return c.isLetterOrNumber() || c == u'/' || c == u'_';
            });
            it = plain ? std::next(it) : m_known.erase(it);
        }
    }
    m_damaged = damaged;
}

QString SettingsStore::DamageNotice() const {
    if (!m_unusable.isEmpty())
        return QStringLiteral("The settings file %1 is not used: %2. The settings start at their defaults "
                              "and are kept for this session only.")
            .arg(Shown(m_path), m_unusable);
    if (!m_damaged)
        return {};
    if (!m_damagedCopy.isEmpty())
        return QStringLiteral("The settings file %1 was damaged (not settings text); a copy is kept as %2, "
                              "and what could not be read starts at its default.")
            .arg(Shown(m_path), Shown(m_damagedCopy));
    return QStringLiteral("The settings file %1 was damaged (not settings text) and no copy of it could be "
                          "kept (%2); what could not be read starts at its default.")
        .arg(Shown(m_path), m_damagedCopyError);
}

bool SettingsStore::LooksDamaged(const QByteArray& contents) {
    if (contents.contains('\0'))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(contents);
    if (utf8.hasError())
        return true;
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n'; });
}

QString SettingsStore::LockFilePath(const QString& path) {
    // Not "<file>.lock": QSettings takes that one itself while it writes, inside this lock.
    return path + QStringLiteral(".save-lock");
}

SettingsStore::~SettingsStore() {
    if (!HasPendingWrites())
        return;
    const WriteResult result = Commit();
    if (!result)
        std::fprintf(stderr, "VeskTerm: the settings could not be saved to %s: %s\n",
                     qPrintable(Shown(m_path)), qPrintable(result.reason));
}

QString SettingsStore::DefaultFilePath() {
    const QByteArray overridePath = qgetenv("VESKTERM_SETTINGS");
    if (!overridePath.isEmpty())
        return QString::fromLocal8Bit(overridePath);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("TivaneOsterby/VeskTerm.conf"));
}

int SettingsStore::StoredSize(const QString& text) {
    // The products read 8-bit text, one byte per character (see WireText), so "é" is one byte even
    // though the file holds it as two.
    return int(text.size());
}

bool SettingsStore::FitsString(const QString& text) {
    return StoredSize(text) < kMaxStringBytes;
}

QString SettingsStore::FilePath() const {
    return m_path;
}

QString SettingsStore::Key(const QString& name) const {
    return kKeyGroup + '/' + name;
}

bool SettingsStore::KeyExists() const {
    // A damaged file of which nothing could be read is no key: the start is a first start.
    if (m_unusable.isEmpty() && QFileInfo::exists(m_path) && !(m_damaged && m_known.empty()))
        return true;
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [](const auto& pending) { return pending.second.has_value(); });
}

QVariant SettingsStore::Stored(const QString& name) const {
    const auto pending = m_pending.find(name);
    if (pending != m_pending.end())
        return pending->second.value_or(QVariant());
    const auto known = m_known.find(Key(name));
    return known != m_known.end() ? known->second : QVariant();
}

bool SettingsStore::HasValue(const QString& name) const {
    return Stored(name).isValid();
}

SettingsStore::Dword SettingsStore::ReadDword(const QString& name) const {
    const QVariant stored = Stored(name);
    if (!stored.isValid())
        return {DwordStatus::Missing, 0};
    return ParseDword(stored.toString());
}

std::optional<QString> SettingsStore::ReadString(const QString& name) const {
    const QVariant stored = Stored(name);
    if (!stored.isValid())
        return std::nullopt;
    const QString text = stored.toString();
    if (!FitsString(text))
        return std::nullopt;
    return text;
}

std::optional<QVariant> SettingsStore::ReadRaw(const QString& name) const {
    const QVariant stored = Stored(name);
    if (!stored.isValid())
        return std::nullopt;
    return stored;
}

bool SettingsStore::WriteDword(const QString& name, quint32 value) {
    m_pending[name] = QVariant(QString::number(value));
    return WriteNowUnlessBatched();
}

bool SettingsStore::WriteString(const QString& name, const QString& value) {
    m_pending[name] = QVariant(value);
    return WriteNowUnlessBatched();
}

bool SettingsStore::WriteRaw(const QString& name, const QVariant& value) {
    m_pending[name] = value;
    return WriteNowUnlessBatched();
}

bool SettingsStore::Remove(const QString& name) {
    m_pending[name] = std::nullopt;
    return WriteNowUnlessBatched();
}

bool SettingsStore::WriteMerged(Merge merge) {
    m_merges.push_back(std::move(merge));
    return WriteNowUnlessBatched();
}

QStringList SettingsStore::ReadNumberedList(const QString& prefix) const {
    QStringList values;
    for (int i = 1;; ++i) {
        const std::optional<QString> value = ReadString(prefix + QString::number(i));
        if (!value)
            break;
        values.append(*value);
    }
    return values;
}

void SettingsStore::BeginBatch() {
    ++m_batchDepth;
}

SettingsStore::WriteResult SettingsStore::EndBatch() {
    if (m_batchDepth > 0 && --m_batchDepth > 0)
        return {};
    return Commit();
}

bool SettingsStore::WriteNowUnlessBatched() {
    return m_batchDepth > 0 || Commit().ok;
}

SettingsStore::WriteResult SettingsStore::Commit() {
    if (!HasPendingWrites())
        return {};
    if (!m_unusable.isEmpty()) {
        // Never written (the start said so once): the values live on for this run only.
        for (const auto& [name, value] : m_pending) {
            if (value)
                m_known[Key(name)] = *value;
            else
                m_known.erase(Key(name));
        }
        m_pending.clear();
        m_batchDepth = 0;
        return {};
    }
    return WriteFile(m_path, false);
}

SettingsStore::WriteResult SettingsStore::CommitTo(const QString& otherPath) {
    return WriteFile(otherPath,
                     QFileInfo(otherPath).absoluteFilePath() != QFileInfo(m_path).absoluteFilePath());
}

void SettingsStore::DiscardPending() {
    m_pending.clear();
    m_merges.clear();
    m_batchDepth = 0;
}

SettingsStore::WriteResult SettingsStore::WriteFile(const QString& path, bool toOtherFile) {
    // A save replaces the file by renaming a new one over it: never over a device or a pipe.
    if (const QString unusable = UnusableReasonFor(path); !unusable.isEmpty())
        return {false, unusable, {}};
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Another program may save the same file at the same moment: reading it, merging and replacing it
    // happen under one lock, so neither save is built on a file the other is about to replace.
    QLockFile lock(LockFilePath(path));
    if (!lock.tryLock(5000))
        return {false, WriteFailureReason(path), {}};
    // Checked again under the lock: another program may have put something else there meanwhile.
    if (const QString unusable = UnusableReasonFor(path); !unusable.isEmpty())
        return {false, unusable, {}};
    // A file damaged on disk (now, or since the start) cannot take a merge: it is replaced by the
    // whole key. It was copied aside when the store was made; one damaged since is copied now.
    const bool diskDamaged = FileIsDamaged(path);
    if (diskDamaged && (toOtherFile || m_damagedCopy.isEmpty() || !m_damaged)) {
        QString error;
        if (KeepDamagedCopy(path, error).isEmpty())
            return {false, QStringLiteral("the damaged file could not be copied aside: %1").arg(error), {}};
    }
    const bool wholeKey = toOtherFile || diskDamaged;
    if (diskDamaged) {
        QSaveFile empty(path);
        if (!empty.open(QIODevice::WriteOnly) || !empty.commit()) {
            lock.unlock(); // the reason is found by trying the lock too
            return {false, WriteFailureReason(path), {}};
        }
    }
    std::map<QString, std::optional<QVariant>> written;
    QStringList overwritten;
    QSettings::Status status = QSettings::NoError;
    {
        // A fresh writer each time: a QSettings keeps its first error for ever, so one failed save
        // would make every later one look failed too. It reads the file as it is now, and keeps
        // every value it is not told to change.
        QSettings out(path, QSettings::IniFormat);
        if (wholeKey) {
            for (const auto& [key, value] : m_known)
                out.setValue(key, value);
        }
        // Merged writes are made against the file as it is now, and change only what differs from it.
        const ValueReader now = [&out, this](const QString& name) -> std::optional<QVariant> {
            const QVariant value = out.value(Key(name));
            return value.isValid() ? std::optional<QVariant>(value) : std::nullopt;
        };
        for (const Merge& merge : m_merges) {
            for (const auto& [name, value] : merge(now)) {
                const QString key = Key(name);
                if (!SameValue(out.value(key), value.value_or(QVariant()))) {
                    if (value)
                        out.setValue(key, *value);
                    else
                        out.remove(key);
                }
                written[key] = value;
            }
        }
        for (const auto& [name, value] : m_pending) {
            const QString key = Key(name);
            const auto knownIt = m_known.find(key);
            const QVariant known = knownIt != m_known.end() ? knownIt->second : QVariant();
            const QVariant mine = value.value_or(QVariant());
            if (!wholeKey) {
                // Written as this store found it: not changed by this run, so whatever the file now
                // holds (perhaps another program's change) stays.
                if (SameValue(mine, known))
                    continue;
                const QVariant onDisk = out.value(key);
                if (!SameValue(onDisk, known) && !SameValue(onDisk, mine))
                    overwritten.append(name);
            }
            if (value)
                out.setValue(key, *value);
            else
                out.remove(key);
            written[key] = value;
        }
        out.sync();
        status = out.status();
    }
    lock.unlock();
    if (status != QSettings::NoError)
        return {false, WriteFailureReason(path), {}};
    for (const auto& [key, value] : written) {
        if (value)
            m_known[key] = *value;
        else
            m_known.erase(key);
    }
    m_pending.clear();
    m_merges.clear();
    m_batchDepth = 0;
    if (toOtherFile) {
        m_path = path;
        m_unusable.clear();
    }
    if (diskDamaged && !toOtherFile)
        m_damaged = false;
    return {true, {}, overwritten};
}

QString SettingsStore::WriteFailureReason(const QString& path) {
    const QFileInfo file(path);
    // The nearest part of the path that exists must be a folder.
    for (QString dir = file.absolutePath();;) {
        const QFileInfo part(dir);
        if (part.exists()) {
            if (!part.isDir())
                return QStringLiteral("%1 is not a folder").arg(Shown(part.absoluteFilePath()));
            break;
        }
        const QString up = part.absolutePath();
        if (up == dir)
            break;
        dir = up;
    }
    if (file.isDir())
        return QStringLiteral("it is a folder, not a file");
    // A save replaces the file as a whole, so its folder must take new files even when it exists.
    const QFileInfo folder(file.absolutePath());
    if (folder.isDir() && !folder.isWritable())
        return QStringLiteral("the folder %1 does not allow new files, and a save replaces the whole file")
            .arg(Shown(folder.absoluteFilePath()));
    {
        QSaveFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return probe.errorString();
        probe.cancelWriting();
    }
    for (const QString& lockPath : {LockFilePath(path), path + QStringLiteral(".lock")}) {
        QLockFile lock(lockPath);
        if (!lock.tryLock(0)) {
            if (lock.error() == QLockFile::LockFailedError)
                return QStringLiteral("another program holds its lock file %1").arg(Shown(lockPath));
            return QStringLiteral("its lock file %1 cannot be created").arg(Shown(lockPath));
        }
    }
    return QStringLiteral("the file could not be written");
}
