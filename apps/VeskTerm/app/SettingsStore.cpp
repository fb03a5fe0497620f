#include "app/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// The group in the file that plays the registry key.
const QString kKeyGroup = QStringLiteral("VeskTerm");
} // namespace

SettingsStore::SettingsStore(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::DefaultFilePath() {
    const QByteArray overridePath = qgetenv("VESKTERM_SETTINGS");
    if (!overridePath.isEmpty())
        return QString::fromLocal8Bit(overridePath);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("TivaneOsterby/VeskTerm.conf"));
}

QString SettingsStore::FilePath() const {
    return m_settings->fileName();
}

bool SettingsStore::KeyExists() const {
    return QFileInfo::exists(m_settings->fileName());
}

bool SettingsStore::HasValue(const QString& name) const {
    return m_settings->contains(kKeyGroup + '/' + name);
}

SettingsStore::Dword SettingsStore::ReadDword(const QString& name) const {
    const QVariant stored = m_settings->value(kKeyGroup + '/' + name);
    if (!stored.isValid())
        return {DwordStatus::Missing, 0};
    const QString text = stored.toString().trimmed();
    bool ok = false;
    const qlonglong wide = text.toLongLong(&ok, 0);
    if (!ok) {
        // Digits too many even for 64 bits are still a number, just far too wide.
        bool allDigits = !text.isEmpty();
        for (QChar c : text)
            allDigits = allDigits && c.isDigit();
        return {allDigits ? DwordStatus::Oversize : DwordStatus::Missing, 0};
    }
    if (wide > 0xFFFFFFFFLL || wide < -0x80000000LL)
        return {DwordStatus::Oversize, 0};
    return {DwordStatus::Ok, quint32(wide)};
}

std::optional<QString> SettingsStore::ReadString(const QString& name) const {
    const QVariant stored = m_settings->value(kKeyGroup + '/' + name);
    if (!stored.isValid())
        return std::nullopt;
    const QString text = stored.toString();
    if (text.toUtf8().size() >= kMaxStringBytes)
        return std::nullopt;
    return text;
}

bool SettingsStore::WriteDword(const QString& name, quint32 value) {
    m_settings->setValue(kKeyGroup + '/' + name, QString::number(value));
    return Sync();
}

bool SettingsStore::WriteString(const QString& name, const QString& value) {
    m_settings->setValue(kKeyGroup + '/' + name, value);
    return Sync();
}

bool SettingsStore::Remove(const QString& name) {
    m_settings->remove(kKeyGroup + '/' + name);
    return Sync();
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

bool SettingsStore::Sync() {
    const QFileInfo info(m_settings->fileName());
    QDir().mkpath(info.absolutePath());
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
