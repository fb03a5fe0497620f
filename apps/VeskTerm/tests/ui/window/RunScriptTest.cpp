// File › Run Script… and the Stop button, on a pty pair, with the window offscreen.
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/Startup.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "window/VeskTermDlg.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class RunScript : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.IsValid());
        store = std::make_unique<SettingsStore>(FreshSettingsPath());
        store->WriteString("ComPort", pty.SlavePath());
        store->WriteDword("LocalUDPPort", 0);
        store->WriteDword("CheckUpdateOnLaunch", 0);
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
        stop = window->findChild<QPushButton*>("stopScript");
        ASSERT_NE(stop, nullptr);
        pty.Drain(100);
    }
    void TearDown() override {
        if (window)
            window->reject();
    }
    /// Chooses the script in File › Run Script… as a person would pick it in the file dialog.
    void RunFromMenu(const QByteArray& text) {
        const QString path = dir.filePath("steps.vsk");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        window->SetScriptChooser([path] { return path; });
        auto* action = window->findChild<QAction*>("actionRunScript");
        ASSERT_NE(action, nullptr);
        action->trigger();
    }

    PtyPair pty;
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<CVeskTermDlg> window;
    QPushButton* stop = nullptr;
};

// The script waits for a reply; meanwhile the window answers (the custom string still sends), other
// bytes do not satisfy it, and Stop ends it at once: the step after the expect is never sent.
TEST_F(RunScript, StopEndsAWaitingScriptAtOnce) {
    EXPECT_FALSE(stop->isEnabled());
    RunFromMenu("send \"A\" h0D\nexpect \"OK\" timeout 60000\nsend \"B\" h0D\n");
    EXPECT_EQ(pty.Read(2, 3000), "A\r");
    EXPECT_TRUE(window->ScriptRunning());
    EXPECT_TRUE(stop->isEnabled());

    // The window is not held up by the waiting script.
    session->Settings().customString = QStringLiteral("\"hand\"");
    session->SendCustomString();
    EXPECT_EQ(pty.Read(4, 3000), "hand");
    pty.Write("NO\r");
    QTest::qWait(200);
    EXPECT_TRUE(window->ScriptRunning());

    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(window->ScriptRunning());
    EXPECT_FALSE(stop->isEnabled());
    pty.Write("OK\r");
    EXPECT_EQ(pty.Drain(500), QByteArray());
    const QString log = session->LogText();
    EXPECT_TRUE(log.contains("Script: sent A<0D>")) << log.toStdString();
    EXPECT_TRUE(log.contains("Script: stopped")) << log.toStdString();
    EXPECT_FALSE(log.contains("Script: sent B"));
}

// With the reply it waits for, the script goes on to the end, every step in the log.
TEST_F(RunScript, AScriptRunsToItsEndWhenTheReplyComes) {
    RunFromMenu("send \"A\" h0D\nexpect \"OK\" timeout 60000\nsend \"B\" h0D\n");
    EXPECT_EQ(pty.Read(2, 3000), "A\r");
    pty.Write("xxOK\r");
    EXPECT_EQ(pty.Read(2, 3000), "B\r");
    QTest::qWait(50);
    EXPECT_FALSE(window->ScriptRunning());
    EXPECT_FALSE(stop->isEnabled());
    const QString log = session->LogText();
    for (const char* line : {"Script: sent A<0D>", "Script: got OK", "Script: sent B<0D>", "Script: done"})
        EXPECT_TRUE(log.contains(line)) << line << " in " << log.toStdString();
    EXPECT_LT(log.indexOf("Script: got OK"), log.indexOf("Script: sent B<0D>"));
}

// A script with a syntax error is shown with its line and column and sends nothing.
TEST_F(RunScript, ASyntaxErrorIsShownAndNothingIsSent) {
    RunFromMenu("send \"A\" h0D\nwait forever\n");
    ASSERT_EQ(prompter.Prompts().size(), 1);
    EXPECT_TRUE(prompter.Prompts().front().text.contains("steps.vsk:2:6:"))
        << prompter.Prompts().front().text.toStdString();
    EXPECT_FALSE(window->ScriptRunning());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(pty.Drain(400), QByteArray());
}

// Closing the window ends a running script: nothing is sent after it.
TEST_F(RunScript, ClosingTheWindowEndsTheScript) {
    RunFromMenu("send \"A\" h0D\nwait 300\nsend \"B\" h0D\n");
    EXPECT_EQ(pty.Read(2, 3000), "A\r");
    window->reject();
    EXPECT_FALSE(window->ScriptRunning());
    EXPECT_EQ(pty.Drain(600), QByteArray());
}

} // namespace
