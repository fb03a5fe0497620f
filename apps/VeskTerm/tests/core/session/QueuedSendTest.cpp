#include "channels/SerialChannel.h"
#include "support/Guards.h"
#include "support/SessionFixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

using QueuedSendTest = SessionFixture;

const QString kWriteFailure = QStringLiteral("Message not sent! Unable to write to selected port!");

TEST_F(QueuedSendTest, BigSendsToAPeerThatNeverReadsLeaveTheWindowAnsweringThenReportTheFailure) {
    StartOnPty();
    // Shorter than the usual 5 s so the test ends sooner; the rule is the same.
    constexpr int kWriteTimeoutMs = 1500;
    session->SerialPort().SetWriteTimeout(kWriteTimeoutMs);
    session->ClearLog();
    QSignalSpy failed(session.get(), &TerminalSession::Failed);

    // The window's answering is its event loop: a timer asked to tick every 5 ms, and the longest gap
    // between two ticks is the longest the window could not answer. Its figure is bench_stall's
    // (BM_SendsToAPeerThatNeverReads, goal under 50 ms); the bound leaves room for a loaded 2-core
    // machine, and the blocking write held the loop for the whole write time-out at every send once
    // the pty was full, far above it.
    constexpr qint64 kLongestPauseMs = 500;
    constexpr int kSends = 20;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    int sent = 0;
    QTimer sender;
    sender.setInterval(10);
    QObject::connect(&sender, &QTimer::timeout, [&] {
        if (sent < kSends)
            session->SendCommand(QByteArray(4096, char('a' + sent++)), false);
    });
    QEventLoop loop;
    QObject::connect(session.get(), &TerminalSession::Failed, &loop, &QEventLoop::quit);
    QTimer::singleShot(kWriteTimeoutMs + 10000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticker.start();
    sender.start();
    loop.exec();
    ticker.stop();
    sender.stop();

    EXPECT_EQ(sent, kSends);
    EXPECT_FIGURE_BELOW("LongestPauseMs", longestGap, kLongestPauseMs);

    ASSERT_EQ(failed.size(), 1) << "the stalled queue was not reported";
    EXPECT_EQ(failed.front().at(0).value<TerminalSession::Failure>(), TerminalSession::Failure::NotSent);
    EXPECT_EQ(failed.front().at(1).toString(), kWriteFailure);
    // Coarse timers may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), kWriteTimeoutMs * 9 / 10) << "reported after " << clock.elapsed() << " ms";
    EXPECT_FALSE(session->SerialPort().IsOpen());

    // Every send was logged when queued, in order, and the failure comes after them on its own line.
    const QString log = session->LogText();
    EXPECT_EQ(log.count(QStringLiteral("Sent (") + pty.SlavePath() + "):  "), kSends);
    EXPECT_TRUE(log.endsWith("\r\n" + kWriteFailure + "\r\n")) << log.right(200).toStdString();
    EXPECT_LT(log.indexOf(QString(16, QLatin1Char('a'))), log.indexOf(QString(16, QLatin1Char('t'))));

    // The next send opens the port again.
    session->ClearLog();
    session->SendCommand("?V", true);
    EXPECT_TRUE(session->SerialPort().IsOpen());
    EXPECT_EQ(session->LogText(), "Sent (" + pty.SlavePath() + "):  ?V<0D>\r\n");
}

TEST_F(QueuedSendTest, AFailureOfQueuedBytesClosesAReceivedLineFirst) {
    StartOnPty();
    session->SerialPort().SetWriteTimeout(300);
    for (int i = 0; i < 20; ++i)
        session->SendCommand(QByteArray(4096, 'x'), false);
    // A reply starts a line that has not ended when the queue is given up.
    pty.Write("partial");
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().contains("partial"); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().contains(kWriteFailure); }, 5000));
    EXPECT_TRUE(session->LogText().endsWith("partial\r\n" + kWriteFailure + "\r\n"))
        << session->LogText().right(200).toStdString();
    EXPECT_TRUE(session->NewEntryPending());
}

} // namespace
