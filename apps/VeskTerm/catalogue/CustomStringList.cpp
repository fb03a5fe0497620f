/*
 * Keeps named strings sorted in memory and moves them to and from numbered pairs in the settings.
 * Load rebuilds the rows through Add, so pairs stored out of order come out sorted and take new
 * numbers at the next Save. Load and Save share a high-water mark, the pair number up to which
 * Save deletes leftovers once the list has shrunk.
 */
#include "catalogue/CustomStringList.h"

#include "app/SettingsStore.h"

#include <algorithm>

QString CustomStringList::NameKey(int n) {
    return QStringLiteral("CustStringName%1").arg(n);
}
QString CustomStringList::StringKey(int n) {
    return QStringLiteral("CustString%1").arg(n);
}

bool CustomStringList::Fits(const Row& row) {
    // The limit counts UTF-8 bytes, not characters, and is exclusive: a text of exactly
    // kMaxStringBytes bytes does not fit.
    return row.name.toUtf8().size() < SettingsStore::kMaxStringBytes &&
           row.string.toUtf8().size() < SettingsStore::kMaxStringBytes;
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
    if (!store.KeyExists())
        return;
    int processed = 0;
    for (int n = 1;; ++n) {
        const std::optional<QString> name = store.ReadString(NameKey(n));
        if (!name)
            break;
        Row row{*name, {}};
        const std::optional<QString> string = store.ReadString(StringKey(n));
        if (string)
            row.string = *string;
        Add(std::move(row));
        processed = n;
        if (!string)
            break;
    }
    // Pairs just beyond the last one read may still hold values; Save deletes them.
    m_highWaterMark = processed + 2;
}

void CustomStringList::Save(SettingsStore& store) {
    const int count = int(m_rows.size());
    for (int i = 0; i < count; ++i) {
        // A failed write leaves the others written.
        store.WriteString(NameKey(i + 1), m_rows[i].name);
        store.WriteString(StringKey(i + 1), m_rows[i].string);
    }
    // After loading three pairs the mark is 5, so saving a single row removes pairs 2 to 5.
    for (int n = count + 1; n <= m_highWaterMark; ++n) {
        store.Remove(StringKey(n));
        store.Remove(NameKey(n));
    }
    // The pairs now written reach this far too: a later, shorter save must delete them.
    m_highWaterMark = std::max(m_highWaterMark, count);
}
