#pragma once

#include <QList>
#include <QString>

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

    /// Replaces the rows with the saved ones, reading pairs 1, 2, ... until a name is missing or too
    /// long; a pair whose string is missing or too long keeps its row (with an empty string) and
    /// ends loading. Remembers how far the saved pairs may reach, for Save's clean-up.
    void Load(const SettingsStore& store);
    /// Writes the rows as pairs 1..n and deletes the pairs above n that an earlier load or save may
    /// have left.
    void Save(SettingsStore& store);

    int HighWaterMark() const { return m_highWaterMark; }

    static QString NameKey(int n);
    static QString StringKey(int n);

private:
    QList<Row> m_rows;
    int m_highWaterMark = 0;
};
