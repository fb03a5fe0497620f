#include "session/CustomStringHistory.h"

#include "settings/SettingsStore.h"

#include <algorithm>
#include <utility>

QString CustomStringHistory::ValueName(int n) {
    return QStringLiteral("CustomStringHistory%1").arg(n);
}

void CustomStringHistory::Add(const QString& text) {
    m_position = -1;
    m_draft.clear();
    if (text.isEmpty())
        return;
    m_entries.removeAll(text);
    m_entries.prepend(text);
    while (m_entries.size() > kMaxEntries)
        m_entries.removeLast();
}

std::optional<QString> CustomStringHistory::Older(const QString& current) {
    if (m_position + 1 >= m_entries.size())
        return std::nullopt;
    if (m_position < 0)
        m_draft = current;
    ++m_position;
    return m_entries[m_position];
}

std::optional<QString> CustomStringHistory::Newer() {
    if (m_position < 0)
        return std::nullopt;
    --m_position;
    if (m_position < 0)
        return std::exchange(m_draft, QString());
    return m_entries[m_position];
}

void CustomStringHistory::Load(const SettingsStore& store) {
    m_entries.clear();
    m_unreadable.clear();
    m_highWaterMark = 0;
    m_position = -1;
    m_draft.clear();
    if (!store.KeyExists())
        return;
    // Look past gaps: a hand-edited or half-merged file may skip a number, and the entries after it
    // are still the user's. The reach is generous but bounded, since the list never holds more.
    for (int n = 1; n <= kScanLimit; ++n) {
        const std::optional<QVariant> raw = store.ReadRaw(ValueName(n));
        if (!raw)
            continue;
        m_highWaterMark = n;
        const std::optional<QString> entry = store.ReadString(ValueName(n));
        if (!entry) {
            // Too long to read: kept as it is, so a save never deletes what the user never saw.
            m_unreadable.append(*raw);
            continue;
        }
        // A hand-edited file may hold duplicates or more than fit; keep the list's rules.
        if (!entry->isEmpty() && !m_entries.contains(*entry) && m_entries.size() < kMaxEntries)
            m_entries.append(*entry);
    }
}

void CustomStringHistory::Save(SettingsStore& store) const {
    int n = 0;
    for (const QString& entry : m_entries) {
        // A string too long to read back is not written (it stays in this run's list).
        if (SettingsStore::FitsString(entry))
            store.WriteString(ValueName(++n), entry);
    }
    for (const QVariant& kept : m_unreadable)
        store.WriteRaw(ValueName(++n), kept);
    for (int stale = n + 1; stale <= std::max(kMaxEntries, m_highWaterMark); ++stale) {
        if (store.HasValue(ValueName(stale)))
            store.Remove(ValueName(stale));
    }
}
