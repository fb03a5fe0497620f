#pragma once

#include "session/LogSearch.h"

#include <chrono>
#include <deque>
#include <limits>
#include <optional>

/// A find in the log done a piece at a time, so a window can run it between its events however
/// long the log is. First it looks for the match to show (from an offset, in a direction, wrapping
/// around the ends), then it counts every match. The log may grow and drop its oldest text while the
/// job runs: new text is counted too, and Trimmed keeps the offsets and the count right.
///
/// The count is kept per fixed stretch of the text, so stepping to the next match with the same
/// needle reuses it and only the new text is counted again.
class LogSearchJob {
public:
    static constexpr qsizetype kDefaultStretchChars = qsizetype(1) << 16;
    static constexpr qsizetype kNoLimit = std::numeric_limits<qsizetype>::max();

    explicit LogSearchJob(const CLogText& text, qsizetype stretchChars = kDefaultStretchChars);

    /// Looks for the match to show: forward the first one starting at or after from, backward the
    /// last one starting before from, wrapping around. The count is kept when the needle and the
    /// case rule are the same as before; otherwise the earlier search is dropped.
    void Find(const QString& needle, bool matchCase, qsizetype from, LogSearch::Direction direction);
    /// Forgets the search (a new needle, the log emptied, the bar closed).
    void Cancel();
    /// Searches another text from now on (the view shows another log); the search is forgotten.
    void SetText(const CLogText& text);

    /// Works until the time is up or about maxChars characters were read; true while work is left.
    bool Run(std::chrono::nanoseconds budget, qsizetype maxChars = kNoLimit);
    /// Whether work is left (the log may have grown since the count was done).
    bool Busy() const;

    /// The oldest text was dropped and offsets moved down by chars (see CLogText::Trim).
    void Trimmed(qsizetype chars);

    bool Active() const { return m_matcher.has_value(); }
    const QString& Needle() const;
    bool MatchCase() const { return m_matcher && m_matcher->MatchCase(); }
    /// Whether the match to show is known (or known not to exist).
    bool Located() const { return Active() && m_phase == Phase::Counting; }
    /// Where the match to show starts, -1 when there is none or it is not known yet. After the match
    /// itself was dropped with old text, the start of the log.
    qsizetype Offset() const { return m_found; }
    /// 0-based number of the match to show (matches starting before it), -1 while not known.
    qsizetype Index() const;
    /// Matches counted so far: all of them once Counted().
    qsizetype Count() const;
    /// Whether every match in the text as it is now was counted.
    bool Counted() const;

private:
    enum class Phase { Locating, Counting };
    /// A stretch's count once known; -1 while not.
    using Counts = std::deque<qsizetype>;

    qsizetype Limit() const { return m_matcher->StartLimit(*m_text); }
    /// Number of whole stretches below the limit.
    qsizetype FullStretches(qsizetype limit) const;
    /// Whether the head is counted (an empty one is), and its count so far.
    bool HeadCounted(qsizetype limit) const;
    qsizetype HeadCount(qsizetype limit) const;
    qsizetype StretchStart(qsizetype k) const { return m_origin + k * m_stretch; }
    /// The next stretch edge above pos, and the last one below pos (0 is an edge).
    qsizetype EdgeAfter(qsizetype pos) const;
    qsizetype EdgeBefore(qsizetype pos) const;
    /// Scans [start, end), remembers the count if that is one whole stretch; calls found per match.
    template <typename Found>
    qsizetype ScanPiece(qsizetype start, qsizetype end, qsizetype limit, Found found);
    void LocateStep(qsizetype& read);
    void CountStep(qsizetype& read);
    void Settle(qsizetype offset);

    const CLogText* m_text;
    const qsizetype m_stretch;
    std::optional<LogSearch::Matcher> m_matcher;
    Phase m_phase = Phase::Counting;
    LogSearch::Direction m_direction = LogSearch::Direction::Forward;
    qsizetype m_from = 0;
    qsizetype m_pos = 0; ///< where the locating goes on (forward: next start; backward: end)
    bool m_wrapped = false;
    qsizetype m_found = -1;

    /// Stretch k covers [m_origin + k * m_stretch, + m_stretch); the head [0, m_origin) and the tail
    /// after the last whole stretch are counted apart (the head is the discarded-text notice and
    /// the rest of the stretch the cut went through).
    qsizetype m_origin = 0;
    Counts m_counts;
    qsizetype m_countedBelow = 0; ///< stretches [0, this) all known
    qsizetype m_headCount = -1;
    qsizetype m_headEnd = -1; ///< the end the head was counted to
    qsizetype m_tailCount = -1;
    qsizetype m_tailStart = -1;
    qsizetype m_tailEnd = -1;
};
