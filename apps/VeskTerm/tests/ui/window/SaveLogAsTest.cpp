#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/LogFile.h"
#include "session/LogSaveJob.h"
#include "session/Startup.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/Gate.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "window/LogSaver.h"
#include "window/LogView.h"
#include "window/VeskTermDlg.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class SaveLogAs : public ::testing::Test {
protected:
    void Start(const std::function<void(SettingsStore&)>& before = {}) {
        ASSERT_TRUE(pty.IsValid());
        store = std::make_unique<SettingsStore>(FreshSettingsPath());
        if (before)
            before(*store);
        store->WriteString("ComPort", pty.SlavePath());
        store->WriteDword("LocalUDPPort", 0); // any free port, never the product's
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(*store);
        session = std::make_unique<TerminalSession>(prompter, std::move(channels));
        window = std::make_unique<CVeskTermDlg>(*session, *store);
        Startup startup(*session, *store, window->Updates());
        startup.Start({}, *window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return startup.IsFinished(); }, 10000));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        path = dir.filePath("site log.txt");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the earlier log\n");
        window->LogSaver().SetChooser([this] { return path; });
        prompter.Clear();
    }
    /// A log of several blocks: labels beyond Latin-1 and received bytes of every value.
    void FillLog(qsizetype bytes) {
        QByteArray data;
        for (int i = 0; i < 256; ++i)
            data += char(i);
        for (qsizetype n = 0; n < bytes; n += data.size() * 5) {
            session->AppendLog("Received (/dev/\xd0\xbf\xd0\xbe\xd1\x80\xd1\x82): ", false);
            session->AppendLog(data, true);
            session->AppendLog("\r\n", false);
        }
    }
    /// File › Save Log As…, as the person picks it from the menu.
    void ChooseSaveLogAs() {
        QMenu* file = window->findChild<QMenuBar*>()->actions().first()->menu();
        ASSERT_NE(file, nullptr);
        QAction* saveAs = window->findChild<QAction*>("actionSaveLogAs");
        ASSERT_NE(saveAs, nullptr);
        ASSERT_TRUE(file->actions().contains(saveAs));
        saveAs->trigger();
    }
    QStringList Entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    QString path;
    PtyPair pty;
    ScriptedPrompter prompter;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<CVeskTermDlg> window;
};

} // namespace

TEST_F(SaveLogAs, WritesTheLogAsItWasWhenChosenWhileTheWindowGoesOn) {
    Start();
    FillLog(3 << 20);
    const QString shown = session->LogText();
    QSignalSpy finished(&window->LogSaver(), &CLogSaver::Finished);
    ChooseSaveLogAs();
    EXPECT_TRUE(window->LogSaver().Running());
    session->AppendLog("Received (COM1): later\r\n", false); // not part of this save
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_FALSE(window->LogSaver().Running());
    EXPECT_EQ(ReadFile(path), shown.toUtf8());
    EXPECT_TRUE(prompter.Prompts().isEmpty());
    EXPECT_EQ(Entries(), QStringList{"site log.txt"});
}

// Cancel in the progress window part-way through a save: the old file stays as it was and nothing
// else is left in its folder. Closing the main window part-way instead finishes the save, with the log
// as it is then: the log goes with the window, so the save the person asked for must not.
TEST_F(SaveLogAs, CancelLeavesTheOldFileAndClosingFinishesTheSave) {
    for (const bool closeWindow : {false, true}) {
        SCOPED_TRACE(closeWindow ? "window closed" : "Cancel pressed");
        Start();
        FillLog(2 << 20);
        Gate gate;
        window->LogSaver().SetJobSetup([&gate](LogSaveJob& job) {
            job.SetQueueLimit(LogSaveJob::kChunkChars);
            job.SetBeforeWrite([&gate] { gate.Pass(); });
        });
        QSignalSpy finished(&window->LogSaver(), &CLogSaver::Finished);
        ChooseSaveLogAs();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Arrivals() == 1; }, 30000));
        // A save that takes more than a moment shows its progress; the window keeps answering.
        auto* progress = window->findChild<QProgressDialog*>("saveLogProgress");
        ASSERT_NE(progress, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, 30000));
        ChooseSaveLogAs(); // a second save meanwhile is turned away with a reason
        ASSERT_EQ(prompter.Prompts().size(), 1);
        EXPECT_TRUE(prompter.Prompts()[0].text.startsWith("The log is still being saved to "));
        if (closeWindow) {
            session->AppendLog("Received (COM1): just before closing\r\n", false);
            const QString atClose = session->LogText();
            gate.Open();
            window->reject();
            window.reset();
            EXPECT_EQ(ReadFile(path), atClose.toUtf8());
            EXPECT_EQ(prompter.Prompts().size(), 1); // only the second save turned away
        } else {
            QPushButton* cancel = progress->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), "Cancel");
            QTest::mouseClick(cancel, Qt::LeftButton);
            gate.Open();
            ASSERT_TRUE(finished.wait(30000));
            EXPECT_FALSE(finished[0][0].toBool());
            EXPECT_FALSE(window->LogSaver().Running());
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->findChild<QProgressDialog*>(); }, 30000));
            EXPECT_EQ(prompter.Prompts().size(), 1); // no error for a save the person stopped
            EXPECT_EQ(ReadFile(path), "the earlier log\n");
        }
        EXPECT_EQ(Entries(), QStringList{"site log.txt"});
        window.reset();
        session.reset();
    }
}

// The log keeps to its bound while a slow save runs: what it dropped before the save read it is
// named in the file, and the rest is saved.
TEST_F(SaveLogAs, TextTheLogDropsMeanwhileIsNamedInTheFile) {
    Start([](SettingsStore& s) { s.WriteDword("LogLimitMiB", 1); });
    FillLog(1 << 20);
    const QString shown = session->LogText();
    Gate gate;
    window->LogSaver().SetJobSetup([&gate](LogSaveJob& job) {
        job.SetQueueLimit(LogSaveJob::kChunkChars);
        job.SetBeforeWrite([&gate] { gate.Pass(); });
    });
    QSignalSpy finished(&window->LogSaver(), &CLogSaver::Finished);
    ChooseSaveLogAs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Arrivals() == 1; }, 30000));
    // The log drops everything the save has not read yet: fill until all the text shown when the save
    // began is gone (how much that takes depends on how compactly the log keeps what it holds).
    qsizetype dropped = 0;
    QObject::connect(&session->LogDoc(), &LogDocument::Trimmed, window.get(),
                     [&dropped](qsizetype chars, qsizetype) { dropped += chars; });
    while (dropped < shown.size())
        FillLog(1 << 20);
    gate.Open();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished[0][0].toBool());
    const QString saved = QString::fromUtf8(ReadFile(path));
    const qsizetype read = LogSaveJob::kChunkChars;
    EXPECT_EQ(saved, shown.left(read) + LogFile::MissingTextNotice(shown.size() - read));
}
