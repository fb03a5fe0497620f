#pragma once

#include <QList>
#include <QString>
#include <QVariant>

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
    /// Writes the rows as pairs 1..n, then the pairs kept aside, and deletes the pairs above them
    /// that an earlier load or save may have left; all in one write of the file. False when the file
    /// could not be written.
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

    QList<Row> m_rows;
    QList<UnreadablePair> m_unreadable;
    int m_highWaterMark = 0;
};
