#include "session/LogSearchJob.h"
#include "session/LogSearch.h"
#include "session/LogText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using D = LogSearch::Direction;
constexpr qsizetype kBlock = CLogText::kBlockChars;
constexpr std::chrono::hours kNoTimeLimit{1};

/// Matches of needle starting before offset, the plain way: over the whole text at once.
qsizetype MatchesBefore(const QString& whole, const QString& needle, bool matchCase, qsizetype offset) {
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype n = 0;
    for (qsizetype at = whole.indexOf(needle, 0, cs); at >= 0 && at < offset;
         at = whole.indexOf(needle, at + 1, cs))
        ++n;
    return n;
}

/// Runs a job to its end in slices of maxChars; on the way the count only grows and never passes
/// the final one, and a known index is already the final one.
void RunToEnd(LogSearchJob& job, qsizetype maxChars, qsizetype finalCount, qsizetype finalIndex) {
    qsizetype lastCount = 0;
    for (int slices = 0; job.Run(kNoTimeLimit, maxChars); ++slices) {
        ASSERT_LT(slices, 10'000'000) << "the search never ends";
        if (!job.Located())
            continue;
        EXPECT_GE(job.Count(), lastCount);
        EXPECT_LE(job.Count(), finalCount);
        lastCount = job.Count();
        const qsizetype index = job.Index();
        if (index >= 0) {
            EXPECT_EQ(index, finalIndex);
        }
    }
    EXPECT_TRUE(job.Located());
    EXPECT_TRUE(job.Counted());
}

/// Text with numbered lines, a few lines beyond Latin-1, and runs for overlapping matches.
QString Lines(int count, int wideEvery) {
    QString s;
    for (int i = 0; i < count; ++i) {
        s += QStringLiteral("Received (COM1): R%1<0D>\r\n").arg(i, 6, 10, QLatin1Char('0'));
        if (i % 7 == 3)
            s += QStringLiteral("Sent (COM1):  aaaaaa?V<0D>\r\n");
        if (wideEvery > 0 && i % wideEvery == 0)
            s += QStringLiteral("Serial port /dev/\u043f\u043e\u0440\u0442 lost\r\n");
    }
    return s;
}

struct Log {
    const char* name;
    CLogText text;
};

} // namespace

TEST(LogSearchJob, GivesTheCountAndMatchOfAOnePassSearch) {
    // Three logs: small; over several blocks with a needle cut by a block edge; one that dropped
    // its oldest blocks, so it begins with the notice (which holds matches too).
    Log logs[3] = {{"small", {}}, {"blocks", {}}, {"trimmed", {}}};
    logs[0].text.Append(Lines(40, 9));
    QString big = Lines(28000, 1500);
    const qsizetype edge = big.indexOf(QStringLiteral("Received"), kBlock - 4);
    big.insert(kBlock - 3, QStringLiteral("EDGE-of-block"));
    for (qsizetype at = 0; at < big.size(); at += 5003)
        logs[1].text.Append(QStringView(big).mid(at, 5003));
    ASSERT_GT(logs[1].text.Size(), 3 * kBlock);
    ASSERT_GT(edge, 0);
    logs[2].text.SetLimit(3 * kBlock);
    logs[2].text.Append(big);
    ASSERT_TRUE(logs[2].text.Discarded());

    struct Needle {
        const char* text;
        bool matchCase;
    };
    const QString wideNeedle = QStringLiteral("\u041f\u041e\u0420\u0422");
    const Needle needles[] = {
        {"Received", true},
        {"received", false},
        {"received", true},       // case matters or not
        {"aa", true},             // overlapping: 5 in each run
        {"EDGE-OF-BLOCK", false}, // across a block edge
        {"<0D>\r\nSent", true},   // across lines
        {"discarded here", true}, // only in the notice
        {"R000042", true},        // once (or not at all)
        {"E04", true},            // nowhere
        {"", true},               // the wide needle below
    };
    for (Log& log : logs) {
        const QString whole = log.text.Text();
        const qsizetype size = log.text.Size();
        const qsizetype froms[] = {0, 1, size / 3, size / 2 + 17, size - 1, size};
        for (const qsizetype stretch : {qsizetype(7), qsizetype(4096), LogSearchJob::kDefaultStretchChars}) {
            if (stretch < 1000 && size > 100'000)
                continue; // tiny stretches on a small log are enough to test their edges
            LogSearchJob job(log.text, stretch); // one job throughout: stepping reuses its count
            for (const Needle& n : needles) {
                const QString needle = *n.text ? QString::fromLatin1(n.text) : wideNeedle;
                const bool matchCase = *n.text ? n.matchCase : false;
                for (const D direction : {D::Forward, D::Backward}) {
                    for (const qsizetype from : froms) {
                        for (const qsizetype maxChars :
                             {qsizetype(1), qsizetype(9000), LogSearchJob::kNoLimit}) {
                            if (maxChars == 1 && size > 100'000)
                                continue;
                            const LogSearch::Result expected =
                                LogSearch::Find(log.text, needle, matchCase, from, direction);
                            SCOPED_TRACE(testing::Message()
                                         << log.name << " stretch " << stretch << " needle "
                                         << needle.toStdString() << " case " << matchCase << " from " << from
                                         << (direction == D::Forward ? " forward" : " backward") << " slice "
                                         << maxChars);
                            job.Find(needle, matchCase, from, direction);
                            RunToEnd(job, maxChars, expected.count, expected.index);
                            EXPECT_EQ(job.Offset(), expected.offset);
                            EXPECT_EQ(job.Count(), expected.count);
                            EXPECT_EQ(job.Index(), expected.index);
                            if (expected.offset >= 0) {
                                EXPECT_EQ(job.Index(),
                                          MatchesBefore(whole, needle, matchCase, expected.offset));
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(LogSearchJob, ANewNeedleOrCaseDropsTheSearchUnderWay) {
    CLogText text;
    text.Append(Lines(3000, 0));
    LogSearchJob job(text, 1000);
    const struct {
        const char* needle;
        bool matchCase;
    } steps[] = {{"Received", true}, {"Sent", true}, {"sent", true}, {"sent", false}, {"R0001", true}};
    for (const auto& first : steps) {
        for (const auto& second : steps) {
            SCOPED_TRACE(std::string(first.needle) + " then " + second.needle);
            job.Find(QString::fromLatin1(first.needle), first.matchCase, text.Size() / 2, D::Forward);
            job.Run(kNoTimeLimit, 20'000); // part of the way
            const QString needle = QString::fromLatin1(second.needle);
            const LogSearch::Result expected =
                LogSearch::Find(text, needle, second.matchCase, 0, D::Backward);
            job.Find(needle, second.matchCase, 0, D::Backward);
            RunToEnd(job, 20'000, expected.count, expected.index);
            EXPECT_EQ(job.Offset(), expected.offset);
            EXPECT_EQ(job.Count(), expected.count);
        }
    }
    job.Cancel();
    EXPECT_FALSE(job.Active());
    EXPECT_FALSE(job.Busy());
    EXPECT_FALSE(job.Run(kNoTimeLimit));
}

TEST(LogSearchJob, FollowsALogThatGrowsAndDropsOldBlocksWhileItRuns) {
    // The log keeps two to four blocks. The search starts near the end of two and a half; text
    // arrives between slices, so old blocks go while it runs: with little text the shown match stays
    // (and must move down with the text), with more it goes too. New text is counted; dropped text
    // leaves the count.
    struct Case {
        const char* needle;
        bool matchCase;
        D direction;
        qsizetype stretch;
        qsizetype sliceChars;
        qsizetype pieceChars;
        qsizetype arrivingBlocks; ///< how much text arrives during the search
        bool keepsShown;          ///< whether the match shown first is still in the log at the end
    };
    const Case cases[] = {
        {"Received", true, D::Forward, 4096, 20'000, 3000, 2, true},
        {"Received", true, D::Backward, 4096, 20'000, 3000, 2, true},
        {"Received", true, D::Backward, 4096, 20'000, 3000, 16, false},
        {"received", false, D::Forward, LogSearchJob::kDefaultStretchChars, 50'000, 40'000, 2, true},
        {"aa", true, D::Backward, 1000, 7000, 50'000, 2, true},
        {"aa", true, D::Forward, 1000, 7000, 50'000, 16, false},
        {"e", true, D::Forward, 777, 3000, 10'000, 8, false},
        {"discarded here", true, D::Forward, 4096, 20'000, 30'000, 4, false}, // the notice appears
        {"\r\nR", true, D::Backward, 4096, 100'000, 70'000, 16, false},       // the cut may split one
        {"E04", true, D::Forward, 4096, 20'000, 3000, 4, false},              // nowhere
    };
    const QString feed = Lines(40'000, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.needle << " stretch " << c.stretch << " slice " << c.sliceChars
                                        << " piece " << c.pieceChars << " blocks " << c.arrivingBlocks);
        CLogText text;
        text.SetLimit(5 * kBlock + 64 * 1024);
        qsizetype fed = 0;
        const auto append = [&](LogSearchJob& job) {
            const CLogText::Trim trim = text.Append(QStringView(feed).mid(fed % feed.size(), c.pieceChars));
            fed += c.pieceChars;
            if (trim.Any())
                job.Trimmed(trim.chars);
        };
        LogSearchJob job(text, c.stretch);
        while (text.Size() < kBlock * 5 / 2)
            append(job);
        ASSERT_FALSE(text.Discarded());
        const QString needle = QString::fromLatin1(c.needle);
        job.Find(needle, c.matchCase, text.Size() - 100, c.direction);
        QString shown; // the text of the match first shown, which must stay where the job says it is
        const qsizetype stopAt = fed + c.arrivingBlocks * kBlock;
        while (fed < stopAt) {
            job.Run(kNoTimeLimit, c.sliceChars);
            if (shown.isNull() && job.Located() && job.Offset() >= 0)
                shown = text.Mid(job.Offset(), 20); // may be cut short by the end of the text
            append(job);
            if (!shown.isNull() && job.Offset() > 0) {
                ASSERT_EQ(text.Mid(job.Offset(), shown.size()), shown); // moved down with the text
            }
        }
        for (int slices = 0; job.Run(kNoTimeLimit, c.sliceChars); ++slices)
            ASSERT_LT(slices, 100'000) << "the search never ends";
        ASSERT_TRUE(text.Discarded()) << "the log never dropped text during the search";
        const QString whole = text.Text();
        const LogSearch::Result all = LogSearch::Find(text, needle, c.matchCase, 0, D::Forward);
        EXPECT_EQ(job.Count(), all.count);
        if (all.count == 0) {
            EXPECT_EQ(job.Offset(), -1);
            continue;
        }
        if (job.Offset() < 0) {
            EXPECT_TRUE(shown.isNull()); // none when it looked; the first ones came later
            continue;
        }
        EXPECT_EQ(job.Offset() > 0, c.keepsShown);
        if (job.Offset() > 0) {
            EXPECT_EQ(text.Mid(job.Offset(), shown.size()), shown);
        }
        EXPECT_EQ(job.Index(), MatchesBefore(whole, needle, c.matchCase, job.Offset()));
    }
}
