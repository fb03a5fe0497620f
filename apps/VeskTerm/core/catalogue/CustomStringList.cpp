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

void CustomStringList::Insert(QList<Row>& rows, Row row) {
    const auto place = std::upper_bound(rows.begin(), rows.end(), row, [](const Row& a, const Row& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    rows.insert(place, std::move(row));
}

void CustomStringList::Add(Row row) {
    Insert(m_rows, std::move(row));
}

void CustomStringList::RemoveAt(int index) {
    if (index >= 0 && index < m_rows.size())
        m_rows.removeAt(index);
}

CustomStringList::Saved CustomStringList::Read(const Reader& read) {
    // Read as the store reads a string: missing, or too long for the settings, is no text.
    const auto text = [](const std::optional<QVariant>& raw) -> std::optional<QString> {
        if (!raw || !SettingsStore::FitsString(raw->toString()))
            return std::nullopt;
        return raw->toString();
    };
    Saved saved;
    // The list ends at the first missing name. A pair that cannot be read (a value too long for the
    // settings, put there by hand) is skipped and kept as it is, so the pairs after it still load and
    // nothing the user never touched is deleted at the next save.
    for (int n = 1;; ++n) {
        const std::optional<QVariant> rawName = read(NameKey(n));
        if (!rawName)
            break;
        saved.pairs = n;
        const std::optional<QString> name = text(rawName);
        const std::optional<QVariant> rawString = read(StringKey(n));
        const std::optional<QString> string = text(rawString);
        if (!name || (rawString && !string)) {
            saved.unreadable.append({*rawName, rawString.value_or(QVariant())});
            continue;
        }
        // A name without its string keeps its row, with an empty string.
        Insert(saved.rows, Row{*name, string.value_or(QString())});
    }
    return saved;
}

void CustomStringList::Load(const SettingsStore& store) {
    m_rows.clear();
    m_unreadable.clear();
    m_base.clear();
    if (!store.KeyExists())
        return;
    const Saved saved = Read([&store](const QString& name) { return store.ReadRaw(name); });
    m_rows = saved.rows;
    m_base = saved.rows;
    m_unreadable = saved.unreadable;
    // Pairs just beyond the last one read may still hold values; Save deletes them.
    m_highWaterMark = saved.pairs + 2;
}

std::map<QString, std::optional<QVariant>> CustomStringList::Merged(const Saved& file, const QList<Row>& base,
                                                                    const QList<Row>& rows,
                                                                    int highWaterMark) {
    // Each row counts once: two equal rows are two rows, and removing one leaves the other.
    const auto without = [](QList<Row> from, const QList<Row>& taken) {
        for (const Row& row : taken)
            if (const qsizetype at = from.indexOf(row); at >= 0)
                from.removeAt(at);
        return from;
    };
    QList<Row> merged = file.rows;
    for (const Row& removed : without(base, rows))
        if (const qsizetype at = merged.indexOf(removed); at >= 0)
            merged.removeAt(at);
    for (const Row& added : without(rows, base))
        Insert(merged, added);

    std::map<QString, std::optional<QVariant>> values;
    int n = 0;
    for (const Row& row : merged) {
        ++n;
        values[NameKey(n)] = QVariant(row.name);
        values[StringKey(n)] = QVariant(row.string);
    }
    // Pairs that could not be read go back unchanged, after the rows.
    for (const UnreadablePair& pair : file.unreadable) {
        ++n;
        values[NameKey(n)] = pair.name;
        values[StringKey(n)] = pair.string.isValid() ? std::optional<QVariant>(pair.string) : std::nullopt;
    }
    for (int k = n + 1; k <= std::max(highWaterMark, file.pairs + 2); ++k) {
        values[StringKey(k)] = std::nullopt;
        values[NameKey(k)] = std::nullopt;
    }
    return values;
}

bool CustomStringList::Save(SettingsStore& store) {
    // Another window on the same file may have changed the list since this one read it: the merge is
    // made against the file as it is under the save lock, from what this window changed.
    SettingsStore::Merge merge = [base = m_base, rows = m_rows,
                                  mark = m_highWaterMark](const SettingsStore::ValueReader& now) {
        return Merged(Read(now), base, rows, mark);
    };
    m_base = m_rows;
    // The pairs now written reach this far too: a later, shorter save must delete them.
    m_highWaterMark = std::max(m_highWaterMark, int(m_rows.size() + m_unreadable.size()));
    return store.WriteMerged(std::move(merge));
}
