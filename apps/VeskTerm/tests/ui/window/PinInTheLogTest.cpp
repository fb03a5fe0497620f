/*
 * Drives the real window over a pty pair to compare what one button click sends with what it logs.
 * The store names the pty as the port before the session and window are built, and startup must
 * finish before the page is used. Typed keys then travel through the page and session to the pty,
 * where the test reads them back.
 */
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "pages/audio/CantataTabDlg.h"
#include "session/Startup.h"
#include "session/TerminalSession.h"
#include "settings/SettingsStore.h"
#include "sheet/ProductPropertySheet.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "window/VeskTermDlg.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The first match wins; a miss records a test failure and returns null, so callers still have to
// check the pointer.
QWidget* Described(QWidget* root, const QString& description) {
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (widget->accessibleDescription() == description)
            return widget;
    ADD_FAILURE() << description.toStdString();
    return nullptr;
}

// The whole road from the page's Set button to the line and the log: the player receives the PIN,
// the log shows four asterisks in its place.
TEST(PinInTheLog, CantataPinGoesOutWholeAndIsLoggedMasked) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    SettingsStore store(FreshSettingsPath());
    store.WriteString("ComPort", pty.SlavePath()); // the probe finds the pty first
    store.WriteDword("LocalUDPPort", 0);           // any free port, never the product's
    TerminalSession::Channels channels;
    channels.serial = std::make_unique<SerialChannel>();
    channels.udp = std::make_unique<CVeskSocket>();
    channels.usb = MakeSystemUsbChannel(store);
    ScriptedPrompter prompter;
    // The session takes over the channels, while the prompter and store are declared earlier and
    // so outlive it.
    TerminalSession session(prompter, std::move(channels));
    CVeskTermDlg window(session, store);
    Startup startup(session, store, window.Updates());
    startup.Start({"-Product", "Cantata"}, window);
    ASSERT_TRUE(startup.IsFinished());
    window.show();

    auto* page = window.findChild<CCantataTabDlg*>();
    ASSERT_NE(page, nullptr);
    auto* sheet = window.findChild<CProductPropertySheet*>();
    sheet->setCurrentWidget(page);
    auto* pin = qobject_cast<QLineEdit*>(Described(page, "Front Panel/4 Digit PIN #"));
    ASSERT_NE(pin, nullptr);
    pin->clear();
    QTest::keyClicks(pin, " 12");
    // Remembering the earlier log lets mid() below keep only the text this click added.
    const QString before = session.LogText();
    QTest::mouseClick(qobject_cast<QAbstractButton*>(Described(page, "Front Panel/Set")), Qt::LeftButton);

    // The typed " 12" goes out as 1200, without the space and filled with zeros on the right: S,
    // four digits, KL and a carriage return make 8 bytes.
    EXPECT_EQ(pty.Read(8), QByteArray("S1200KL\r"));
    const QString logged = session.LogText().mid(before.size());
    EXPECT_TRUE(logged.contains("S****KL")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("1200")) << logged.toStdString();
}

} // namespace
