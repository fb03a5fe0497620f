#pragma once

#include <QObject>
#include <QTimer>

class Site;
class SiteDevice;

/// The site's watch: one timer for every device. Each period it asks every open device its version,
/// unlogged; a query unanswered within a second (or the period, when shorter) is missed, and two
/// missed in a row make the device NotAnswering. Any bytes from the device answer it.
class SiteWatch : public QObject {
    Q_OBJECT
public:
    /// A query is missed when no answer came within this long (or the period, when shorter).
    static constexpr int kAnswerWithinMs = 1000;
    /// Missed queries in a row that make a device NotAnswering.
    static constexpr int kMissedForNotAnswering = 2;

    explicit SiteWatch(Site& site);

    void SetOn(bool on);
    bool IsOn() const { return m_tick.isActive(); }
    void SetPeriod(int seconds);
    /// Bytes came from the device; watchAnswer: they answered the watch's query.
    void Answered(SiteDevice& device, bool watchAnswer);
    /// How long a device on a serial line is given to answer before the next unit on the line is
    /// asked: the units of one line are asked in turn, so each reply is known to be its own.
    int TurnMs(int unitsOnTheLine) const;
    /// A query sent by the site's pacing of a serial line.
    void CountQuery() { ++m_queries; }
    quint64 Queries() const { return m_queries; }
    quint64 Answers() const { return m_answers; }

private:
    void OnTick();
    /// Counts the round's unanswered queries as missed.
    void Evaluate();

    Site& m_site;
    QTimer m_tick;
    QTimer m_deadline;
    bool m_roundOpen = false; ///< queries went out and were not evaluated yet
    quint64 m_queries = 0;
    quint64 m_answers = 0;
};
