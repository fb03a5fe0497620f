/*
 * Keeps named values in one group of an INI file, with a layer of pending changes on top. Writes
 * and removals go into m_pending first, and reads look there before they look in the file. Outside
 * a batch each change is committed at once; inside one it waits for the outermost EndBatch.
 * Pending changes are cleared only after a successful save or a discard, so a failed save leaves
 * them readable and the next commit tries them again.
 */
#include "app/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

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
    // A sign is accepted for decimals only: in "-0x5" the x is left among the digits and the value
    // counts as Missing.
    if (hex) {
        text = text.mid(2);
    } else if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    // Reached by blank text and also by a bare "0x" or a lone sign.
    if (text.isEmpty())
        return {Status::Missing, 0};
    // Checking the characters first means that a failed conversion below can only be an overflow,
    // which is Oversize and not Missing.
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
    // Negative numbers are kept as their 32-bit two's complement: "-1" gives 4294967295, which a
    // caller casting to int sees as -1. The lowest accepted is -2147483648.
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

} // namespace

SettingsStore::SettingsStore(const QString& filePath)
    : m_path(filePath), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

// Last chance for changes whose save failed or whose batch was never ended. A destructor cannot
// return the result, so a failure goes to stderr.
SettingsStore::~SettingsStore() {
    if (m_pending.empty())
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

// Counts UTF-8 bytes, not characters: "é" takes two. A text of 159 bytes fits and one of 160 does
// not.
int SettingsStore::StoredSize(const QString& text) {
    return int(text.toUtf8().size());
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

// A pending value counts as a key even before the file exists; pending removals alone do not.
bool SettingsStore::KeyExists() const {
    if (QFileInfo::exists(m_path))
        return true;
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [](const auto& pending) { return pending.second.has_value(); });
}

// A pending removal is an entry without a value. It yields an invalid QVariant, which hides the
// value still in the file.
QVariant SettingsStore::Stored(const QString& name) const {
    const auto pending = m_pending.find(name);
    if (pending != m_pending.end())
        return pending->second.value_or(QVariant());
    return m_settings->value(Key(name));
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

// A text that is too long reads as missing here, though HasValue and ReadRaw still report it.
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

// Records the removal instead of erasing the entry, because the commit has to delete the key from
// the file too.
bool SettingsStore::Remove(const QString& name) {
    m_pending[name] = std::nullopt;
    return WriteNowUnlessBatched();
}

// Stops at the first gap: with 1, 2 and 4 stored, only two values are returned. A text too long
// for ReadString ends the list as well.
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

// Batches nest: at depth 2 this only steps down to 1, and the next call commits. Without an open
// batch it commits straight away.
SettingsStore::WriteResult SettingsStore::EndBatch() {
    if (m_batchDepth > 0 && --m_batchDepth > 0)
        return {};
    return Commit();
}

// Inside a batch, true means only that the change was queued; a write error shows up in the result
// of EndBatch.
bool SettingsStore::WriteNowUnlessBatched() {
    return m_batchDepth > 0 || Commit().ok;
}

SettingsStore::WriteResult SettingsStore::Commit() {
    if (m_pending.empty())
        return {};
    return WriteFile(m_path, false);
}

// For a different file the whole key is copied and the store moves there. Unlike Commit, this
// writes even when nothing is pending.
SettingsStore::WriteResult SettingsStore::CommitTo(const QString& otherPath) {
    return WriteFile(otherPath,
                     QFileInfo(otherPath).absoluteFilePath() != QFileInfo(m_path).absoluteFilePath());
}

void SettingsStore::DiscardPending() {
    m_pending.clear();
    m_batchDepth = 0;
}

// The result of mkpath is not needed: a folder that could not be made shows up as a failed save.
// On failure the pending changes and the batch depth stay untouched.
SettingsStore::WriteResult SettingsStore::WriteFile(const QString& path, bool wholeKey) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings::Status status = QSettings::NoError;
    {
        // A fresh writer each time: a QSettings keeps its first error for ever, so one failed save
        // would make every later one look failed too.
        QSettings out(path, QSettings::IniFormat);
        if (wholeKey) {
            const QStringList keys = m_settings->allKeys();
            for (const QString& key : keys)
                out.setValue(key, m_settings->value(key));
        }
        // Applied after the copied values, so that pending changes win over them.
        for (const auto& [name, value] : m_pending) {
            if (value)
                out.setValue(Key(name), *value);
            else
                out.remove(Key(name));
        }
        // setValue and remove change only memory; the status says nothing about the file until
        // sync has run.
        out.sync();
        status = out.status();
    }
    if (status != QSettings::NoError)
        return {false, WriteFailureReason(path)};
    // Success also closes any open batch. When the path is unchanged m_settings need not be
    // reopened, since QSettings objects on one file in one process share their values.
    m_pending.clear();
    m_batchDepth = 0;
    if (wholeKey) {
        m_path = path;
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return {};
}

// Called after a failed save to find a cause worth showing, by testing the likely ones in turn.
// For /a/b/c.conf where /a is a plain file, the loop climbs from /a/b to /a and names /a.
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
        // The root is its own parent, which ends the climb.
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
        // QSaveFile writes to a temporary file, so opening and cancelling it tests the folder
        // without touching the settings.
        QSaveFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return probe.errorString();
        probe.cancelWriting();
    }
    // QSettings takes this same lock file when it writes an INI file. A zero timeout keeps the
    // check from waiting for the holder.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(0)) {
        if (lock.error() == QLockFile::LockFailedError)
            return QStringLiteral("another program holds its lock file %1").arg(Shown(path + ".lock"));
        return QStringLiteral("its lock file %1 cannot be created").arg(Shown(path + ".lock"));
    }
    return QStringLiteral("the file could not be written");
}
