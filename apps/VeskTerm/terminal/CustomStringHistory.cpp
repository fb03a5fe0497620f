/*
 * Keeps the entered strings, newest first and without duplicates, and steps through them. A
 * position of -1 means that no entry is being shown; Older moves up from there and Newer back down
 * to the saved draft. Add and Load both end the browsing.
 */
#include "terminal/CustomStringHistory.h"

#include "app/SettingsStore.h"

#include <utility>

QString CustomStringHistory::ValueName(int n) {
    return QStringLiteral("CustomStringHistory%1").arg(n);
}

void CustomStringHistory::Add(const QString& text) {
    m_position = -1;
    m_draft.clear();
    if (text.isEmpty())
        return;
    // Removing before prepending moves a repeated string to the front: A, B, C becomes C, A, B
    // when C is added again.
    m_entries.removeAll(text);
    m_entries.prepend(text);
    while (m_entries.size() > kMaxEntries)
        m_entries.removeLast();
}

std::optional<QString> CustomStringHistory::Older(const QString& current) {
    if (m_position + 1 >= m_entries.size())
        return std::nullopt;
    // Only the first step back saves the unfinished input; later steps would overwrite it with a
    // history entry.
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
    m_position = -1;
    m_draft.clear();
    if (!store.KeyExists())
        return;
    for (const QString& entry : store.ReadNumberedList(QStringLiteral("CustomStringHistory"))) {
        // A hand-edited file may hold duplicates or more than fit; keep the list's rules.
        if (!entry.isEmpty() && !m_entries.contains(entry) && m_entries.size() < kMaxEntries)
            m_entries.append(entry);
    }
}

void CustomStringHistory::Save(SettingsStore& store) const {
    int n = 0;
    for (const QString& entry : m_entries) {
        // A gap would end the list when it is read back.
        if (entry.toUtf8().size() < SettingsStore::kMaxStringBytes)
            store.WriteString(ValueName(++n), entry);
    }
    // Numbers left from a longer list must go, or old entries would come back: with 3 written,
    // values from 4 up are removed.
    for (int stale = n + 1; stale <= kMaxEntries; ++stale) {
        if (store.HasValue(ValueName(stale)))
            store.Remove(ValueName(stale));
    }
}
