#include "session/CommandLine.h"
#include "support/SessionFixture.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSerialPort>

namespace {
// Writes the file and opens the store afresh, as a new run would.
void WriteSettings(std::unique_ptr<SettingsStore>& store, const QByteArray& contents) {
    // The path is copied first because the store is gone after the reset. The old store has to
    // close before the file is rewritten, since closing writes out pending values and could put
    // them over these contents.
    const QString path = store->FilePath();
    store.reset();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contents);
    f.close();
    store = std::make_unique<SettingsStore>(path);
}
} // namespace

using Startup = SessionFixture;

// LoadSettings returns false because no key exists yet, so the constructed values stay until the
// product is chosen. Choosing it then replaces some of them: the product's UDP port goes from 2639
// to 2638.
TEST_F(Startup, FirstRunTakesDefaults) {
    EXPECT_FALSE(session->LoadSettings(*store));
    session->ChooseStartupProduct();
    const TerminalSettings& s = session->Settings();
    EXPECT_EQ(session->SelectedProduct()->displayName, "A/V Spindle"); // first in name order
    EXPECT_EQ(s.product, 0);
    EXPECT_EQ(s.connection, Serial);
    EXPECT_EQ(s.productIpAddress, "192.168.0.254");
    EXPECT_EQ(s.localUdpPort, 0);      // the fixture's; a real first run keeps 2639
    EXPECT_EQ(s.productUdpPort, 2638); // the product's Ethernet entry
    EXPECT_EQ(s.baudRate, "9600");
    EXPECT_EQ(s.protocol, "Pioneer");
    EXPECT_EQ(s.checkUpdateOnLaunch, 1);
}

// A missing key means the same whether the file is absent or holds other keys only: a first run and
// a run on a file holding only "Product" save the same value under every kept key.
TEST_F(Startup, NoFileAndAFileHoldingOnlyProductSaveTheSameDefaults) {
    const auto savedAfterStart = [&](const QByteArray& contents) {
        const QString path = FreshSettingsPath();
        if (!contents.isEmpty()) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        SettingsStore settings(path);
        std::unique_ptr<TerminalSession> run = MakeSession();
        // As a real run starts (no channel is opened here), with the port its probe found.
        run->Settings().localUdpPort = TerminalSettings().localUdpPort;
        run->Settings().comPort = pty.SlavePath();
        EXPECT_EQ(run->LoadSettings(settings), !contents.isEmpty());
        run->ChooseStartupProduct();
        EXPECT_TRUE(run->SaveSettings(settings));
        return std::make_unique<SettingsStore>(path);
    };
    const std::unique_ptr<SettingsStore> fresh = savedAfterStart({});
    const std::unique_ptr<SettingsStore> partial = savedAfterStart("[VeskTerm]\nProduct=3\n");
    for (const TerminalSettings::Kept& kept : TerminalSettings::KeptValues()) {
        SCOPED_TRACE(kept.key);
        EXPECT_EQ(fresh->ReadRaw(kept.key).value_or(QVariant()).toString().toStdString(),
                  partial->ReadRaw(kept.key).value_or(QVariant()).toString().toStdString());
        EXPECT_TRUE(fresh->HasValue(kept.key) || kept.writtenWhen);
    }
    EXPECT_EQ(fresh->ReadDword("LocalUDPPort").value, 2639u);
    EXPECT_EQ(fresh->ReadString("ComPort"), pty.SlavePath());
}

TEST_F(Startup, StoredProductAndProtocolAreRestored) {
    // "Sonnet" is 26th in name order; its Ethernet list holds Pioneer(VeskNet).
    const int sonnet = int(session->SortedProductNames().indexOf("Sonnet"));
    WriteSettings(store, QStringLiteral("[VeskTerm]\nProduct=%1\nConnection=1\nProtocol=Pioneer(VeskNet)\n"
                                        "ProductUDPPort=2639\nBaudRate=19200\n")
                             .arg(sonnet)
                             .toUtf8());
    ASSERT_TRUE(session->LoadSettings(*store));
    session->ChooseStartupProduct();
    EXPECT_EQ(session->SelectedProduct()->displayName, "Sonnet");
    EXPECT_EQ(session->Settings().connection, Ethernet);
    EXPECT_EQ(session->CurrentProtocol()->DisplayName(), "Pioneer(VeskNet)");
    EXPECT_EQ(session->Settings().baudRate, "19200");
}

// A protocol that cannot be matched drops the whole stored choice, not just the protocol: Sonnet
// is given up too and the session starts on index 0 with serial.
TEST_F(Startup, UnknownStoredProtocolFallsBackToFirstProductOnSerial) {
    const int sonnet = int(session->SortedProductNames().indexOf("Sonnet"));
    WriteSettings(
        store, QStringLiteral("[VeskTerm]\nProduct=%1\nConnection=0\nProtocol=MIDI\n").arg(sonnet).toUtf8());
    session->LoadSettings(*store);
    session->ChooseStartupProduct();
    EXPECT_EQ(session->SelectedProduct()->displayName, "A/V Spindle");
    EXPECT_EQ(session->Settings().product, 0);
    EXPECT_EQ(session->Settings().connection, Serial);
}

// -Product of the product already chosen is no change: the stored rate and product port stay. A real
// change gives the new product's own rate and port, and the log names each one that changed.
TEST_F(Startup, ChoosingTheChosenProductChangesNothingAndARealChangeSaysWhatItReset) {
    const int lantern = int(session->SortedProductNames().indexOf("Lantern"));
    WriteSettings(store, QStringLiteral("[VeskTerm]\nProduct=%1\nConnection=0\nProtocol=Pioneer\n"
                                        "ProductUDPPort=5000\nBaudRate=19200\n")
                             .arg(lantern)
                             .toUtf8());
    ASSERT_TRUE(session->LoadSettings(*store));
    session->ChooseStartupProduct();
    struct Case {
        const char* product;
        const char* rate;
        int port;
        QString log;
    };
    const Case cases[] = {
        {"Lantern", "19200", 5000, ""},
        {"Cinder", "9600", 2638,
         "Rate set to 9600 (the default of Cinder's serial protocol)\r\n"
         "Product UDP port set to 2638 (the default of Cinder's Ethernet protocol)\r\n"},
        {"Cinder", "9600", 2638, ""},
        {"Sonnet", "9600", 2638, ""}, // the same defaults
        {"Lantern", "9600", 2639,
         "Product UDP port set to 2639 (the default of Lantern's Ethernet protocol)\r\n"},
        {"Glimmer", "9600", 2639, ""}, // no Ethernet: the port stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        session->ClearLog();
        ProcessCommandLine({"-Product", c.product}, *session);
        EXPECT_EQ(session->SelectedProduct()->displayName, c.product);
        EXPECT_EQ(session->Settings().baudRate, c.rate);
        EXPECT_EQ(session->Settings().productUdpPort, c.port);
        EXPECT_EQ(session->LogText(), c.log);
    }
}

TEST_F(Startup, SaveWritesEveryKeptValue) {
    session->ChooseStartupProduct();
    session->Settings().customString = "\"1SE\" h0D";
    session->SaveSettings(*store);
    SettingsStore reread(store->FilePath());
    for (const TerminalSettings::Kept& kept : TerminalSettings::KeptValues())
        EXPECT_TRUE(reread.HasValue(kept.key) || kept.writtenWhen) << kept.key;
    EXPECT_EQ(reread.ReadString("CustomString"), QString("\"1SE\" h0D"));
}

TEST_F(Startup, CommandLineByTable) {
    StartOnPty("Gigue");
    struct Case {
        QStringList tokens;
        QByteArray wire;
        QString logTail;
        QString product;
        bool exits;
    };
    const Case cases[] = {
        // A switch without its argument or naming no product is an error of the line, said in the log,
        // and nothing on the line is sent, not even through the port that works.
        {{"-Product"},
         "",
         "Command Line Error: command line: argument 1: -Product needs a product name\r\n",
         "Gigue",
         false},
        {{"-SendPCTime", "-Serial"},
         "",
         "Command Line Error: command line: argument 2: -Serial needs a port name\r\n",
         "Gigue",
         false},
        {{"-foo", "-SendPCDate"},
         "07.03.2011DA\r",
         "Command Line Error\r\nSent (%1):  07.03.2011DA<0D>\r\n",
         "Gigue",
         false},
        {{"-SendPCTime"}, "14:05:09TI\r", "Sent (%1):  14:05:09TI<0D>\r\n", "Gigue", false},
        {{"-Product", "Cinder", "-Exit"}, "", "", "Cinder", true},
        {{"-Product", "Nothing", "-SendPCDate"},
         "",
         "Command Line Error: command line: argument 2: -Product Nothing: no product is called \"Nothing\" "
         "(VeskTerm --list-products lists them)\r\n",
         "Cinder",
         false},
        // The named port is the only one used: it does not open, so nothing goes out, not even through
        // the stored port that still works.
        {{"-Serial", "/dev/veskterm-no-such-port", "-SendPCTime"},
         "",
         "-Serial /dev/veskterm-no-such-port: the port could not be opened (No such file or directory); "
         "nothing is sent through another connection.\r\nMessage not sent! Unable to open selected port!\r\n"
         "/dev/veskterm-no-such-port is not there: the device is gone (unplugged or switched off). Plug it "
         "in "
         "again, or choose another port.\r\n",
         "Cinder",
         false},
        {{"-Exit", "-Product", "Gigue"}, "", "", "Gigue", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tokens.join(' ').toStdString());
        session->ClearLog();
        EXPECT_EQ(ProcessCommandLine(c.tokens, *session), c.exits);
        EXPECT_EQ(c.wire.isEmpty() ? pty.Silence() : pty.Read(int(c.wire.size())), c.wire);
        EXPECT_EQ(session->LogText(), c.logTail.arg(pty.SlavePath()));
        EXPECT_EQ(session->SelectedProduct()->displayName, c.product);
    }
    EXPECT_EQ(pty.Silence(), QByteArray()) << "a stray byte after the last row";
}

// The PC's time and date go out as the session's clock reads them in its own zone: late on 4 July in
// New York is already 5 July in UTC.
TEST_F(Startup, PcTimeAndDateAreTheClocksWallTime) {
    session = MakeSession(
        std::make_shared<FixedClock>(QTimeZone("America/New_York"), QDate(2026, 7, 4), QTime(21, 30, 5)));
    StartOnPty("Gigue");
    ProcessCommandLine({"-SendPCTime"}, *session);
    EXPECT_EQ(pty.Read(11), "21:30:05TI\r");
    ProcessCommandLine({"-SendPCDate"}, *session);
    EXPECT_EQ(pty.Read(13), "07.04.2026DA\r");
}

TEST_F(Startup, SerialSwitchAdoptsANamedPortEvenWithoutProbe) {
    session->ChooseStartupProduct();
    session->OpenStoredConnection();
    // Nothing has been probed, so serial counts as unavailable. The -Serial switch therefore has
    // to open the named port itself before -SendPCTime can use it.
    EXPECT_FALSE(session->SerialAvailable());
    ProcessCommandLine({"-Product", "Cinder", "-Serial", pty.SlavePath(), "-SendPCTime"}, *session);
    EXPECT_EQ(session->Settings().comPort, pty.SlavePath());
    EXPECT_EQ(session->Settings().connection, Serial);
    // Eleven bytes: eight for the time, two for TI and one for the carriage return.
    EXPECT_EQ(pty.Read(11), "14:05:09TI\r");
}

TEST_F(Startup, EthernetSwitchSetsTheAddress) {
    session->ChooseStartupProduct();
    ProcessCommandLine({"-Ethernet", "10.0.0.7"}, *session);
    EXPECT_EQ(session->Settings().productIpAddress, "10.0.0.7");
}

TEST_F(Startup, ConnectionChoiceFollowsOffersAndAvailability) {
    struct Case {
        bool serial;
        bool ethernet;
        const char* product;
        ConnectionKind requested;
        ConnectionKind chosen;
    };
    const Case cases[] = {
        {true, true, "Glimmer", Ethernet, Serial}, // Ethernet not offered
        {true, true, "Overseer", Usb, Usb},
        {false, false, "Overseer", Serial, Usb}, // nothing else usable
        {false, true, "Overseer", Serial, Ethernet},
        {true, false, "Sonnet", Ethernet, Serial},
        {true, true, "Sonnet", Usb, Serial},  // USB not offered: serial before Ethernet
        {false, true, "Octavo", Usb, Serial}, // nothing usable at all
        {false, false, "Custom", Ethernet, Usb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.product << " serial=" << c.serial << " ethernet=" << c.ethernet
                                          << " requested=" << c.requested);
        auto s = MakeSession();
        // Availability is what the probe finds: the pty for serial, a local port that binds for Ethernet.
        s->Settings().localUdpPort = c.ethernet ? 0 : 70000;
        s->Probe(c.serial ? pty.SlavePath() : QString());
        ASSERT_EQ(s->SerialAvailable(), c.serial);
        ASSERT_EQ(s->EthernetAvailable(), c.ethernet);
        s->SelectProductByName(c.product);
        s->SwitchConnection(c.requested);
        EXPECT_EQ(s->Settings().connection, c.chosen);
        EXPECT_EQ(s->Picks().connection, c.chosen);
        for (ConnectionKind kind : {Serial, Ethernet, Usb})
            EXPECT_EQ(s->IsKindEnabled(kind), s->SelectedProduct()->Offers(kind) &&
                                                  (kind == Usb || (kind == Serial ? c.serial : c.ethernet)));
    }
}

// The probe makes a port the current name only when it exists and opens: a missing or busy one is
// never shown or saved as if it could be used.
TEST_F(Startup, ProbeKeepsOnlyAPortThatOpens) {
    // The holder keeps this second pty open for the whole test, which makes it a port that exists
    // but cannot be opened. It must outlive the loop.
    PtyPair busy;
    ASSERT_TRUE(busy.IsValid());
    QSerialPort holder(busy.SlavePath());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << "a second open of a pty is refused";
    const QString missing = QStringLiteral("/dev/veskterm-no-such-port");
    const QString free = pty.SlavePath();
    struct Case {
        const char* name;
        QString stored;
        QStringList system;
        QString current; ///< the port name after the probe
    };
    // The stored port is tried first, then the system's list in order. In the fourth row the
    // missing port fails, the busy one fails, and the free one at the end is taken.
    const Case cases[] = {
        {"first run, nothing opens", {}, {missing, busy.SlavePath()}, {}},
        {"first run, no ports at all", {}, {}, {}},
        {"stored port busy, nothing else", busy.SlavePath(), {missing}, {}},
        {"stored port missing, a free one later", missing, {busy.SlavePath(), missing, free}, free},
        {"stored port free", free, {busy.SlavePath()}, free},
    };
    // The environment belongs to the whole process, so the old list is put back at the end for the
    // tests that follow.
    const QByteArray saved = qgetenv("VESKTERM_SERIAL_PORTS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("VESKTERM_SERIAL_PORTS", c.system.join(':').toLocal8Bit());
        auto s = MakeSession();
        s->Probe(c.stored);
        EXPECT_EQ(s->Settings().comPort, c.current);
        EXPECT_EQ(s->SerialAvailable(), !c.current.isEmpty());
        EXPECT_FALSE(s->StatusLines().value(1).contains(busy.SlavePath()));
        // Saving to a new file makes sure that the name read back was written by this session and
        // not left by an earlier row.
        SettingsStore written(FreshSettingsPath());
        s->SaveSettings(written);
        // With no port found, an empty text is still written. A missing value would not compare
        // equal to an empty string.
        EXPECT_EQ(written.ReadString("ComPort"), c.current);
    }
    qputenv("VESKTERM_SERIAL_PORTS", saved);
}
