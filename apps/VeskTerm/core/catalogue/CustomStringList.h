#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>

class SettingsStore;

/// The Custom page's saved strings: named custom strings kept in ascending order of the name
/// (letter case aside), stored as numbered value pairs "CustStringName%d" / "CustString%d" from 1.
class CustomStringList {
public:
    struct Row {
        QString name;
        QString string;
        bool operator==(const Row&) const = default;
    };

    /// Whether a row can be saved and read back: both texts must fit the settings' string limit.
    static bool Fits(const Row& row);

    /// Inserts the row at its place by name (after rows of an equal name).
    void Add(Row row);
    void RemoveAt(int index);
    const QList<Row>& Rows() const { return m_rows; }

    /// Replaces the rows with the saved ones, reading pairs 1, 2, ... until a name is missing. A pair
    /// whose name or string is too long to read is skipped and kept aside unchanged; a name without
    /// its string gives a row with an empty string. Remembers how far the saved pairs may reach, for
    /// Save's clean-up.
    void Load(const SettingsStore& store);
    /// Writes the list merged with what the file holds at that moment, under the settings' save lock:
    /// the rows another program added or removed since this one last loaded or saved stay as that
    /// program left them, and the rows this one added or removed since are added or removed. Then come
    /// the pairs that could not be read, and the pairs above them that an earlier load or save may
    /// have left are deleted; all in one write of the file (inside a batch, with the batch). False when
    /// the file could not be written.
    bool Save(SettingsStore& store);
    /// How many saved pairs could not be read and are kept aside.
    int UnreadableCount() const { return int(m_unreadable.size()); }

    int HighWaterMark() const { return m_highWaterMark; }

    static QString NameKey(int n);
    static QString StringKey(int n);

private:
    struct UnreadablePair {
        QVariant name;
        QVariant string; ///< invalid when the pair had no string
    };
    /// The saved pairs as a file holds them.
    struct Saved {
        QList<Row> rows; ///< in list order
        QList<UnreadablePair> unreadable;
        int pairs = 0; ///< pairs read before the first missing name
    };
    using Reader = std::function<std::optional<QVariant>(const QString& name)>;
    static Saved Read(const Reader& read);
    static void Insert(QList<Row>& rows, Row row);
    /// What the file's pairs become when the rows this program saw as base are now rows.
    static std::map<QString, std::optional<QVariant>> Merged(const Saved& file, const QList<Row>& base,
                                                             const QList<Row>& rows, int highWaterMark);

    QList<Row> m_rows;
    /// The rows as this program last loaded or saved them: what its own changes are measured from.
    QList<Row> m_base;
    QList<UnreadablePair> m_unreadable;
    int m_highWaterMark = 0;
};
