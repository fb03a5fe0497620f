#include "session/LogFile.h"
#include "session/LogFileWriter.h"
#include "session/LogSaveJob.h"
#include "session/LogText.h"
#include "support/Gate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kBlock = CLogText::kBlockChars;
constexpr qsizetype kChunk = LogSaveJob::kChunkChars;

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

/// Numbered lines up to about chars characters, so a gap or a repeat shows in a comparison.
QString Lines(qsizetype chars, const QString& tag = QStringLiteral("line")) {
    QString s;
    s.reserve(chars + 40);
    for (int i = 0; s.size() < chars; ++i)
        s += QStringLiteral("%1 %2 \u00e9\u00ff\r\n").arg(tag).arg(i, 7, 10, QLatin1Char('0'));
    return s;
}

LogSaveJob::Outcome Finish(LogSaveJob& job, QSignalSpy& finished) {
    if (job.Result() == LogSaveJob::Outcome::Running) {
        EXPECT_TRUE(finished.wait(30000));
    }
    EXPECT_EQ(finished.size(), 1);
    return job.Result();
}

LogSaveJob::Outcome RunToEnd(LogSaveJob& job) {
    QSignalSpy finished(&job, &LogSaveJob::Finished);
    job.Start();
    return Finish(job, finished);
}

} // namespace

// The job writes what the window shows, byte for byte the same as the save that writes at once, for
// logs made of several blocks, widened blocks, characters beyond the basic plane split across the
// pieces the job reads, and a log that already dropped its oldest text.
TEST(LogSaveJob, WritesTheLogByteForByteAsTheSaveAtOnce) {
    struct Case {
        const char* name;
        std::function<void(CLogText&)> build;
    };
    const QString wide = QStringLiteral("Sent (/dev/\u043f\u043e\u0440\u0442):  ?V<0D>\r\n");
    const QString astral = QStringLiteral("\U0001F600");
    const Case cases[] = {
        {"empty", [](CLogText&) {}},
        {"one line", [](CLogText& t) { t.Append(u"Received (COM1): R<0D>\r\n"); }},
        {"blocks in small pieces",
         [](CLogText& t) {
             const QString s = Lines(3 * kBlock + 123);
             for (qsizetype at = 0; at < s.size(); at += 1000)
                 t.Append(QStringView(s).mid(at, 1000));
         }},
        {"a widened block between Latin-1 blocks",
         [&](CLogText& t) {
             t.Append(Lines(kBlock + 5));
             t.Append(wide);
             t.Append(Lines(2 * kBlock, "after"));
         }},
        {"a surrogate pair across a read piece and across a block",
         [&](CLogText& t) {
             t.Append(QString(kChunk - 1, QLatin1Char('a')));
             t.Append(astral);
             t.Append(QString(kBlock - kChunk - 2, QLatin1Char('b')));
             t.Append(astral + QStringLiteral("\r\n") + Lines(kBlock));
         }},
        {"a log that dropped its oldest text",
         [](CLogText& t) {
             t.SetLimit(2 * kBlock);
             t.Append(Lines(5 * kBlock));
         }},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogText text;
        c.build(text);
        const QString at = dir.filePath("at-once.txt");
        const QString job = dir.filePath("job.txt");
        WriteFile(job, "an older log that is replaced\n");
        ASSERT_EQ(LogFile::Save(text, at), std::nullopt);
        LogSaveJob save(text, job);
        ASSERT_EQ(RunToEnd(save), LogSaveJob::Outcome::Saved) << save.Error().toStdString();
        EXPECT_EQ(ReadFile(job), text.Text().toUtf8());
        EXPECT_EQ(ReadFile(job), ReadFile(at));
        EXPECT_EQ(save.Missing(), 0);
        EXPECT_EQ(save.Done(), text.Size());
    }
    EXPECT_EQ(Entries(dir), QStringList({"at-once.txt", "job.txt"}));
}

// The job follows the rules of the save at once: the same refusals and error texts, and /dev/null
// takes a log.
TEST(LogSaveJob, RefusesAndFailsWithTheTextsOfTheSaveAtOnce) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    CLogText text;
    text.Append(Lines(2 * kBlock));
    const QString targets[] = {dir.filePath("missing/log.txt"), fifo, dir.path(), QStringLiteral("/dev/full"),
                               QStringLiteral("/dev/null")};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        const std::optional<QString> atOnce = LogFile::Save(text, target);
        LogSaveJob job(text, target);
        const LogSaveJob::Outcome outcome = RunToEnd(job);
        if (atOnce) {
            EXPECT_EQ(outcome, LogSaveJob::Outcome::Failed);
            EXPECT_EQ(job.Error(), *atOnce);
        } else {
            EXPECT_EQ(outcome, LogSaveJob::Outcome::Saved);
        }
    }
    EXPECT_TRUE(LogFile::Save(text, fifo)->contains("named pipe"));
}

// Cancelled, or dropped with the window, part-way through: the old file keeps its content and the
// half-written new one is gone.
TEST(LogSaveJob, StoppedPartWayLeavesTheOldFileAndNoTemporaryFile) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "job destroyed" : "cancelled");
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.txt");
        WriteFile(path, "the earlier log\n");
        CLogText text;
        text.Append(Lines(4 * kBlock));
        Gate gate;
        std::atomic<int> pieces{0};
        auto job = std::make_unique<LogSaveJob>(text, path);
        job->SetQueueLimit(kChunk);
        // The writer stops before its fourth piece: three are in the new file by then.
        job->SetBeforeWrite([&] {
            if (++pieces == 4)
                gate.Pass();
        });
        QSignalSpy finished(job.get(), &LogSaveJob::Finished);
        job->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Arrivals() == 1; }, 30000));
        EXPECT_LT(job->Done(), job->Total()); // part-way: three pieces written, more to come
        if (destroy) {
            gate.Open();
            job.reset();
        } else {
            job->Cancel();
            gate.Open();
            EXPECT_EQ(Finish(*job, finished), LogSaveJob::Outcome::Cancelled);
        }
        EXPECT_EQ(ReadFile(path), "the earlier log\n");
        EXPECT_EQ(Entries(dir), QStringList{"kept.txt"});
    }
}

// The file holds the log as it was when the save began. Text the log drops before the save read it
// is replaced by one line that says how many characters are missing, and the save goes on after it.
TEST(LogSaveJob, TextDroppedOrAddedMeanwhileIsNotedOrLeftOut) {
    enum class Gap { None, Part, All };
    struct Case {
        const char* name;
        std::function<CLogText::Trim(CLogText&)> change; ///< what happens to the log mid-save
        bool clears;
        Gap gap; ///< how much of what the save had not read yet is gone
    };
    const Case cases[] = {
        {"grows", [](CLogText& t) { return t.Append(Lines(kBlock / 2, "later")); }, false, Gap::None},
        {"drops part of what was not read yet", [](CLogText& t) { return t.SetLimit(3 * kBlock); }, false,
         Gap::Part},
        {"drops all that was not read yet",
         [](CLogText& t) {
             t.SetLimit(2 * kBlock);
             return t.Append(Lines(6 * kBlock, "later"));
         },
         false, Gap::All},
        {"is cleared",
         [](CLogText& t) {
             t.Clear();
             t.Append(u"after the clear\r\n");
             return CLogText::Trim{};
         },
         true, Gap::All},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogText text;
        text.SetLimit(16 * kBlock);
        text.Append(Lines(5 * kBlock + 77));
        const QString original = text.Text();
        const QString path = dir.filePath("saved.txt");
        Gate gate;
        LogSaveJob job(text, path);
        // The writer is held at its first piece, so the first turn reads that one piece and then
        // waits for room: the change below comes at a known point of the save.
        const struct OpenAtEnd {
            Gate& gate;
            ~OpenAtEnd() { gate.Open(); } // before the job joins its writer, however the case ends
        } openAtEnd{gate};
        job.SetQueueLimit(kChunk);
        job.SetBeforeWrite([&gate] { gate.Pass(); });
        QSignalSpy finished(&job, &LogSaveJob::Finished);
        job.Start();
        const qsizetype read = job.Done();
        ASSERT_EQ(read, kChunk);

        const CLogText::Trim trim = c.change(text);
        if (c.clears)
            job.OnCleared();
        else if (trim.Any())
            job.OnTrimmed(trim.chars);
        // Stream characters gone from the front (the notice the log now begins with is not text).
        const qsizetype dropped =
            c.clears ? original.size()
                     : trim.chars + (text.Discarded() ? CLogText::kDiscardedNotice.size() : 0);
        const qsizetype missing = std::clamp<qsizetype>(dropped - read, 0, original.size() - read);
        const Gap gap = missing == 0 ? Gap::None : missing == original.size() - read ? Gap::All : Gap::Part;
        ASSERT_EQ(gap, c.gap) << missing;
        gate.Open();
        ASSERT_EQ(Finish(job, finished), LogSaveJob::Outcome::Saved) << job.Error().toStdString();

        QString expected = original.left(read);
        if (missing > 0)
            expected += LogFile::MissingTextNotice(missing);
        expected += original.mid(read + missing);
        EXPECT_EQ(job.Missing(), missing);
        EXPECT_EQ(QString::fromUtf8(ReadFile(path)), expected);
        if (missing > 0 && read + missing < original.size()) {
            // What follows the notice is the text the log still holds.
            EXPECT_TRUE(
                text.Text().mid(CLogText::kDiscardedNotice.size()).startsWith(original.mid(read + missing)));
        }
    }
}

// Append never waits for the disk: with the writer held in a write, text keeps being taken, and
// once the disk answers everything reaches the file in order.
TEST(LogFileWriter, AppendReturnsWhileTheWriterIsHeldAndKeepsTheOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("auto.log");
    Gate gate;
    LogFileWriter writer;
    writer.SetWriteFunction([&](int fd, const char* data, qint64 size) {
        gate.Pass();
        return qint64(::write(fd, data, size_t(size)));
    });
    ASSERT_EQ(writer.Start(path), std::nullopt);
    QString expected = Lines(LogFileWriter::kEagerBytes, "first");
    writer.Append(expected); // big enough to go out at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Arrivals() == 1; }, 30000));
    for (int i = 0; i < 2000; ++i) {
        const QString piece = QStringLiteral("Received (COM1): %1 \u043f\r\n").arg(i);
        writer.Append(piece);
        expected += piece;
    }
    EXPECT_EQ(gate.Arrivals(), 1); // still held: every Append above returned without it
    EXPECT_TRUE(writer.IsActive());
    gate.Open();
    writer.Append(u"last, without a line break");
    expected += QStringLiteral("last, without a line break");
    writer.Stop();
    EXPECT_FALSE(writer.IsActive());
    EXPECT_EQ(ReadFile(path), expected.toUtf8());
}

// However the failure is met (by the writer on its own, by Flush, by Stop), Failed comes once, on the
// owner's thread, and the writer takes no more text.
TEST(LogFileWriter, AFailureIsReportedOnceOnTheOwnersThread) {
    enum class Meet { ByItself, Flush, Stop };
    for (const Meet meet : {Meet::ByItself, Meet::Flush, Meet::Stop}) {
        SCOPED_TRACE(int(meet));
        QTemporaryDir dir;
        std::atomic<int> writes{0};
        LogFileWriter writer;
        writer.SetWriteFunction([&](int, const char*, qint64) -> qint64 {
            ++writes;
            errno = ENOSPC;
            return -1;
        });
        QList<QThread*> threads;
        QList<QString> reasons;
        QObject::connect(&writer, &LogFileWriter::Failed, [&](const QString& path, const QString& reason) {
            threads << QThread::currentThread();
            reasons << path + ": " + reason;
        });
        const QString path = dir.filePath("auto.log");
        ASSERT_EQ(writer.Start(path), std::nullopt);
        switch (meet) {
        case Meet::ByItself:
            writer.Append(QString(LogFileWriter::kEagerBytes, QLatin1Char('x')));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !reasons.isEmpty(); }, 30000));
            break;
        case Meet::Flush:
            writer.Append(u"Received (COM1): R\r\n");
            EXPECT_FALSE(writer.Flush());
            break;
        case Meet::Stop:
            writer.Append(u"Received (COM1): R\r\n");
            writer.Stop();
            break;
        }
        EXPECT_EQ(reasons, QList<QString>{path + ": No space left on device"});
        EXPECT_FALSE(writer.IsActive());
        // Nothing more: the queued report from the writer's thread, more text, Flush and Stop.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        writer.Append(u"more");
        EXPECT_FALSE(writer.Flush());
        writer.Stop();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(reasons.size(), 1);
        EXPECT_EQ(threads, QList<QThread*>{QThread::currentThread()});
        EXPECT_EQ(writes, 1);
    }
}

// A disk that does not keep up cannot make the queue grow without bound: what does not fit is
// dropped, and the file says where and how many bytes.
TEST(LogFileWriter, AnOverflowingQueueDropsTextAndSaysHowMuch) {
    QTemporaryDir dir;
    const QString path = dir.filePath("auto.log");
    Gate gate;
    LogFileWriter writer;
    writer.SetQueueLimit(2 * LogFileWriter::kEagerBytes);
    writer.SetWriteFunction([&](int fd, const char* data, qint64 size) {
        gate.Pass();
        return qint64(::write(fd, data, size_t(size)));
    });
    ASSERT_EQ(writer.Start(path), std::nullopt);
    const QByteArray first = Lines(LogFileWriter::kEagerBytes, "first").toUtf8();
    writer.Append(QString::fromUtf8(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Arrivals() == 1; }, 30000));
    // Held in its first write: this fits the queue, the next piece does not, and once text was
    // dropped so is everything until the writer comes back, so the gap is in one place.
    const QByteArray kept = Lines(LogFileWriter::kEagerBytes * 3 / 2, "kept").toUtf8() + "no line break";
    const QByteArray lost1 = Lines(LogFileWriter::kEagerBytes, "lost").toUtf8();
    const QByteArray lost2 = "Received (COM1): \xd0\xbf small\r\n";
    for (const QByteArray& piece : {kept, lost1, lost2})
        writer.Append(QString::fromUtf8(piece));
    gate.Open();
    ASSERT_TRUE(writer.Flush());
    const QByteArray after = "Received (COM1): after the gap\r\n";
    writer.Append(QString::fromUtf8(after));
    writer.Stop();
    const QByteArray notice = LogFileWriter::LostTextNotice(lost1.size() + lost2.size());
    EXPECT_TRUE(notice.startsWith("--- ") &&
                notice.contains(QByteArray::number(lost1.size() + lost2.size())));
    EXPECT_EQ(ReadFile(path), first + kept + "\r\n" + notice + after);
}
