/*
 * Searches the log for one needle in small steps: Find records what to look for, and repeated Run
 * calls first locate the match to show and then count the rest, until Busy turns false. The text
 * is split into a head below m_origin, equal stretches counted in m_counts, and a tail, so growth
 * of the log costs only a new tail and newly completed stretches. Stretches read whole while
 * locating fill the same counts. Trimmed must be called after text was dropped and before the next
 * Run, because the stored offsets refer to the text as it is now.
 */
#include "session/LogSearchJob.h"

#include <QElapsedTimer>

using Direction = LogSearch::Direction;

LogSearchJob::LogSearchJob(const CLogText& text, qsizetype stretchChars)
    : m_text(&text), m_stretch(std::max<qsizetype>(stretchChars, 1)) {}

const QString& LogSearchJob::Needle() const {
    static const QString none;
    return m_matcher ? m_matcher->Needle() : none;
}

// Resetting the matcher makes Active() false. The counts go with it, because they belong to one
// needle and case rule. With m_origin at 0 there is no head.
void LogSearchJob::Cancel() {
    m_matcher.reset();
    m_phase = Phase::Counting;
    m_found = -1;
    m_origin = 0;
    m_counts.clear();
    m_countedBelow = 0;
    m_headCount = m_headEnd = -1;
    m_tailCount = m_tailStart = m_tailEnd = -1;
}

void LogSearchJob::SetText(const CLogText& text) {
    Cancel();
    m_text = &text;
}

void LogSearchJob::Find(const QString& needle, bool matchCase, qsizetype from, Direction direction) {
    if (needle.isEmpty()) {
        Cancel();
        return;
    }
    if (!m_matcher || needle != m_matcher->Needle() || matchCase != m_matcher->MatchCase()) {
        Cancel();
        m_matcher.emplace(needle, matchCase);
    }
    m_direction = direction;
    m_from = std::clamp<qsizetype>(from, 0, m_text->Size());
    // Backward, m_pos is an end rather than a start, so it is held to Limit(), past which no whole
    // match can begin.
    m_pos = direction == Direction::Forward ? m_from : std::min(m_from, Limit());
    m_wrapped = false;
    m_found = -1;
    m_phase = Phase::Locating;
    // A finished count of zero settles the search at once, without stepping through the log to
    // find nothing.
    if (Counted() && Count() == 0)
        Settle(-1);
}

bool LogSearchJob::Busy() const {
    return Active() && (m_phase == Phase::Locating || !Counted());
}

bool LogSearchJob::Run(std::chrono::nanoseconds budget, qsizetype maxChars) {
    QElapsedTimer clock;
    clock.start();
    qsizetype read = 0;
    while (Busy()) {
        if (m_phase == Phase::Locating)
            LocateStep(read);
        else
            CountStep(read);
        ++read; // every step counts, so a step that reads nothing can never spin
        // The budget is checked after a step, so even a zero budget makes progress, and a call may
        // overrun by the length of one step.
        if (read >= maxChars || std::chrono::nanoseconds(clock.nsecsElapsed()) >= budget)
            break;
    }
    return Busy();
}

// A stretch is full only when every start in it lies below limit, so text appended later cannot
// add a match to it. With m_origin 100, stretches of 10 and limit 125, two are full and [120, 125)
// is the tail.
qsizetype LogSearchJob::FullStretches(qsizetype limit) const {
    return limit > m_origin ? (limit - m_origin) / m_stretch : 0;
}

// The result is strictly above pos: with m_origin 100 and stretches of 10, 109 gives 110 and 110
// gives 120.
qsizetype LogSearchJob::EdgeAfter(qsizetype pos) const {
    if (pos < m_origin)
        return m_origin;
    return StretchStart((pos - m_origin) / m_stretch + 1);
}

qsizetype LogSearchJob::EdgeBefore(qsizetype pos) const {
    if (pos <= m_origin)
        return 0;
    // The -1 keeps the result below pos: with m_origin 100 and stretches of 10, 110 gives 100 and
    // 111 gives 110. A backward search standing on an edge thus moves on to the stretch before it.
    return StretchStart((pos - m_origin - 1) / m_stretch);
}

template <typename Found>
qsizetype LogSearchJob::ScanPiece(qsizetype start, qsizetype end, qsizetype limit, Found found) {
    end = std::min(end, limit);
    if (start >= end)
        return 1;
    // A piece cut short by limit is not stored, since later text could make its count wrong.
    const bool whole = start >= m_origin && (start - m_origin) % m_stretch == 0 && end == start + m_stretch;
    const qsizetype k = whole ? (start - m_origin) / m_stretch : -1;
    if (whole && k < qsizetype(m_counts.size()) && m_counts[size_t(k)] == 0)
        return 1; // known to hold nothing: not read again
    qsizetype count = 0;
    m_matcher->Scan(*m_text, start, end, [&](qsizetype at) {
        ++count;
        found(at);
    });
    if (whole) {
        // Locating may begin in the middle of the log, so the gap below k is filled with -1.
        if (qsizetype(m_counts.size()) <= k)
            m_counts.resize(size_t(k + 1), -1);
        m_counts[size_t(k)] = count;
    } else if (start == 0 && end == m_origin) {
        m_headCount = count;
        m_headEnd = end;
    }
    return end - start;
}

void LogSearchJob::LocateStep(qsizetype& read) {
    const qsizetype limit = Limit();
    const bool forward = m_direction == Direction::Forward;
    // Matches at or after from are taken before the wrap (forward) or after it (backward).
    const bool wantAfter = forward != m_wrapped;
    qsizetype pick = -1;
    const auto consider = [&](qsizetype at) {
        // The stretch that m_from cuts may be read both before and after the wrap; this test takes
        // from it only the matches on the side being searched.
        if ((at >= m_from) != wantAfter)
            return;
        if (!forward || pick < 0) // forward the first one, backward the last
            pick = at;
    };
    if (forward) {
        const qsizetype stop = m_wrapped ? std::min(m_from, limit) : limit;
        if (m_pos >= stop) {
            if (m_wrapped) {
                Settle(-1);
            } else {
                m_wrapped = true;
                m_pos = 0;
            }
            return;
        }
        // Whole stretches are read even where from cuts one, so each is counted on the way.
        const qsizetype start = EdgeBefore(m_pos + 1);
        // With m_origin 100, stretches of 10 and m_pos 105, the piece read is [100, 110).
        const qsizetype end = EdgeAfter(m_pos);
        read += ScanPiece(start, end, limit, consider);
        m_pos = std::min(end, limit);
    } else {
        const qsizetype stop = m_wrapped ? m_from : 0;
        if (m_pos <= stop) {
            if (m_wrapped) {
                Settle(-1);
            } else {
                m_wrapped = true;
                m_pos = limit;
            }
            return;
        }
        const qsizetype start = EdgeBefore(m_pos);
        read += ScanPiece(start, EdgeAfter(start), limit, consider);
        m_pos = start;
    }
    if (pick >= 0)
        Settle(pick);
}

void LogSearchJob::Settle(qsizetype offset) {
    m_found = offset;
    m_phase = Phase::Counting;
}

// Reads at most one piece per call, so Run can check its budget in between: the head, then the
// first stretch without a count, then the tail.
void LogSearchJob::CountStep(qsizetype& read) {
    const auto ignore = [](qsizetype) {};
    const qsizetype limit = Limit();
    const qsizetype head = std::min(m_origin, limit);
    if (!HeadCounted(limit)) {
        m_headCount = m_matcher->Count(*m_text, 0, head);
        m_headEnd = head;
        read += std::max<qsizetype>(head, 1);
        return;
    }
    const qsizetype full = FullStretches(limit);
    while (m_countedBelow < full && m_countedBelow < qsizetype(m_counts.size()) &&
           m_counts[size_t(m_countedBelow)] >= 0)
        ++m_countedBelow;
    if (m_countedBelow < full) {
        const qsizetype start = StretchStart(m_countedBelow);
        read += ScanPiece(start, start + m_stretch, limit, ignore);
        return;
    }
    const qsizetype tail = std::max(StretchStart(full), head);
    // The tail is counted anew whenever limit moves, since new text can complete a match that
    // starts in it.
    if (m_tailStart != tail || m_tailEnd != limit) {
        m_tailCount = m_matcher->Count(*m_text, tail, limit);
        m_tailStart = tail;
        m_tailEnd = limit;
        read += std::max<qsizetype>(limit - tail, 1);
    }
}

bool LogSearchJob::Counted() const {
    if (!Active())
        return false;
    const qsizetype limit = Limit();
    const qsizetype head = std::min(m_origin, limit);
    const qsizetype full = FullStretches(limit);
    if (!HeadCounted(limit) || qsizetype(m_counts.size()) < full)
        return false;
    for (qsizetype k = m_countedBelow; k < full; ++k)
        if (m_counts[size_t(k)] < 0)
            return false;
    // The recorded edges are compared with the present limit, so this turns false by itself when
    // the log grows, and Busy() turns true.
    return m_tailStart == std::max(StretchStart(full), head) && m_tailEnd == limit;
}

qsizetype LogSearchJob::Count() const {
    if (!Active())
        return 0;
    const qsizetype limit = Limit();
    const qsizetype head = std::min(m_origin, limit);
    const qsizetype full = FullStretches(limit);
    qsizetype count = HeadCount(limit);
    // Unknown stretches are held as -1 and add nothing, so the sum is a lower bound until
    // Counted().
    for (qsizetype k = 0; k < std::min(full, qsizetype(m_counts.size())); ++k)
        count += std::max<qsizetype>(m_counts[size_t(k)], 0);
    if (m_tailStart == std::max(StretchStart(full), head) && m_tailEnd == limit)
        count += m_tailCount;
    return count;
}

bool LogSearchJob::HeadCounted(qsizetype limit) const {
    const qsizetype head = std::min(m_origin, limit);
    return head == 0 || m_headEnd == head;
}

qsizetype LogSearchJob::HeadCount(qsizetype limit) const {
    return std::min(m_origin, limit) > 0 && HeadCounted(limit) ? m_headCount : 0;
}

// Adds up stored counts and reads only from the last edge to the match. With m_origin 100,
// stretches of 10 and a match at 127, that is the head, stretches 0 and 1, and a scan of [120,
// 127). A missing count gives -1 rather than a number too low.
qsizetype LogSearchJob::Index() const {
    if (!Located() || m_found < 0)
        return -1;
    const qsizetype limit = Limit();
    const qsizetype at = std::min(m_found, limit);
    if (at <= m_origin)
        return m_matcher->Count(*m_text, 0, at);
    if (!HeadCounted(limit))
        return -1;
    const qsizetype k = (at - m_origin) / m_stretch;
    if (qsizetype(m_counts.size()) < k)
        return -1;
    qsizetype before = HeadCount(limit);
    for (qsizetype i = 0; i < k; ++i) {
        if (m_counts[size_t(i)] < 0)
            return -1;
        before += m_counts[size_t(i)];
    }
    return before + m_matcher->Count(*m_text, StretchStart(k), at);
}

void LogSearchJob::Trimmed(qsizetype chars) {
    if (!Active())
        return;
    const qsizetype notice = m_text->Discarded() ? CLogText::kDiscardedNotice.size() : 0;
    // Stretches that began in the dropped text (or now under the notice) are gone; the rest keep
    // their counts, since the text they hold did not change.
    m_origin -= chars;
    // With stretches of 100, m_origin 0, a notice of 30 and 150 characters dropped, m_origin goes
    // from -150 over -50 to 50: two counts are removed and [0, 50) becomes the head.
    while (!m_counts.empty() && m_origin < notice) {
        m_counts.pop_front();
        m_origin += m_stretch;
        m_countedBelow = std::max<qsizetype>(0, m_countedBelow - 1);
    }
    if (m_counts.empty())
        m_origin = std::max(m_origin, notice);
    // The head now holds other text and the tail has moved, so both must be counted again.
    m_headEnd = -1;
    m_tailStart = m_tailEnd = -1;
    const auto shift = [chars](qsizetype& offset) { offset = std::max<qsizetype>(0, offset - chars); };
    shift(m_from);
    shift(m_pos);
    if (m_found >= 0) {
        shift(m_found);
        if (m_found < notice)
            m_found = 0; // the shown match went with the old text
    }
}
