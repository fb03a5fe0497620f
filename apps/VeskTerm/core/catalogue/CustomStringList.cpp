#include "catalogue/CustomStringList.h"

#include "settings/SettingsStore.h"

#include <algorithm>
#include <optional>

QString CustomStringList::NameKey(int n) {
    return QStringLiteral("CustStringName%1").arg(n);
}
QString CustomStringList::StringKey(int n) {
    return QStringLiteral("CustString%1").arg(n);
}

bool CustomStringList::Fits(const Row& row) {
    return SettingsStore::FitsString(row.name) && SettingsStore::FitsString(row.string);
}

void CustomStringList::Add(Row row) {
    const auto place = std::upper_bound(m_rows.begin(), m_rows.end(), row, [](const Row& a, const Row& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    m_rows.insert(place, std::move(row));
}

void CustomStringList::RemoveAt(int index) {
    if (index >= 0 && index < m_rows.size())
        m_rows.removeAt(index);
}

void CustomStringList::Load(const SettingsStore& store) {
    m_rows.clear();
    m_unreadable.clear();
    if (!store.KeyExists())
        return;
    int processed = 0;
    // The list ends at the first missing name. A pair that cannot be read (a value too long for the
    // settings, put there by hand) is skipped and kept as it is, so the pairs after it still load and
    // nothing the user never touched is deleted at the next save.
    for (int n = 1;; ++n) {
        const std::optional<QVariant> rawName = store.ReadRaw(NameKey(n));
        if (!rawName)
            break;
        processed = n;
        const std::optional<QString> name = store.ReadString(NameKey(n));
        const std::optional<QVariant> rawString = store.ReadRaw(StringKey(n));
        const std::optional<QString> string = store.ReadString(StringKey(n));
        if (!name || (rawString && !string)) {
            m_unreadable.append({*rawName, rawString.value_or(QVariant())});
            continue;
        }
        // A name without its string keeps its row, with an empty string.
        Add(Row{*name, string.value_or(QString())});
    }
    // Pairs just beyond the last one read may still hold values; Save deletes them.
    m_highWaterMark = processed + 2;
}

bool CustomStringList::Save(SettingsStore& store) {
    store.BeginBatch();
    int n = 0;
    for (const Row& row : m_rows) {
        ++n;
        store.WriteString(NameKey(n), row.name);
        store.WriteString(StringKey(n), row.string);
    }
    // Pairs that could not be read go back unchanged, after the rows.
    for (const UnreadablePair& pair : m_unreadable) {
        ++n;
        store.WriteRaw(NameKey(n), pair.name);
        if (pair.string.isValid())
            store.WriteRaw(StringKey(n), pair.string);
        else
            store.Remove(StringKey(n));
    }
    for (int k = n + 1; k <= m_highWaterMark; ++k) {
        store.Remove(StringKey(k));
        store.Remove(NameKey(k));
    }
    // The pairs now written reach this far too: a later, shorter save must delete them.
    m_highWaterMark = std::max(m_highWaterMark, n);
    // All pairs go to the file in one write, so a save cut short never leaves half a list.
    return store.EndBatch().ok;
}
