/*
 * Runs a session over real UDP sockets on the loopback address and checks both the bytes on the
 * wire and the exact log text. The fixture's peer socket plays the product: StartOnEthernet binds
 * it, points the session at it and clears the log, after which a test sends through the session
 * and reads with PeerReceive, or answers with PeerSend. Datagrams are handled in the event loop,
 * so a test has to wait before it looks at the log. PeerSendMarkerAndWait does that with a known
 * last line, which also proves that a dropped frame was really passed over and not just late.
 */
#include "channels/VeskSocket.h"
#include "support/ProgramRun.h"
#include "support/SessionFixture.h"
#include "wire/VeskNetFrame.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

/// The session on Ethernet, talking to a peer socket on 127.0.0.1 that plays the product.
class EthernetSession : public SessionFixture {
protected:
    // The order matters: the local port is set before Probe, which tries it, and the product is
    // chosen before the protocol, which is kept per product. It returns void because the ASSERT
    // macros can only be used in such functions.
    void StartOnEthernet(const QString& product, const QString& protocol) {
        ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
        // The system's choice: a port probed free may be taken by another program meanwhile.
        session->Settings().localUdpPort = 0;
        session->Probe(pty.SlavePath());
        ASSERT_TRUE(session->EthernetAvailable());
        session->ChooseStartupProduct();
        session->SelectProductByName(product);
        session->SwitchConnection(Ethernet);
        ASSERT_EQ(session->Settings().connection, Ethernet);
        ASSERT_TRUE(session->UdpChannel().IsOpen());
        ASSERT_TRUE(session->SelectProtocolByName(protocol));
        session->Settings().productIpAddress = QStringLiteral("127.0.0.1");
        session->Settings().productUdpPort = peer.localPort();
        // Tests compare the whole log, so lines from the start-up must not remain.
        session->ClearLog();
    }

    // Returns one datagram, or an empty array when none comes in time. Further datagrams stay
    // queued for the next call.
    QByteArray PeerReceive(int timeoutMs = 2000) {
        if (!QTest::qWaitFor([this] { return peer.hasPendingDatagrams(); }, timeoutMs))
            return {};
        return peer.receiveDatagram().data();
    }
    void PeerSend(const QByteArray& bytes) {
        // The port is asked of the open channel, because the setting is 0 and the system chose the
        // real one.
        ASSERT_EQ(peer.writeDatagram(bytes, QHostAddress::LocalHost, session->UdpChannel().LocalPort()),
                  bytes.size());
    }
    /// Sends a last plain datagram and waits for its line, so everything sent before it was handled.
    /// shownAs: how the log mode renders it.
    void PeerSendMarkerAndWait(const QString& shownAs = QStringLiteral("END<0D>\r\n")) {
        PeerSend("END\r");
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().endsWith(shownAs); }, 2000));
    }

    QUdpSocket peer;
};

} // namespace

TEST_F(EthernetSession, SendsPlainOrFramedByProtocolWithPrefixAndCarriageReturn) {
    struct Case {
        const char* product;
        const char* protocol;
        bool prefix;
        QByteArray wire;
        QString logged;
    };
    // In a frame the byte before the closing F2 is the low byte of a sum: for ?V and a carriage
    // return, 01 + 04 + 3F + 56 + 0D = A7.
    const Case cases[] = {
        {"Octavo-Net", "Pioneer", false, "?V\r", "Sent (127.0.0.1):  ?V<0D>\r\n"},
        {"Octavo-Net", "Pioneer", true, "5@?V\r", "Sent (127.0.0.1):  5@?V<0D>\r\n"},
        {"Sonnet", "Pioneer", false, "?V\r", "Sent (127.0.0.1):  ?V<0D>\r\n"},
        // The log shows the message; only the wire carries the frame.
        {"Sonnet", "Pioneer(VeskNet)", false, Hex("F101043F560DA7F2"), "Sent (127.0.0.1):  ?V<0D>\r\n"},
        {"Lantern", "Pioneer(VeskNet)", true, VeskNet::Encode("5@?V\r"), "Sent (127.0.0.1):  5@?V<0D>\r\n"},
    };
    for (const Case& c : cases) {
        StartOnEthernet(c.product, c.protocol);
        // The session lives through all rows, so each row sets the prefix again, also when it is
        // off.
        session->Settings().sendUnitAddress = c.prefix;
        session->Settings().unitAddress = 5;
        session->SendCommand("?V", true);
        EXPECT_EQ(PeerReceive().toHex(' '), c.wire.toHex(' ')) << c.product << " " << c.protocol;
        EXPECT_EQ(session->LogText(), c.logged) << c.product << " " << c.protocol;
        // A bound socket cannot be bound again, and the next row's StartOnEthernet binds this one.
        peer.close();
    }
}

TEST_F(EthernetSession, NulMarkerIsOneZeroByteInBothForms) {
    StartOnEthernet("Sonnet", "Pioneer");
    session->SendCommand("A\\zeroB", false);
    // The length is given because a plain literal would end at the zero byte.
    EXPECT_EQ(PeerReceive(), QByteArray("A\0B", 3));
    ASSERT_TRUE(session->SelectProtocolByName("Pioneer(VeskNet)"));
    session->SendCommand("A\\zeroB", true);
    // The zero byte adds nothing to the sum: 01 + 04 + 41 + 00 + 42 + 0D = 95.
    EXPECT_EQ(PeerReceive().toHex(' '), Hex("F101044100420D95F2").toHex(' '));
    EXPECT_EQ(session->LogText(), "Sent (127.0.0.1):  A<00>B\r\nSent (127.0.0.1):  A<00>B<0D>\r\n");
}

// The protocol picked for a product is the session's, kept per product: another product has its own,
// and returning to the first returns to its pick.
TEST_F(EthernetSession, AProductsProtocolPickOutlivesAChangeOfProduct) {
    StartOnEthernet("Sonnet", "Pioneer(VeskNet)");
    session->SelectProductByName("Overseer");
    ASSERT_EQ(session->Settings().connection, Ethernet);
    // The pick made for Sonnet must not carry over to the new product.
    EXPECT_EQ(session->CurrentProtocol()->DisplayName(), "Pioneer");
    session->SelectProductByName("Sonnet");
    ASSERT_EQ(session->Settings().connection, Ethernet);
    EXPECT_EQ(session->CurrentProtocol()->DisplayName(), "Pioneer(VeskNet)");
    EXPECT_EQ(session->Settings().protocol, "Pioneer(VeskNet)");
}

TEST_F(EthernetSession, LogsPlainAndFramedRepliesEachWithItsHeader) {
    StartOnEthernet("Sonnet", "Pioneer(VeskNet)");
    session->SendCommand("?V", true);
    // Takes the command off the peer's queue and makes sure that it went out before any reply is
    // sent.
    ASSERT_FALSE(PeerReceive().isEmpty());
    PeerSend("R\r");
    // The sum 01 + 04 + 4F + 4B + 0D is AC, so this frame is valid; the next one says AD.
    PeerSend(Hex("F101044F4B0DACF2"));
    PeerSend(Hex("F101044F4B0DADF2")); // bad checksum: never shown
    PeerSend(QByteArray("A\0B\r", 4));
    PeerSendMarkerAndWait();
    EXPECT_EQ(session->LogText(), "Sent (127.0.0.1):  ?V<0D>\r\n"
                                  "Received (127.0.0.1): R<0D>\r\n"
                                  "Received (127.0.0.1) *VeskNet*: OK<0D>\r\n"
                                  "Received (127.0.0.1): A<00>B<0D>\r\n"
                                  "Received (127.0.0.1): END<0D>\r\n");
}

// The product's usual acknowledgement (seven bytes), a reply holding 0xFF and one whose sum is
// negative come through the socket into the log as their text, marked as VeskNet; the same frames
// with a wrong checksum never show.
TEST_F(EthernetSession, TheProductsShortAndHighByteRepliesReachTheLog) {
    StartOnEthernet("Sonnet", "Pioneer(VeskNet)");
    session->SendCommand("?V", true);
    ASSERT_FALSE(PeerReceive().isEmpty());
    session->ClearLog();
    struct Case {
        QByteArray frame;
        QString shown; ///< empty: dropped
    };
    // Bytes count as signed in the sum. With FF as -1, the second frame gives 1 + 4 + 65 - 1 + 13
    // = 82, which is 52 in hex. With 80 as -128, the third gives -110, whose low byte is 92. The
    // last three rows repeat the first three with one byte of the checksum changed.
    const Case cases[] = {
        {Hex("F10104520D64F2"), "R<0D>"},
        {Hex("F1010441FF0D52F2"), "A<FF><0D>"},
        {Hex("F10104800DFEFFFF92F2"), "<80><0D>"},
        {Hex("F10104520D65F2"), {}},
        {Hex("F1010441FF0D53F2"), {}},
        {Hex("F10104800DFE00FF92F2"), {}},
    };
    QString expected;
    for (const Case& c : cases) {
        PeerSend(c.frame);
        if (!c.shown.isEmpty())
            expected += "Received (127.0.0.1) *VeskNet*: " + c.shown + "\r\n";
    }
    PeerSendMarkerAndWait();
    EXPECT_EQ(session->LogText().toStdString(),
              (expected + "Received (127.0.0.1): END<0D>\r\n").toStdString());
}

TEST_F(EthernetSession, ARepliedNulMarkerSpellingIsShownAsText) {
    StartOnEthernet("Sonnet", "Pioneer(VeskNet)");
    session->SendCommand("?V", true);
    ASSERT_FALSE(PeerReceive().isEmpty());
    session->ClearLog();
    // Eleven bytes: name, the five characters of the marker's spelling, a real zero byte and a
    // carriage return. Only the real zero may be shown as <00>, since the marker has its meaning
    // in what is sent, not in what is received.
    PeerSend(QByteArray("name\\zero\0\r", 11));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().endsWith("\r\n"); }))
        << "the reply logged: " << session->LogText().toStdString();
    EXPECT_EQ(session->LogText(), "Received (127.0.0.1): name\\zero<00><0D>\r\n");
}

TEST_F(EthernetSession, FramedRepliesAreUnwrappedWhateverTheProtocol) {
    StartOnEthernet("Octavo-Net", "Pioneer");
    session->Settings().showTimeStamp = true;
    session->Settings().logMode = LogHex;
    PeerSend(Hex("F101044F4B0DACF2"));
    // The wait compares the end of the log, so the marker has to be given as hex mode renders it.
    PeerSendMarkerAndWait("<45><4E><44><0D>\r\n");
    EXPECT_EQ(session->LogText(), "[14:05:09] Received (127.0.0.1) *VeskNet*: <4F><4B><0D>\r\n"
                                  "[14:05:09] Received (127.0.0.1): <45><4E><44><0D>\r\n");
}

TEST_F(EthernetSession, WithoutDetailsOnlyTheDataIsLogged) {
    StartOnEthernet("Sonnet", "Pioneer");
    session->Settings().showDetails = false;
    session->Settings().logMode = LogAscii;
    PeerSend("R\r");
    // In this mode the carriage return is logged as it is, followed by the line's own \r\n, hence
    // \r\r\n.
    PeerSendMarkerAndWait("END\r\r\n");
    EXPECT_EQ(session->LogText(), "R\r\r\nEND\r\r\n");
}

TEST_F(EthernetSession, AddressThatIsNotDottedIPv4IsNotSent) {
    StartOnEthernet("Sonnet", "Pioneer");
    session->Settings().productIpAddress = QStringLiteral("localhost");
    session->SendCommand("?V", true);
    // Nothing is expected, so the full time is always spent; a short one keeps the test quick.
    EXPECT_TRUE(PeerReceive(200).isEmpty());
    EXPECT_TRUE(session->LogText().startsWith("Message not sent!")) << session->LogText().toStdString();
    EXPECT_FALSE(session->LogText().contains("Sent ("));
}

TEST_F(EthernetSession, PortsOutsideTheirRangeNeverWrapToAnotherPort) {
    StartOnEthernet("Sonnet", "Pioneer");
    // Cut to 16 bits this is the peer's own port: with a peer on 40000, 105536 would become 40000
    // and the datagram would arrive.
    session->Settings().productUdpPort = 65536 + peer.localPort(); // would wrap onto the peer
    session->SendCommand("?V", true);
    EXPECT_TRUE(PeerReceive(200).isEmpty());
    // The message names the port as it was set, not a wrapped one.
    EXPECT_EQ(session->LogText(), QStringLiteral("Message not sent! Unable to send to 127.0.0.1:%1!\r\n")
                                      .arg(65536 + peer.localPort()));

    session->Settings().localUdpPort = 70000;
    // Choosing Ethernet again opens the port anew with the changed setting. 70000 cut to 16 bits
    // would be 4464, which could well open, so the refusal has to come from a range check.
    session->SwitchConnection(Ethernet);
    EXPECT_EQ(prompter.Texts(), QStringList({"Failed to open UDP Port"}));
    EXPECT_FALSE(session->UdpChannel().IsOpen());
}
