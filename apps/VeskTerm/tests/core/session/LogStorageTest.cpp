#include "session/LogDocument.h"
#include "session/LogFile.h"
#include "session/LogFileWriter.h"
#include "session/LogRenderer.h"
#include "session/LogSearch.h"
#include "session/LogText.h"
#include "settings/TerminalSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <sys/resource.h>

namespace {

constexpr qsizetype kBlock = CLogText::kBlockChars;

CLogText TextOf(const QString& s, qsizetype pieceSize = 0) {
    CLogText text;
    if (pieceSize <= 0)
        text.Append(s);
    else
        for (qsizetype at = 0; at < s.size(); at += pieceSize)
            text.Append(QStringView(s).mid(at, pieceSize));
    return text;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(LogText, KeepsOneBytePerCharacterAndTwoOnlyForTextBeyondLatin1) {
    // The run table and the line index take a few dozen bytes here; the blocks take the rest.
    constexpr qsizetype kSmall = 256;
    CLogText text;
    const QString latin1 = QStringLiteral("Received (COM1): \u00e9\u00ff<0D>\r\n");
    text.Append(latin1);
    EXPECT_GE(text.MemoryBytes(), kBlock);
    EXPECT_LT(text.MemoryBytes(), kBlock + kSmall);
    EXPECT_EQ(text.Text(), latin1);

    // A port name beyond Latin-1 takes two bytes a character, in the same block.
    const QString wide = QStringLiteral("Sent (/dev/\u043f\u043e\u0440\u0442):  ?V<0D>\r\n");
    text.Append(wide);
    EXPECT_EQ(text.Text(), latin1 + wide);
    EXPECT_LT(text.MemoryBytes(), kBlock + kSmall);
    EXPECT_EQ(text.At(latin1.size() + 11), u'\u043f');

    // A block's worth more starts one more block, Latin-1 again.
    text.Append(QString(kBlock, QLatin1Char('x')));
    EXPECT_GE(text.MemoryBytes(), 2 * kBlock);
    EXPECT_LT(text.MemoryBytes(), 2 * kBlock + kSmall);
    EXPECT_EQ(text.Mid(latin1.size(), wide.size()), wide);
    EXPECT_EQ(text.Text(), latin1 + wide + QString(kBlock, QLatin1Char('x')));
}

// What a log occupies counts the filled part of its newest block, not the room reserved for it; a
// dropped block kept for reuse still occupies its memory.
TEST(LogText, BytesInUseCountWhatTheBlocksHold) {
    constexpr qsizetype kSmall = 256;
    CLogText text;
    text.Append(QStringLiteral("Received (COM1): OK<0D>\r\n"));
    EXPECT_GE(text.BytesInUse(), 26);
    EXPECT_LT(text.BytesInUse(), 26 + kSmall);
    text.Append(QString(2 * kBlock + 1000, QLatin1Char('x')));
    EXPECT_GE(text.BytesInUse(), 2 * kBlock + 1026);
    EXPECT_LT(text.BytesInUse(), 2 * kBlock + 1026 + kSmall);
    // Dropping the oldest block keeps its storage as the spare: it still counts.
    text.SetLimit(text.MemoryBytes() - 1);
    ASSERT_TRUE(text.Discarded());
    EXPECT_GE(text.BytesInUse(), 2 * kBlock + 1026);
    EXPECT_LT(text.BytesInUse(), 2 * kBlock + 1026 + kSmall);
    // A second drop frees a block.
    text.SetLimit(text.MemoryBytes() - 1);
    EXPECT_GE(text.BytesInUse(), kBlock + 1026);
    EXPECT_LT(text.BytesInUse(), kBlock + 1026 + kSmall);
}

TEST(LogText, DropsWholeOldestBlocksBehindANoticeLine) {
    struct Case {
        const char* name;
        qsizetype lineLength; ///< characters before each "\r\n"
        qsizetype piece;      ///< size of each append
    };
    const Case cases[] = {
        {"short lines, small pieces", 30, 512},
        {"lines longer than a block", kBlock + 17, 4096},
        {"a CRLF across every block edge", kBlock - 2, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogText text;
        text.SetLimit(3 * kBlock);
        qsizetype number = 0;
        QString all;
        while (all.size() < 10 * kBlock) {
            QString line = QStringLiteral("%1 ").arg(number++, 9, 10, QLatin1Char('0'));
            line += QString(c.lineLength - line.size(), QLatin1Char('.'));
            all += line + QStringLiteral("\r\n");
        }
        qsizetype shiftSum = 0;
        for (qsizetype at = 0; at < all.size(); at += c.piece)
            shiftSum += text.Append(QStringView(all).mid(at, c.piece)).chars;
        EXPECT_LE(text.MemoryBytes(), 3 * kBlock);
        ASSERT_TRUE(text.Discarded());

        // The text is the notice and then exactly the newest part of what was appended.
        const QString notice(CLogText::kDiscardedNotice);
        const QString kept = text.Text();
        ASSERT_TRUE(kept.startsWith(notice));
        EXPECT_TRUE(all.endsWith(kept.mid(notice.size())));
        EXPECT_EQ(kept.size(), all.size() - shiftSum);
        // Only whole blocks went.
        EXPECT_EQ((all.size() - (kept.size() - notice.size())) % kBlock, 0);

        // The line index agrees with the text: every line is what splitting the text gives.
        const QStringList lines = kept.split(QStringLiteral("\r\n"));
        ASSERT_EQ(text.LineCount(), lines.size());
        for (qsizetype i = 0; i < lines.size(); i += std::max<qsizetype>(1, lines.size() / 50)) {
            EXPECT_EQ(text.Mid(text.LineStart(i), text.LineLength(i)), lines[i]) << "line " << i;
            EXPECT_EQ(text.LineOfOffset(text.LineStart(i)), i);
        }
        EXPECT_EQ(text.Mid(text.LineStart(0), text.LineLength(0)) + "\r\n", notice);
    }
}

TEST(LogText, ALowerLimitDropsAtOnceAndClearStartsAfresh) {
    CLogText text;
    text.Append(QString(6 * kBlock, QLatin1Char('a')));
    EXPECT_FALSE(text.Discarded());
    const CLogText::Trim trim = text.SetLimit(2 * kBlock + 1024); // two blocks and a small line index
    EXPECT_TRUE(text.Discarded());
    // The first block dropped is kept empty for reuse and still counts, so one block of text remains.
    EXPECT_EQ(trim.chars, 5 * kBlock - CLogText::kDiscardedNotice.size());
    EXPECT_EQ(trim.lines, -1); // one long line became two: the notice and its rest
    EXPECT_EQ(text.Size(), CLogText::kDiscardedNotice.size() + kBlock);
    EXPECT_LE(text.MemoryBytes(), 2 * kBlock + 1024);
    // Appending refills the kept storage: memory does not grow.
    text.Append(QString(kBlock, QLatin1Char('b')));
    EXPECT_EQ(text.Size(), CLogText::kDiscardedNotice.size() + 2 * kBlock);
    EXPECT_LE(text.MemoryBytes(), 2 * kBlock + 1024);
    EXPECT_EQ(text.At(text.Size() - 1), u'b');
    text.Clear();
    EXPECT_FALSE(text.Discarded());
    EXPECT_EQ(text.Size(), 0);
    text.Append(QStringLiteral("new"));
    EXPECT_EQ(text.Text(), "new");
}

TEST(LogSearch, CountsAndPicksMatchesAcrossBlocksAndLines) {
    // "Received" lines with one "R<0D>" reply; a needle split across a block edge.
    QString s;
    for (int i = 0; i < 3; ++i)
        s += QStringLiteral("Sent (COM1):  ?V<0D>\r\nReceived (COM1): R<0D>\r\n");
    s += QString(kBlock - s.size() - 3, QLatin1Char('-')) + QStringLiteral("edge-of-block");
    const CLogText text = TextOf(s, 777);
    const qsizetype edge = s.indexOf(QStringLiteral("edge"));
    ASSERT_LT(edge, kBlock);
    ASSERT_GT(edge + 4, kBlock);

    struct Case {
        const char* needle;
        bool matchCase;
        qsizetype from;
        LogSearch::Direction direction;
        qsizetype count;
        qsizetype index;
        qsizetype offset;
    };
    using D = LogSearch::Direction;
    const qsizetype received1 = s.indexOf("Received");
    const qsizetype received2 = s.indexOf("Received", received1 + 1);
    const qsizetype received3 = s.indexOf("Received", received2 + 1);
    const Case cases[] = {
        {"Received", true, 0, D::Forward, 3, 0, received1},
        {"Received", true, received1 + 1, D::Forward, 3, 1, received2},
        {"Received", true, received3 + 1, D::Forward, 3, 0, received1}, // wraps to the first
        {"Received", true, received2, D::Backward, 3, 0, received1},
        {"Received", true, 0, D::Backward, 3, 2, received3}, // wraps to the last
        {"received", true, 0, D::Forward, 0, -1, -1},        // case matters
        {"received", false, 0, D::Forward, 3, 0, received1},
        {"R<0D>", true, 0, D::Forward, 3, 0, s.indexOf("R<0D>")},
        {"edge-of", true, 0, D::Forward, 1, 0, edge}, // across the block edge
        {"EDGE-OF-BLOCK", false, 0, D::Forward, 1, 0, edge},
        {"not in the log", false, 0, D::Forward, 0, -1, -1},
        {"<0D>\r\nReceived", true, 0, D::Forward, 3, 0, s.indexOf("<0D>\r\nReceived")},
    };
    // Overlapping matches count at every position: a run of n dashes holds n - 1 of "--".
    const qsizetype run = s.count(QLatin1Char('-')) - 2; // "edge-of-block" has two lone ones
    EXPECT_EQ(LogSearch::Find(text, QStringLiteral("--"), true, 0, D::Forward).count, run - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle);
        const LogSearch::Result r =
            LogSearch::Find(text, QString::fromLatin1(c.needle), c.matchCase, c.from, c.direction);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.index, c.index);
        EXPECT_EQ(r.offset, c.offset);
    }
}

TEST(LogSearch, MatchesInALineAndBeyondLatin1) {
    EXPECT_EQ(LogSearch::MatchesIn(u"R<0D>R<0D>", QStringLiteral("<0d>"), false), (QList<qsizetype>{1, 6}));
    EXPECT_EQ(LogSearch::MatchesIn(u"R<0D>R<0D>", QStringLiteral("<0d>"), true), QList<qsizetype>{});
    EXPECT_EQ(LogSearch::MatchesIn(u"aaaa", QStringLiteral("aa"), true), (QList<qsizetype>{0, 1, 2}));

    const QString s = QStringLiteral(
        "Serial port /dev/\u043f\u043e\u0440\u0442 lost\r\nSent (\u043f\u043e\u0440\u0442):  X\r\n");
    const CLogText text = TextOf(s);
    const LogSearch::Result r = LogSearch::Find(text, QStringLiteral("\u041f\u041e\u0420\u0422"), false, 0,
                                                LogSearch::Direction::Forward);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.offset, s.indexOf(QStringLiteral("\u043f")));
    // Latin-1 text in a widened block is still found by the fast road.
    EXPECT_EQ(LogSearch::Find(text, QStringLiteral("lost"), true, 0, LogSearch::Direction::Forward).count, 1);
}

TEST(LogFile, SavesTheTextAsShownInUtf8) {
    QTemporaryDir dir;
    const QString s = QStringLiteral("Sent (COM1):  ?V<0D>\r\nReceived (COM1): \u00e9R\r\n");
    CLogText text;
    text.SetLimit(2 * kBlock);
    text.Append(QString(3 * kBlock, QLatin1Char('z')));
    text.Append(s);
    const QString path = dir.filePath("log.txt");
    EXPECT_EQ(LogFile::Save(text, path), std::nullopt);
    EXPECT_EQ(ReadFile(path), text.Text().toUtf8());
    EXPECT_TRUE(ReadFile(path).startsWith(QByteArray(CLogText::kDiscardedNotice.data())));
    EXPECT_TRUE(ReadFile(path).endsWith(s.toUtf8()));
}

TEST(LogFile, AFailedSaveSaysWhyAndLosesNothing) {
    QTemporaryDir dir;
    CLogText text;
    text.Append(QStringLiteral("Received (COM1): R<0D>\r\n"));
    text.Append(QString(kBlock, QLatin1Char('y')));

    // A folder that does not exist, and a full disk.
    const std::optional<QString> noFolder = LogFile::Save(text, dir.filePath("missing/log.txt"));
    ASSERT_TRUE(noFolder.has_value());
    EXPECT_FALSE(noFolder->isEmpty());
    const std::optional<QString> full = LogFile::Save(text, QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.has_value());
    EXPECT_TRUE(full->contains("No space left on device")) << full->toStdString();

    // An existing file is replaced only by a complete log: with the disk "full" (a file size
    // limit) the old file keeps its content.
    const QString path = dir.filePath("kept.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the earlier log\n");
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::optional<QString> tooBig = LogFile::Save(text, path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(tooBig.has_value());
    EXPECT_EQ(ReadFile(path), "the earlier log\n");
    EXPECT_EQ(text.Size(), 24 + kBlock); // the log itself is untouched
}

TEST(LogFileWriter, AppendsAsTextArrivesAndReachesTheFileWithinASecond) {
    QTemporaryDir dir;
    const QString path = dir.filePath("auto.log");
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("yesterday\r\n");
    }
    LogFileWriter writer;
    ASSERT_EQ(writer.Start(path), std::nullopt);
    writer.Append(u"Sent (COM1):  ?V<0D>\r\n");
    writer.Append(u"Received (COM1): \u00e9\r\n");
    EXPECT_EQ(ReadFile(path), "yesterday\r\n"); // not yet: writes are gathered
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadFile(path).size() > 11; }, LogFileWriter::kFlushMs + 500));
    EXPECT_EQ(ReadFile(path),
              QStringLiteral("yesterday\r\nSent (COM1):  ?V<0D>\r\nReceived (COM1): \u00e9\r\n").toUtf8());
    writer.Append(u"last");
    writer.Stop();
    EXPECT_TRUE(ReadFile(path).endsWith("last"));
}

// The file is rotated (renamed away, as logrotate does), deleted, or truncated in place (copytruncate)
// while the log is written. The next write notices: a rotated or deleted file is followed by a new one
// at the same path, which starts with one line saying so (the log shows it too); a truncated one is
// simply written on. The text reaches the file within a second, without a flush.
TEST(LogDocument, ARotatedOrDeletedFileIsFollowedByANewOneAtThePath) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> act;
        QByteArray rotated; ///< what path.1 holds afterwards; empty: there is none
        bool reopened;
    };
    const Case cases[] = {
        {"rotated", [](const QString& path) { ASSERT_TRUE(QFile::rename(path, path + ".1")); }, "first\r\n",
         true},
        {"deleted", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }, "", true},
        {"truncated in place", [](const QString& path) { ASSERT_TRUE(QFile::resize(path, 0)); }, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("auto.log");
        LogDocument log;
        LogSettings settings;
        settings.autoLog = true;
        settings.autoLogFile = path;
        log.ApplyFile(settings);
        ASSERT_EQ(log.FilePath(), path);
        log.AppendText(QStringLiteral("first\r\n"));
        log.FlushFile();
        ASSERT_EQ(ReadFile(path), "first\r\n");
        c.act(path);
        log.AppendText(QStringLiteral("second\r\n"));
        const QByteArray notice = c.reopened ? LogFileWriter::ReopenedNotice(path) : QByteArray();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ReadFile(path) == notice + "second\r\n"; },
                                    LogFileWriter::kFlushMs + 1000))
            << ReadFile(path).toStdString();
        if (c.rotated.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(path + ".1"));
        else
            EXPECT_EQ(ReadFile(path + ".1"), c.rotated);
        log.AppendText(QStringLiteral("third\r\n"));
        log.StopFile();
        EXPECT_EQ(ReadFile(path), notice + "second\r\nthird\r\n");
        // The log hears of it on this thread once it was noticed, after the text that was waiting.
        EXPECT_EQ(log.Text(), "first\r\nsecond\r\n" + QString::fromUtf8(notice) + "third\r\n");
    }
}

TEST(LogFileWriter, AFullDiskStopsItWithAReason) {
    LogFileWriter writer;
    QSignalSpy failed(&writer, &LogFileWriter::Failed);
    ASSERT_EQ(writer.Start(QStringLiteral("/dev/full")), std::nullopt);
    writer.Append(u"Received (COM1): R<0D>\r\n");
    EXPECT_FALSE(writer.Flush());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toString(), "/dev/full");
    EXPECT_TRUE(failed[0][1].toString().contains("No space left on device"))
        << failed[0][1].toString().toStdString();
    EXPECT_FALSE(writer.IsActive());

    const std::optional<QString> error = writer.Start(QStringLiteral("/nonexistent-folder/auto.log"));
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(writer.IsActive());
}

// A FIFO (with or without a reader), a socket or a terminal could hold the program up or swallow the
// log: both ways of writing a log refuse them at once and say what the file is. /dev/null is taken.
TEST(LogFile, TargetsThatAreNotRegularFilesAreRefusedAtOnce) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = dir.filePath("sock");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const QString terminal = QString::fromLocal8Bit(::ttyname(slave));

    struct Case {
        QString path;
        bool reader; ///< a reader holds the FIFO open
        const char* kind;
    };
    const Case cases[] = {
        {fifo, false, "it is a named pipe (FIFO), not a regular file"},
        {fifo, true, "it is a named pipe (FIFO), not a regular file"},
        {socketPath, false, "it is a socket, not a regular file"},
        {terminal, false, "it is a device, not a regular file"},
    };
    CLogText text;
    text.Append(QStringLiteral("Received (COM1): R<0D>\r\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.reader ? " with a reader" : ""));
        const int reader =
            c.reader ? ::open(QFile::encodeName(c.path).constData(), O_RDONLY | O_NONBLOCK) : -1;
        QElapsedTimer clock;
        clock.start();
        const std::optional<QString> saved = LogFile::Save(text, c.path);
        LogFileWriter writer;
        const std::optional<QString> started = writer.Start(c.path);
        EXPECT_LT(clock.elapsed(), 5000); // nothing waited (a blocked open would never return)
        ASSERT_TRUE(saved.has_value());
        ASSERT_TRUE(started.has_value());
        EXPECT_TRUE(saved->startsWith(c.kind)) << saved->toStdString();
        EXPECT_TRUE(started->startsWith(c.kind)) << started->toStdString();
        EXPECT_TRUE(started->endsWith("a log is written only to a regular file, /dev/null or /dev/full"));
        EXPECT_FALSE(writer.IsActive());
        if (reader >= 0) {
            char buffer[16];
            EXPECT_LE(::read(reader, buffer, sizeof buffer), 0); // nothing went down the pipe
            ::close(reader);
        }
        EXPECT_EQ(QFileInfo(c.path).isFile(), false); // not replaced by a regular file either
    }
    ::close(master);
    ::close(slave);
    ::close(listener);

    // The bit bucket takes a log as before.
    EXPECT_EQ(LogFile::Save(text, QStringLiteral("/dev/null")), std::nullopt);
    LogFileWriter writer;
    ASSERT_EQ(writer.Start(QStringLiteral("/dev/null")), std::nullopt);
    writer.Append(u"Received (COM1): R<0D>\r\n");
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(writer.Path(), "/dev/null");
}

// The automatic log file holds exactly what the log shows, piece by piece, in every mode; a piece
// larger than the log keeps still reaches the file whole, and clearing the log leaves the file alone.
TEST(LogDocument, TheFileHoldsWhatTheLogShowsInEveryMode) {
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += char(i);
    QByteArray big;
    while (big.size() < 3 * CLogText::kMiB)
        big += everyByte + "\\zero\r\n";
    for (const int mode : {int(LogAscii), int(LogMixed), int(LogHex)}) {
        SCOPED_TRACE(mode);
        QTemporaryDir dir;
        const QString path = dir.filePath("auto.log");
        LogDocument log;
        LogSettings settings;
        settings.autoLog = true;
        settings.autoLogFile = path;
        log.ApplyFile(settings);
        ASSERT_EQ(log.FilePath(), path);
        log.AppendText(QStringLiteral("Sent (/dev/порт):  "));
        log.AppendData("A\\zeroB\xff\r", mode);
        log.AppendText(QStringLiteral("\r\nReceived (COM1): "));
        log.AppendReceived(everyByte + "\\zero", mode);
        log.AppendText(QStringLiteral("\r\n"));
        log.FlushFile();
        ASSERT_EQ(ReadFile(path), log.Text().toUtf8());

        const QByteArray before = ReadFile(path);
        log.SetLimitBytes(CLogText::kMiB);
        log.AppendReceived(big, mode);
        log.FlushFile();
        EXPECT_TRUE(log.Store().Discarded());
        EXPECT_EQ(ReadFile(path), before + LogRenderer::RenderReceivedData(big, mode).toUtf8());

        log.Clear();
        log.AppendText(QStringLiteral("after the clear\r\n"));
        log.StopFile();
        EXPECT_EQ(log.Text(), "after the clear\r\n");
        EXPECT_EQ(ReadFile(path),
                  before + LogRenderer::RenderReceivedData(big, mode).toUtf8() + "after the clear\r\n");
    }
}
