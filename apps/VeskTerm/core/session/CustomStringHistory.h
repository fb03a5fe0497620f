#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class SettingsStore;

/// The custom strings sent before, newest first, for recalling with Up and Down in the custom-string
/// box. A string sent again moves to the front instead of appearing twice; the oldest fall off past
/// kMaxEntries. Kept in the settings as "CustomStringHistory1" (newest) onwards.
class CustomStringHistory {
public:
    static constexpr int kMaxEntries = 50;
    /// How far a load looks for entries, past gaps and unreadable values.
    static constexpr int kScanLimit = 4 * kMaxEntries;

    /// Records a sent string (empty text is not recorded) and ends any browsing.
    void Add(const QString& text);

    /// One step back (Up): the next older entry, or nothing when there is none. current is the text
    /// the box holds; the first step keeps it, so stepping forward past the newest entry gives it back.
    std::optional<QString> Older(const QString& current);
    /// One step forward (Down): the next newer entry, or the text kept by the first step back when
    /// the newest is passed, or nothing when not browsing.
    std::optional<QString> Newer();

    const QStringList& Entries() const { return m_entries; }

    /// Reads the list. A value that cannot be read (too long for a settings value) is skipped and
    /// kept aside unchanged, and a gap in the numbering does not end the list: the entries after
    /// either still load. An absent key gives an empty list.
    void Load(const SettingsStore& store);
    /// Writes the list as 1..n, then the values kept aside, and removes values left from a longer
    /// one. Strings too long for a settings value are skipped (they stay in this run's list).
    void Save(SettingsStore& store) const;
    /// How many stored values could not be read and are kept aside.
    int UnreadableCount() const { return int(m_unreadable.size()); }

    static QString ValueName(int n);

private:
    QStringList m_entries;        ///< newest first
    int m_position = -1;          ///< the entry shown while browsing; -1 when not browsing
    QString m_draft;              ///< the box's text when browsing began
    QList<QVariant> m_unreadable; ///< stored values too long to read, in their order
    int m_highWaterMark = 0;      ///< the highest number a load found
};
