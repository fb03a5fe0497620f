/*
 * Matches awaited texts in order across chunk boundaries: Reset sets the list, and each Feed
 * resumes from the found count and tail the previous one left.
 */
#include "session/ExpectedReplies.h"

#include <algorithm>

void ExpectedReplies::Reset(std::vector<QByteArray> texts) {
    m_texts = std::move(texts);
    m_found = 0;
    m_tail.clear();
}

void ExpectedReplies::Feed(QByteArrayView bytes) {
    qsizetype at = 0;
    while (m_found < m_texts.size() && at < bytes.size()) {
        const QByteArray& text = m_texts[m_found];
        const qsizetype keep = std::max<qsizetype>(text.size() - 1, 0);
        const QByteArrayView rest = bytes.sliced(at);
        // A match that begins in the kept tail ends within the first keep bytes of the rest.
        qsizetype end = -1; // in rest, just after the match
        if (!m_tail.isEmpty()) {
            QByteArray joined = m_tail;
            joined.append(rest.first(std::min(keep, rest.size())));
            // With "OK\r" awaited, tail "xO" and chunk "K\rZ" join to "xOK\r": found is 1, so end
            // is 1 + 3 - 2 = 2 and "Z" is left for the next text.
            if (const qsizetype found = joined.indexOf(text); found >= 0)
                end = found + text.size() - m_tail.size();
        }
        if (end < 0)
            if (const qsizetype found = rest.indexOf(text); found >= 0)
                end = found + text.size();
        if (end >= 0) {
            ++m_found;
            m_tail.clear();
            at += end;
            continue;
        }
        if (rest.size() >= keep) {
            m_tail = rest.last(keep).toByteArray();
        } else {
            // A chunk shorter than keep extends the tail instead of replacing it, so a text
            // arriving byte by byte still matches.
            m_tail += rest;
            if (m_tail.size() > keep)
                m_tail.remove(0, m_tail.size() - keep);
        }
        return;
    }
}
