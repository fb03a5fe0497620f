#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

/// The program's persistent settings with the semantics of a registry key: the key as a whole may
/// be missing, a value may be missing or unreadable, numbers are 32-bit, and strings of 160 bytes
/// or more do not fit the reader's buffer and count as missing. Kept in an INI file, by default
/// ~/.config/TivaneOsterby/VeskTerm.conf, or the file named by VESKTERM_SETTINGS.
class SettingsStore {
public:
    static constexpr int kMaxStringBytes = 160;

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

    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();

    /// The file named by VESKTERM_SETTINGS, else ~/.config/TivaneOsterby/VeskTerm.conf.
    static QString DefaultFilePath();

    QString FilePath() const;
    /// Whether the key exists: the file is the key, so an existing file with no values is a key
    /// whose values are all missing.
    bool KeyExists() const;

    Dword ReadDword(const QString& name) const;
    /// The stored text; nothing when missing or 160 bytes long or more.
    std::optional<QString> ReadString(const QString& name) const;

    /// Creates the key when needed. Returns false when the file cannot be written.
    bool WriteDword(const QString& name, quint32 value);
    bool WriteString(const QString& name, const QString& value);
    bool Remove(const QString& name);
    bool HasValue(const QString& name) const;

    /// Values named prefix1, prefix2, ... read until the first missing one.
    QStringList ReadNumberedList(const QString& prefix) const;

private:
    bool Sync();

    std::unique_ptr<QSettings> m_settings;
};
