/*
 * Builds a terminal session on real channels and brings it up on the pseudo-terminal. The settings
 * store must exist before a session is made, because the USB channel is built from it.
 */
#include "support/SessionFixture.h"

#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "support/TestEnvironment.h"

#include <utility>

void SessionFixture::SetUp() {
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(pty.IsValid());
    store = std::make_unique<SettingsStore>(FreshSettingsPath());
    session = MakeSession();
}

std::unique_ptr<TerminalSession> SessionFixture::MakeSession(std::shared_ptr<ClockSource> clock) {
    TerminalSession::Channels channels;
    channels.serial = std::make_unique<SerialChannel>();
    channels.udp = std::make_unique<CVeskSocket>();
    channels.usb = MakeSystemUsbChannel(*store);
    auto made = std::make_unique<TerminalSession>(prompter, std::move(channels),
                                                  std::make_unique<PcClockInfo>(std::move(clock)));
    // Never bind the product's default port in tests.
    made->Settings().localUdpPort = 0;
    return made;
}

// Follows the start-up order: probe, choose a product, select the wanted one, then open. A failed
// ASSERT leaves only this method, so the calling test carries on.
void SessionFixture::StartOnPty(const QString& product) {
    session->Probe(pty.SlavePath());
    ASSERT_TRUE(session->SerialAvailable());
    session->ChooseStartupProduct();
    session->SelectProductByName(product);
    session->OpenStoredConnection();
    ASSERT_EQ(session->Settings().connection, Serial);
    ASSERT_TRUE(session->SerialPort().IsOpen());
}

// A log that does not begin with the greeting comes back whole.
QString SessionFixture::LogAfterGreeting() const {
    const QString greeting = QStringLiteral("Be sure to setup your connection \r\n");
    const QString log = session->LogText();
    return log.startsWith(greeting) ? log.mid(greeting.size()) : log;
}
