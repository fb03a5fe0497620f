#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

/// The replies a script waits for between one send and the next, looked for as the bytes arrive: the
/// first text in what came after the send, the second in what came after the first one's match, and so
/// on, each match using its bytes up. Of a text not found yet only its length less one byte of tail is
/// kept, the most that a match straddling the next chunk can need, so a flood costs no memory and each
/// chunk costs in proportion to its own length.
class ExpectedReplies {
public:
    /// Starts over with these texts, in the order they are awaited; none keeps nothing.
    void Reset(std::vector<QByteArray> texts);
    /// Looks at bytes just received.
    void Feed(QByteArrayView bytes);
    /// How many of the texts have been found so far, in order.
    size_t Found() const { return m_found; }
    /// The bytes kept for a text that may begin before the next chunk.
    qsizetype KeptBytes() const { return m_tail.size(); }

private:
    std::vector<QByteArray> m_texts;
    size_t m_found = 0;
    QByteArray m_tail; ///< the last bytes seen, at most the awaited text's length less one
};
