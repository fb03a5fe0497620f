// What a pending expect finds as the bytes arrive in chunks, and what it keeps meanwhile.
#include "session/ExpectedReplies.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

struct ReplyCase {
    const char* name;
    std::vector<QByteArray> texts;
    std::vector<QByteArray> chunks;
    size_t found;
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class ExpectedRepliesByTable : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ExpectedRepliesByTable, AreFoundInOrderAcrossChunks) {
    const ReplyCase& c = GetParam();
    ExpectedReplies replies;
    replies.Reset(c.texts);
    for (const QByteArray& chunk : c.chunks)
        replies.Feed(chunk);
    EXPECT_EQ(replies.Found(), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, ExpectedRepliesByTable,
    ::testing::Values(ReplyCase{"InOneChunk", {"OK"}, {"xxOKyy"}, 1},
                      ReplyCase{"SplitOverThreeChunks", {"VeskSim"}, {"..Ves", "kS", "im 1.00"}, 1},
                      ReplyCase{"OneByteAtATime", {"ABC"}, {"A", "B", "C"}, 1},
                      ReplyCase{"NotThere", {"OK"}, {"O", "x", "K"}, 0},
                      ReplyCase{"TheTailAloneIsNoMatch", {"AAB"}, {"AA", "A"}, 0},
                      ReplyCase{"AMatchBeginningInTheTailAfterANearMiss", {"AAB"}, {"AA", "AAB"}, 1},
                      ReplyCase{"TheSecondOnlyAfterTheFirst", {"A", "B"}, {"BA"}, 1},
                      ReplyCase{"TwoOfTheSameNeedTwo", {"R", "R"}, {"R"}, 1},
                      ReplyCase{"TwoOfTheSameInOneChunk", {"R", "R"}, {"RxR"}, 2},
                      ReplyCase{"BothInOneChunk", {"R\r", "E04"}, {"R\rE0", "4\r"}, 2},
                      // The first match uses its bytes up: the second cannot share them.
                      ReplyCase{"MatchesDoNotOverlap", {"AB", "BC"}, {"ABC"}, 1},
                      ReplyCase{
                          "ZeroBytesAreBytes", {QByteArray("\0\r", 2)}, {QByteArray("x\0", 2), "\r"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The same texts found in the same stream, however it is cut into chunks, as a search of the whole
// stream at once finds them: short texts over three letters make near misses at every boundary.
TEST(ExpectedReplies, FindWhatASearchOfTheWholeStreamFinds) {
    QRandomGenerator random(20260101);
    const auto text = [&](int length) {
        QByteArray bytes;
        for (int i = 0; i < length; ++i)
            bytes.append(char('A' + random.bounded(3)));
        return bytes;
    };
    for (int round = 0; round < 2000; ++round) {
        const QByteArray stream = text(random.bounded(1, 60));
        std::vector<QByteArray> texts;
        for (int i = random.bounded(1, 4); i > 0; --i)
            texts.push_back(text(random.bounded(1, 5)));
        size_t wanted = 0;
        for (qsizetype at = 0; wanted < texts.size(); ++wanted) {
            const qsizetype found = stream.indexOf(texts[wanted], at);
            if (found < 0)
                break;
            at = found + texts[wanted].size();
        }
        ExpectedReplies replies;
        replies.Reset(texts);
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype size = random.bounded(1, 8);
            replies.Feed(QByteArrayView(stream).sliced(at, std::min(size, stream.size() - at)));
            at += size;
        }
        ASSERT_EQ(replies.Found(), wanted)
            << "stream " << stream.toStdString() << ", first text " << texts.front().toStdString();
    }
}

// A reply that never comes costs nothing to wait for: of a flood, only the text's length less one
// byte is kept, and nothing once every text has been found or when none is awaited.
TEST(ExpectedReplies, KeepOnlyWhatAMatchCanStillNeed) {
    ExpectedReplies replies;
    replies.Reset({"never comes"});
    const QByteArray chunk(64 * 1024, 'x');
    for (int i = 0; i < 64; ++i)
        replies.Feed(chunk);
    EXPECT_EQ(replies.KeptBytes(), qsizetype(QByteArray("never comes").size() - 1));
    replies.Feed("never co");
    EXPECT_EQ(replies.KeptBytes(), 10);
    replies.Feed("mes and more");
    EXPECT_EQ(replies.Found(), 1u);
    EXPECT_EQ(replies.KeptBytes(), 0);
    replies.Reset({});
    replies.Feed(chunk);
    EXPECT_EQ(replies.KeptBytes(), 0);
}

} // namespace
