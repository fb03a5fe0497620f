// The custom-string box of the real window: its example, its Append CR box and what reaches the line.
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/Startup.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "window/CustomStringEdit.h"
#include "window/VeskTermDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

/// The window on a pty as its stored port and a private settings file, started as a run would.
class CustomStringBox : public ::testing::Test {
protected:
    void Start(const QString& settingsPath = {}) {
        ASSERT_TRUE(pty.IsValid());
        window.reset();
        session.reset();
        store.reset();
        store = std::make_unique<SettingsStore>(settingsPath.isEmpty() ? FreshSettingsPath() : settingsPath);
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
    }
    /// Closes the window as the user would and starts again on the same file.
    void Restart() {
        const QString path = store->FilePath();
        window->reject();
        Start(path);
    }
    template <typename T> T* Find(const char* name) {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    PtyPair pty;
    ScriptedPrompter prompter;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<CVeskTermDlg> window;
};

} // namespace

TEST_F(CustomStringBox, AnEmptyBoxShowsAnExample) {
    Start();
    auto* box = Find<QLineEdit>("customString");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->placeholderText(), "\"?V\" h0D");
    EXPECT_TRUE(box->text().isEmpty());
}

// "Append CR", off at first, adds the carriage return to what the box sends, by Send and by Enter
// alike, byte for byte on the line; the tick is kept for the next run.
TEST_F(CustomStringBox, AppendCrAddsTheCarriageReturnToTypedStringsAndIsKept) {
    Start();
    auto* box = Find<QLineEdit>("customString");
    auto* appendCr = Find<QCheckBox>("appendCr");
    auto* send = Find<QPushButton>("send");
    ASSERT_TRUE(box && appendCr && send);
    EXPECT_EQ(appendCr->text(), "Append CR");
    EXPECT_EQ(appendCr->accessibleDescription(), "Custom String/Append CR");
    EXPECT_FALSE(appendCr->isChecked()) << "off by default";
    EXPECT_EQ(appendCr->parentWidget(), send->parentWidget()) << "beside Send";
    EXPECT_EQ(send->nextInFocusChain(), appendCr) << "next after Send for Tab";

    struct Step {
        bool tick;
        bool byEnter;
        const char* typed;
        QByteArray wire;
    };
    const Step steps[] = {
        {false, false, "\"?V\"", "?V"},
        {false, true, "\"?V\"", "?V"},
        {true, false, "\"?V\"", "?V\r"},
        {true, true, "\"?V\"", "?V\r"},
        // A string that ends in its own carriage return gets a second one: the tick means what it says.
        {true, false, "\"?V\" h0D", "?V\r\r"},
        {false, false, "\"?V\" h0D", "?V\r"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.typed) + (s.tick ? " ticked" : "") +
                     (s.byEnter ? " by Enter" : " by Send"));
        if (appendCr->isChecked() != s.tick)
            QTest::mouseClick(appendCr, Qt::LeftButton, {}, QPoint(6, appendCr->height() / 2));
        ASSERT_EQ(appendCr->isChecked(), s.tick);
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, s.typed);
        if (s.byEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::mouseClick(send, Qt::LeftButton);
        EXPECT_EQ(pty.Read(int(s.wire.size())), s.wire);
        EXPECT_EQ(pty.Silence(), QByteArray()) << "nothing more";
    }

    QTest::mouseClick(appendCr, Qt::LeftButton, {}, QPoint(6, appendCr->height() / 2));
    ASSERT_TRUE(appendCr->isChecked());
    Restart();
    EXPECT_TRUE(Find<QCheckBox>("appendCr")->isChecked()) << "kept between runs";
    EXPECT_EQ(
        QSettings(store->FilePath(), QSettings::IniFormat).value("VeskTerm/CustomStringAppendCR").toInt(), 1);
}
