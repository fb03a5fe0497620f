/*
 * Checks the simulated product at three levels: text commands and binary packets given straight to
 * SimProduct, the splitting and answering that SimServer adds around them, and the option parsing
 * that comes before both. A SimProduct keeps its state between requests, so each script is an
 * ordered conversation in which a query reads back what earlier steps set. The server tests go
 * through TakeRequests for a byte stream and AnswerDatagram for a datagram, with the traffic log
 * captured in a string.
 */
#include "SimProduct.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "catalogue/ProductInfo.h"
#include "wire/ArgumentHelpers.h"
#include "wire/VeskNetFrame.h"

#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Builds a new catalogue on each call and moves the match out of it, so the caller owns the entry
// after the rest is destroyed. The name must equal displayName exactly, including case.
std::unique_ptr<ProductInfo> Product(const char* name) {
    for (auto& product : BuildCatalogue())
        if (product->displayName == QLatin1String(name))
            return std::move(product);
    ADD_FAILURE() << name;
    // ADD_FAILURE records the miss without leaving the function, so a value must still be
    // returned.
    return nullptr;
}

struct Exchange {
    const char* request; ///< without CR
    const char* reply;   ///< with CR
};

// Runs the steps in order on one sim. EXPECT_EQ carries on after a mismatch, so one wrong reply
// can make later steps fail too; look at the first reported request.
void Play(SimProduct& sim, std::initializer_list<Exchange> script) {
    for (const Exchange& step : script)
        EXPECT_EQ(sim.HandleText(step.request), QByteArray(step.reply)) << "request " << step.request;
}

} // namespace

TEST(SimProduct, AnswersAsTheProductsDoAndRemembersWhatWasSet) {
    // The catalogue entry is destroyed at the end of this declaration, so the sim cannot go back
    // to it while the script runs.
    SimProduct sim(*Product("Sarabande"));
    Play(sim, {
                  {"?P", "STOPPED\r"},
                  {"18SE", "R\r"},
                  {"?C", "18\r"},
                  {"PL", "R\r"},
                  {"?P", "PLAYING\r"},
                  {"\"intro.mpg\"LP", "R\r"},
                  {"?C", "intro.mpg\r"},
                  {"?P", "LOOPING\r"},
                  {"PA", "R\r"},
                  {"?P", "PAUSED\r"},
                  {"99SE", "E12\r"},          // not on the card
                  {"\"missing\"PL", "E12\r"}, // nor this
                  {"?P", "PAUSED\r"},         // a failed search changes nothing
                  {"QQ", "E04\r"},            // unknown mnemonic
                  {"X", "E04\r"},             // too short to hold one
                  {"?V", "VeskSim Sarabande 1.00\r"},
                  {"75%AD", "R\r"},
                  {"?X", "E04\r"},
                  {"1080iVO", "R\r"}, // a setting is stored ...
                  {"VO", "1080i\r"},  // ... and a get answers it
                  {"3@RJ", "R\r"},    // unit address prefix
                  {"?P", "STOPPED\r"},
              });
    // Set by 75%AD in the script; neither the refused ?X nor the later RJ, which stops playback,
    // disturbs it.
    EXPECT_EQ(sim.Volume(), 75);
}

TEST(SimProduct, TheUtilityBoxTakesWordsAndAValueLineAfterABareSet) {
    // SETTIME without an argument makes the next line its value. That line uses up the pending
    // set, which is why the same text at the end of the script gets E04.
    SimProduct sim(*Product("Portico"));
    Play(sim, {
                  {"SETTIME", "R\r"},
                  {"14:05:09", "R\r"}, // the value, not a command
                  {"?TIME", "14:05:09\r"},
                  {"adminSETUSER", "R\r"},
                  {"?USERPASS", "admin\r"},
                  {"?ERRORS", "R\r"},
                  {"14:05:09", "E04\r"}, // no set pending any more
              });
}

TEST(SimProduct, ChannelProductsTakeTheSelectorAfterTheArgument) {
    // In 181SE the last digit is the channel, so file 18 is selected and ?C answers 18.
    SimProduct quartet(*Product("Quartet"));
    Play(quartet, {{"\"vid00001.mpg\"1EG", "E12\r"},
                   {"181SE", "R\r"},
                   {"?C", "18\r"},
                   {"*PL", "R\r"},
                   {"?P*", "E04\r"}});
    SimProduct lantern(*Product("Lantern"));
    Play(lantern, {{"\"intro\"1PL", "R\r"}, {"?C", "intro\r"}, {"NTSC", "R\r"}, {"NTSX", "E04\r"}});
    SimProduct sarabande(*Product("Sarabande")); // a single channel: the last digit is the file's
    Play(sarabande, {{"181SE", "E12\r"}, {"18SE", "R\r"}});
}

TEST(SimProduct, WithoutTheCardMediaCommandsAnswerE11) {
    SimProduct sim(*Product("Sarabande"));
    // The missing card is reported ahead of the file lookup: 18SE gives E11 here although file 18
    // is found when the card is in. A bare PL names no file and is still accepted.
    sim.SetMediaPresent(false);
    Play(sim, {{"18SE", "E11\r"},
               {"\"a\"PL", "E11\r"},
               {"?D", "E11\r"},
               {"PL", "R\r"},
               {"?V", "VeskSim Sarabande 1.00\r"}});
}

TEST(SimProduct, PacketsAnswerByTheirResponseFormat) {
    SimProduct sim(*Product("Marshal"));
    // The second argument is the response format: 0 asks for silence, 1 for a single byte, 2 for
    // the whole packet and then that byte. AA accepts and 55 refuses. Payload lengths are given
    // explicitly because a payload may hold a zero byte, as the variable packet below does.
    const QByteArray outputOn = BuildFramedPacket(QByteArray("\x02\x02", 2), 1);
    EXPECT_EQ(sim.HandlePacket(outputOn), QByteArray("\xAA"));
    EXPECT_TRUE(sim.Output(2));
    EXPECT_EQ(sim.HandlePacket(BuildFramedPacket(QByteArray("\x03\x02", 2), 0)), QByteArray()); // no response
    // A silent packet must still take effect, so the state is checked instead of a reply.
    EXPECT_FALSE(sim.Output(2));
    const QByteArray flag = BuildFramedPacket(QByteArray("\x02\x5F", 2), 2);
    EXPECT_EQ(sim.HandlePacket(flag), flag + '\xAA'); // full message, then ack
    EXPECT_TRUE(sim.Flag(31));
    EXPECT_EQ(sim.HandlePacket(BuildFramedPacket(QByteArray("\x28\x00\xFF", 3), 1)), QByteArray("\xAA"));
    // The value byte FF must read back as 255, not as -1; the sequence number below follows the
    // same rule.
    EXPECT_EQ(sim.Variable(0), 255);
    EXPECT_EQ(sim.HandlePacket(BuildFramedPacket(QByteArray("\x18\xFF", 2), 1)), QByteArray("\xAA"));
    EXPECT_EQ(sim.LastSequence(), 255);
    EXPECT_EQ(sim.HandlePacket(BuildFramedPacket(QByteArray("\x77", 1), 1)), QByteArray("\x55")); // unknown
    QByteArray corrupt = outputOn;
    corrupt[corrupt.size() - 1] = '\x00';
    EXPECT_EQ(sim.HandlePacket(corrupt), QByteArray("\x55"));
    // A query is answered with a packet of its own even under format 0, which silenced the output
    // command above.
    EXPECT_EQ(sim.HandlePacket(BuildFramedPacket("B", 0)), BuildFramedPacket("VeskSim Marshal 1.00", 0));
}

TEST(SimServer, SplitsAStreamIntoLinesAndPackets) {
    const QByteArray packet = BuildFramedPacket(QByteArray("\x02\x0D", 2), 1); // holds a CR byte
    QByteArray buffer = "PL\r18SE\r" + packet + "\n?P\rRJ";
    const QList<SimRequest> requests = TakeRequests(buffer);
    // Has to be an ASSERT, since the lines below index the list.
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0], (SimRequest{"PL", false}));
    EXPECT_EQ(requests[1], (SimRequest{"18SE", false}));
    EXPECT_EQ(requests[2], (SimRequest{packet, true}));
    EXPECT_EQ(requests[3], (SimRequest{"?P", false}));
    EXPECT_EQ(buffer, "RJ"); // waits for its CR
    // An incomplete packet yields no request and must stay in the buffer untouched, so that the
    // bytes still to arrive can complete it.
    QByteArray half = packet.left(3);
    EXPECT_TRUE(TakeRequests(half).isEmpty());
    EXPECT_EQ(half.size(), 3);
}

TEST(SimServer, AnswersDatagramsPlainOrFramedAsTheyCame) {
    SimProduct sim(*Product("Sonnet"));
    QString text;
    QTextStream out(&text);
    SimServer server(sim, out, true);
    EXPECT_EQ(server.AnswerDatagram("PL\r", "peer"), "R\r");
    // The end of a datagram ends its command, so the CR is optional here, unlike in a stream.
    EXPECT_EQ(server.AnswerDatagram("PL", "peer"), "R\r");
    EXPECT_EQ(server.AnswerDatagram(VeskNet::Encode("?P\r"), "peer"), VeskNet::Encode("PLAYING\r"));
    // The product's usual answer, "R" and CR, is a seven-byte frame.
    EXPECT_EQ(server.AnswerDatagram(VeskNet::Encode("RJ\r"), "peer").toHex(' '), "f1 01 04 52 0d 64 f2");
    // In the frame above, 64 is the hex sum of 01, 04, 52 and 0d. The same sum here would be AE,
    // but the frame carries 00, so it gets no answer at all.
    EXPECT_EQ(server.AnswerDatagram(QByteArray("\xF1\x01\x04PL\r\x00\xF2", 8), "peer"),
              QByteArray()); // bad checksum
    // The log spells a CR as <0D> and shows framed traffic decoded, marked with the word VeskNet.
    EXPECT_TRUE(text.contains("peer <- PL<0D>")) << text.toStdString();
    EXPECT_TRUE(text.contains("peer VeskNet -> PLAYING<0D>")) << text.toStdString();
}

TEST(SimServer, AReplyDatagramIsNoLargerThanItsRequest) {
    SimProduct sim(*Product("Sonnet"));
    struct Case {
        QByteArray datagram;
        QByteArray oneReply; ///< what each command in it is answered
        // Checked only when nothing is dropped: 1,000 PL commands make 2,000 bytes of replies,
        // which fit in the 3,000 received.
        int commands;
        bool dropsSome;
    };
    const Case cases[] = {
        {QByteArray("?V\r").repeated(1000), "VeskSim Sonnet 1.00\r", 1000,
         true},                                                  // 3,000 bytes in, ~20,000 asked
        {QByteArray("PL\r").repeated(1000), "R\r", 1000, false}, // as large as the request: all go
        {QByteArray("?V"), "VeskSim Sonnet 1.00\r", 1, false},   // one command: its one answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.datagram.left(12).toStdString());
        QString text;
        QTextStream out(&text);
        SimServer server(sim, out, true);
        const QByteArray reply = server.AnswerDatagram(c.datagram, "peer");
        // An empty reply would satisfy the next two checks.
        ASSERT_FALSE(reply.isEmpty());
        // A single reply may exceed the limit, otherwise a two-byte ?V could never get its 20-byte
        // answer.
        EXPECT_TRUE(reply.size() <= c.datagram.size() || reply == c.oneReply) << reply.size();
        // Whole replies, in order, as many as fit.
        EXPECT_EQ(reply, c.oneReply.repeated(reply.size() / c.oneReply.size()));
        // For the ?V flood, 3,000 bytes hold exactly 150 replies of 20 bytes, and the other 850
        // are dropped.
        if (c.dropsSome)
            EXPECT_GT(reply.size() + c.oneReply.size(), c.datagram.size()); // no room for one more
        else
            EXPECT_EQ(reply.size(), c.commands * c.oneReply.size());
        EXPECT_EQ(text.contains(QStringLiteral("peer -> (dropped ")), c.dropsSome)
            << text.right(300).toStdString();
    }
    // Nothing is said about the drop without --log.
    QString quiet;
    QTextStream out(&quiet);
    SimServer server(sim, out, false);
    // The limit holds with logging off as well; only the note about it disappears.
    EXPECT_LE(server.AnswerDatagram(cases[0].datagram, "peer").size(), cases[0].datagram.size());
    EXPECT_TRUE(quiet.isEmpty());
}

TEST(SimOptions, RefusesWhatWouldSurpriseTheUser) {
    struct Case {
        QStringList arguments;
        const char* errorPart; ///< empty: accepted
    };
    // --allow-remote lifts the loopback rule but not the need for an address this machine owns.
    // The address used comes from a range reserved for documentation, so a test machine should not
    // have it.
    const Case cases[] = {
        {{"--product", "Sarabande"}, ""},
        {{"--product", "Lantern HD", "--bind", "127.0.0.1"}, ""},
        {{"--product", "Nonesuch"}, "no product named \"Nonesuch\". Products: A/V Spindle, A/V Spindle HD,"},
        {{}, "--product is required."},
        {{"--product", "Sarabande", "--bind", "192.0.2.7"}, "is not a loopback address; add --allow-remote"},
        {{"--product", "Sarabande", "--bind", "192.0.2.7", "--allow-remote"},
         "is not an address of this machine"},
        {{"--product", "Sarabande", "--bind", "host.example"}, "is not an IP address"},
        {{"--product", "Sarabande", "--udp-port", "70000"}, "is not a port number"},
    };
    for (const Case& c : cases) {
        SimOptions options;
        QString error, help;
        bool helpShown = false;
        const bool ok = ParseSimOptions(c.arguments, options, error, helpShown, help);
        // A refusal must both return false and explain itself with the expected text.
        if (*c.errorPart == '\0')
            EXPECT_TRUE(ok) << c.arguments.join(' ').toStdString() << ": " << error.toStdString();
        else
            EXPECT_TRUE(!ok && error.contains(QLatin1String(c.errorPart)))
                << c.arguments.join(' ').toStdString() << ": " << error.toStdString();
    }
}

TEST(SimOptions, ListensOnTheProductsCataloguePorts) {
    // List comparison is ordered, so the ports must come out in this sequence. A product may have
    // both ports, one of them, or none.
    EXPECT_EQ(CatalogueUdpPorts(*Product("Sonnet")), (QList<quint16>{2638, 2639}));
    EXPECT_EQ(CatalogueUdpPorts(*Product("Pavane")), (QList<quint16>{2639}));
    EXPECT_EQ(CatalogueUdpPorts(*Product("Cantata")), (QList<quint16>{2638}));
    EXPECT_TRUE(CatalogueUdpPorts(*Product("MP3")).isEmpty());
}
