#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

/// The program's persistent settings with the semantics of a registry key: the key as a whole may
/// be missing, a value may be missing or unreadable, numbers are 32-bit, and strings of 160 bytes
/// or more do not fit the reader's buffer and count as missing. Kept in an INI file, by default
/// ~/.config/TivaneOsterby/VeskTerm.conf, or the file named by VESKTERM_SETTINGS.
///
/// Writes are kept in memory and reach the file in one piece: the whole file is replaced at once
/// (a temporary file, synced, then renamed over it; QSettings does this), so a kill part-way never
/// leaves half a save, and a save of many values costs one write and one sync.
/// Outside a batch every write is written at once; inside BeginBatch / EndBatch all writes go out
/// together at the outermost EndBatch. Writes that could not be written stay pending, visible to
/// reads, and go out with the next successful write.
///
/// Several programs may share the file (two windows, a scheduled run beside an open window). So a
/// write puts into the file only the values this store changed: a value written with what the file
/// held when the store was made (or what this store last wrote) is no change and is left as it is
/// on disk. The merge happens under a lock file beside the settings file, against the file as it is
/// at that moment; when another program changed a value this store changes too, this store's value
/// wins and the write says so.
///
/// A file that is not settings text (NUL bytes from a power cut, another encoding, garbage) is copied
/// aside as "<file>.damaged-<time>" when the store is made; what could be read is used, the rest is
/// missing, and the next write replaces the file with good settings.
///
/// The file is a regular file, a link to one, or missing. Anything else at the path (a device, a
/// named pipe, a socket, a folder) or a file larger than kMaxFileBytes is never opened: the store
/// starts empty, keeps its writes for this run only, never writes there, and says so once
/// (UnusableNotice). Pointing VESKTERM_SETTINGS at /dev/null is thus a run that keeps nothing.
class SettingsStore {
public:
    static constexpr int kMaxStringBytes = 160;
    /// Far more than the settings ever take (thousands of saved custom strings); a larger file is not
    /// settings, and reading it whole would cost the start.
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;

    /// The outcome of reading a 32-bit number.
    enum class DwordStatus {
        Ok,       ///< value holds it
        Missing,  ///< no such value, or not a number
        Oversize, ///< stored wider than 32 bits; callers keep what they had
    };
    struct Dword {
        DwordStatus status = DwordStatus::Missing;
        quint32 value = 0;
    };

    /// The outcome of writing the file: on failure, why, in words for the user.
    struct WriteResult {
        bool ok = true;
        QString reason;
        /// Values another program had changed in the file since this store read it, written over
        /// by this store's own change (the last save wins).
        QStringList overwritten;
        explicit operator bool() const { return ok; }
    };

    explicit SettingsStore(const QString& filePath);
    /// Writes what is still pending, if anything (a failure is reported on stderr).
    ~SettingsStore();

    /// The file named by VESKTERM_SETTINGS, else ~/.config/TivaneOsterby/VeskTerm.conf.
    static QString DefaultFilePath();
    /// Whether a text can be stored and read back: shorter than 160 bytes on the wire.
    static bool FitsString(const QString& text);
    /// How many bytes a text takes on the wire: one per character, whatever the file's encoding.
    static int StoredSize(const QString& text);

    QString FilePath() const;
    /// Whether the key exists: the file is the key, so an existing file with no values is a key
    /// whose values are all missing. Pending writes create it.
    bool KeyExists() const;

    Dword ReadDword(const QString& name) const;
    /// The stored text; nothing when missing or 160 bytes long or more.
    std::optional<QString> ReadString(const QString& name) const;
    /// The stored value as it is, whatever its size or form; nothing when missing. For keeping
    /// values this program cannot use without losing them.
    std::optional<QVariant> ReadRaw(const QString& name) const;

    /// Creates the key when needed. Returns false when the file cannot be written (outside a batch;
    /// inside one the outcome comes from EndBatch).
    bool WriteDword(const QString& name, quint32 value);
    bool WriteString(const QString& name, const QString& value);
    bool WriteRaw(const QString& name, const QVariant& value);
    bool Remove(const QString& name);
    bool HasValue(const QString& name) const;

    /// Values named prefix1, prefix2, ... read until the first missing one.
    QStringList ReadNumberedList(const QString& prefix) const;

    /// A value as the file holds it at the moment of a write; nothing when missing.
    using ValueReader = std::function<std::optional<QVariant>(const QString& name)>;
    /// Values to set by name; an empty optional removes one.
    using Values = std::map<QString, std::optional<QVariant>>;
    using Merge = std::function<Values(const ValueReader& now)>;
    /// A write whose values depend on what the file holds when it is written: for a part of the key
    /// that a value-by-value merge would garble (a numbered list, where one program's addition moves
    /// another's pairs). Under the save lock, merge reads the file as it is then and returns the values
    /// to set; those that differ from the file are written. Queued with the other writes, in order, so
    /// a later merge reads what an earlier one set; written at once outside a batch. Reads of the store
    /// do not see it until it is written.
    bool WriteMerged(Merge merge);

    /// Holds writes back until the matching EndBatch; batches nest.
    void BeginBatch();
    /// Ends a batch; the outermost end writes everything pending in one piece.
    WriteResult EndBatch();
    /// Writes everything pending now.
    WriteResult Commit();
    /// Writes the whole key (what the file held plus everything pending) to another file, which the
    /// store uses from then on.
    WriteResult CommitTo(const QString& otherPath);
    /// Drops the pending writes.
    void DiscardPending();
    bool HasPendingWrites() const { return !m_pending.empty() || !m_merges.empty(); }

    /// Why writing the file at path fails, found by trying the steps a write takes.
    static QString WriteFailureReason(const QString& path);

    /// Why the file is not used (read or written) at all, "it is a character device, not a regular
    /// file"; empty when it is a regular file of settings size or missing.
    QString UnusableReason() const { return m_unusable; }
    /// Why a settings file at path would not be used; empty when it is usable.
    static QString UnusableReasonFor(const QString& path);
    /// Where a damaged settings file was copied when the store was made; empty when it was sound.
    QString DamagedCopyPath() const { return m_damagedCopy; }
    /// The one line that tells about a damaged or unusable file (empty when it was sound).
    QString DamageNotice() const;
    /// Whether the bytes are not settings text: NUL bytes, not UTF-8, control characters.
    static bool LooksDamaged(const QByteArray& contents);
    /// The lock file that serialises saves of the settings file at path.
    static QString LockFilePath(const QString& path);

private:
    QVariant Stored(const QString& name) const;
    bool WriteNowUnlessBatched();
    WriteResult WriteFile(const QString& path, bool toOtherFile);
    QString Key(const QString& name) const;
    void ReadFile();

    QString m_path;
    /// What this store knows the file holds, by full key: the file as read when the store was made,
    /// updated with what this store has written since. A write equal to it changes nothing.
    std::map<QString, QVariant> m_known;
    /// Values not yet in the file; an empty optional is a removal.
    std::map<QString, std::optional<QVariant>> m_pending;
    /// Merged writes not yet in the file, in the order they were made.
    std::vector<Merge> m_merges;
    int m_batchDepth = 0;
    bool m_damaged = false; ///< the file was not settings text when last read
    QString m_unusable;     ///< why the file is not used at all; empty when it is
    QString m_damagedCopy;
    QString m_damagedCopyError; ///< why no copy could be made, when one was due
};
