/*
 * Drives a session over a pseudo-terminal pair and checks both ends of its work: the bytes that
 * reach the far side, read with pty.Read, and the text in the log. Sends are compared with the log
 * right after the call, while replies arrive through the event loop, so the tests wait with
 * qWaitFor until they are logged. Settings are changed directly on the session; a new rate is
 * applied through SwitchConnection and a repeat through ApplyRepeat. Expected time stamps are
 * literals, which relies on the fixture's session clock standing still.
 */
#include "channels/SerialChannel.h"
#include "session/Script.h"
#include "session/ScriptRunner.h"
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using SerialSession = SessionFixture;

namespace {
QString Port(const PtyPair& pty) {
    return pty.SlavePath();
}
} // namespace

TEST_F(SerialSession, SendsPrefixAndCarriageReturnAndLogsByMode) {
    StartOnPty();
    session->Settings().sendUnitAddress = true;
    session->Settings().unitAddress = 5;
    session->SendCommand("?V", true);
    EXPECT_EQ(pty.Read(5), QByteArray("5@?V\r"));
    EXPECT_EQ(LogAfterGreeting(), "Sent (" + Port(pty) + "):  5@?V<0D>\r\n");
    // The message is remembered as it was given, without the 5@ prefix or the carriage return.
    EXPECT_EQ(session->LastMessage(), "?V");
}

TEST_F(SerialSession, NulMarkerIsOneZeroByteOnTheWire) {
    StartOnPty();
    struct Case {
        int mode;
        const char* shown;
    };
    // ASCII mode leaves the zero byte out of the log, so AB is shown although three bytes are
    // sent; the other two modes make it visible.
    for (const Case& c : {Case{LogAscii, "AB"}, Case{LogMixed, "A<00>B"}, Case{LogHex, "<41><00><42>"}}) {
        session->ClearLog();
        session->Settings().logMode = c.mode;
        session->SendCommand("A\\zeroB", false);
        EXPECT_EQ(pty.Read(3), QByteArray("A\0B", 3));
        EXPECT_EQ(session->LogText(), "Sent (" + Port(pty) + "):  " + c.shown + "\r\n");
    }
}

TEST_F(SerialSession, SecretGoesOutButIsMaskedShiftedByPrefix) {
    StartOnPty();
    session->Settings().sendUnitAddress = true;
    session->Settings().unitAddress = 12;
    // The range counts from the start of the message without its prefix: 7 characters of
    // "adminPW", then 6 of "secret". The prefix 12@ moves the masked part to offset 10 in the log,
    // and a mask that did not move along would cover "minPWs" and leave part of the secret
    // readable.
    session->SendCommand("adminPWsecretPW", true, SecretRange{7, 6});
    // Three bytes of prefix, 15 of message and the carriage return. The far side gets the secret
    // itself, as the mask is for the log.
    EXPECT_EQ(pty.Read(19), QByteArray("12@adminPWsecretPW\r"));
    EXPECT_EQ(LogAfterGreeting(), "Sent (" + Port(pty) + "):  12@adminPW******PW<0D>\r\n");
}

TEST_F(SerialSession, EmptyMessageDoesNothing) {
    StartOnPty();
    // Gives LastMessage and the log something that an empty send could wrongly replace.
    session->SendCommand("X", false);
    // Takes the X off the line, so the silence checked at the end speaks for the empty send alone.
    pty.Read(1);
    const QString before = session->LogText();
    // The carriage return is asked for, yet it does not go out by itself either.
    session->SendCommand("", true);
    EXPECT_EQ(session->LogText(), before);
    EXPECT_EQ(session->LastMessage(), "X");
    EXPECT_EQ(pty.Silence(), QByteArray());
}

TEST_F(SerialSession, ReplyInTwoEventsIsOneEntry) {
    StartOnPty();
    session->SendCommand("?V", true);
    pty.Read(3);
    pty.Write("AB");
    // The first part must be in the log before the second is written, or both could arrive in one
    // read and the test would not see two events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().endsWith("AB"); }))
        << "the first part logged: " << session->LogText().toStdString();
    pty.Write("C\r\n");
    // Accepts the end of the reply either as raw characters or as <0A>, so a wrong log mode shows
    // up in the comparison below and not as a time-out.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return session->LogText().endsWith("\r\n\r\n") || session->LogText().endsWith("<0A>\r\n");
    })) << "the rest logged: "
        << session->LogText().toStdString();
    EXPECT_EQ(LogAfterGreeting(),
              "Sent (" + Port(pty) + "):  ?V<0D>\r\nReceived (" + Port(pty) + "): ABC<0D><0A>\r\n");
    EXPECT_TRUE(session->NewEntryPending());
}

TEST_F(SerialSession, AReplySpellingTheNulMarkerIsShownAsText) {
    StartOnPty();
    struct Case {
        int mode;
        const char* shown;
    };
    // The reply holds the marker's five characters and then a real zero byte. Mixed shows the
    // first as text and the second as <00>; Hex shows 5C 7A 65 72 6F and then 00; ASCII shows
    // nothing for the real zero byte.
    for (const Case& c : {Case{LogAscii, "OK\\zero\r"}, Case{LogMixed, "OK\\zero<00><0D>"},
                          Case{LogHex, "<4F><4B><5C><7A><65><72><6F><00><0D>"}}) {
        session->ClearLog();
        session->Settings().logMode = c.mode;
        // The length 9 is OK, the five characters, the zero byte and CR; without it the array
        // would end before the zero byte.
        pty.Write(QByteArray("OK\\zero\0\r", 9));
        const QString expected = "Received (" + Port(pty) + "): " + c.shown + "\r\n";
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText() == expected; }))
            << "logged " << session->LogText().toStdString() << "\ninstead of " << expected.toStdString();
    }
    // The send path keeps its marker: the same five characters sent are one zero byte.
    session->Settings().logMode = LogMixed;
    session->SendCommand("A\\zero", false);
    EXPECT_EQ(pty.Read(2), QByteArray("A\0", 2));
}

TEST_F(SerialSession, SendInTheMiddleOfAReplyClosesTheLineFirst) {
    StartOnPty();
    session->Settings().showTimeStamp = true;
    pty.Write("partial");
    // The received line has to be open in the log before the send, or there would be nothing to
    // close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().endsWith("partial"); }))
        << "the partial reply logged: " << session->LogText().toStdString();
    session->SendCommand("X", false);
    // The line end after "partial" comes from the send, as the reply had none; without it the
    // second stamp would stand in the middle of the received line.
    EXPECT_EQ(LogAfterGreeting(), "[14:05:09] Received (" + Port(pty) + "): partial\r\n[14:05:09] Sent (" +
                                      Port(pty) + "):  X\r\n");
}

// Each entry knows which way it went, labels or not: time stamp, label, bytes and line end of a send
// are Sent, those of a reply Received, a notice neither. The text is the same either way.
TEST_F(SerialSession, EntriesKnowTheirDirectionWithOrWithoutLabels) {
    StartOnPty();
    session->Settings().showTimeStamp = true;
    for (const bool details : {true, false}) {
        SCOPED_TRACE(details ? "with details" : "without details");
        session->ClearLog();
        session->Settings().showDetails = details;
        session->SendCommand("?V", true);
        pty.Read(3);
        pty.Write("E04\r");
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().endsWith("E04<0D>\r\n"); }))
            << "the reply logged: " << session->LogText().toStdString();
        session->AppendLog("a notice\r\n", false);
        const QString sent = details ? "Sent (" + Port(pty) + "):  " : QString();
        const QString received = details ? "Received (" + Port(pty) + "): " : QString();
        EXPECT_EQ(session->LogText(),
                  "[14:05:09] " + sent + "?V<0D>\r\n[14:05:09] " + received + "E04<0D>\r\na notice\r\n");
        const CLogText& text = session->LogDoc().Store();
        const LogDirection expected[] = {LogDirection::Sent, LogDirection::Received, LogDirection::Other};
        for (int line = 0; line < 3; ++line) {
            SCOPED_TRACE(line);
            // The whole line with its line end is one stretch of one direction.
            const std::vector<CLogText::DirectionSpan> spans =
                text.Directions(text.LineStart(line), text.LineLength(line) + 2);
            // LineLength leaves out the line end, so the + 2 above takes in CR and LF: 8 + 2 = 10
            // for "a notice". Exactly one span is required before spans[0] is read, and a line end
            // marked with another direction would make a second one.
            ASSERT_EQ(spans.size(), 1u);
            EXPECT_EQ(spans[0].direction, expected[line]);
            EXPECT_EQ(spans[0].length, text.LineLength(line) + 2);
        }
    }
}

// Milliseconds tell apart replies within one second; off, the stamp is as it always was.
TEST_F(SerialSession, TimeStampsShowMillisecondsWhenAsked) {
    StartOnPty();
    session->Settings().showTimeStamp = true;
    for (const bool ms : {false, true}) {
        session->ClearLog();
        session->Settings().showMilliseconds = ms;
        session->SendCommand("?V", true);
        pty.Read(3);
        pty.Write("R\r");
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().endsWith("R<0D>\r\n"); }))
            << "the reply logged: " << session->LogText().toStdString();
        // The milliseconds are padded to three digits, 47 as 047.
        const QString stamp = ms ? "[14:05:09.047] " : "[14:05:09] ";
        EXPECT_EQ(session->LogText(), stamp + "Sent (" + Port(pty) + "):  ?V<0D>\r\n" + stamp + "Received (" +
                                          Port(pty) + "): R<0D>\r\n");
    }
}

TEST_F(SerialSession, LabelsCanBeTurnedOff) {
    StartOnPty();
    session->Settings().showDetails = false;
    session->SendCommand("?V", true);
    pty.Read(3);
    pty.Write("R\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().endsWith("R<0D>\r\n"); }))
        << "the reply logged: " << session->LogText().toStdString();
    // Without labels each entry still ends its own line, so the send and the reply do not run
    // together.
    EXPECT_EQ(LogAfterGreeting(), "?V<0D>\r\nR<0D>\r\n");
}

TEST_F(SerialSession, PortThatCannotOpenIsReported) {
    // StartOnPty is left out here; the startup steps are called one by one with a path that does
    // not exist, which must be in the settings before the connection is opened.
    session->Settings().comPort = "/dev/veskterm-no-such-port";
    session->ChooseStartupProduct();
    session->OpenStoredConnection();
    session->SendCommand("?V", true);
    // Compares the end alone, since the log also holds what was written during startup.
    EXPECT_TRUE(
        session->LogText().endsWith("Message not sent! Unable to open selected port!\r\n"
                                    "/dev/veskterm-no-such-port is not there: the device is gone "
                                    "(unplugged or switched off). Plug it in again, or choose another "
                                    "port.\r\n"))
        << session->LogText().toStdString();
}

TEST_F(SerialSession, RateTextMapsToTheLine) {
    StartOnPty();
    struct Case {
        const char* text;
        int baud;
    };
    // A rate that is not accepted, here 14400 or an empty text, falls back to 9600, while 115200
    // and 1200 are used as they stand.
    for (const Case& c : {Case{"115200", 115200}, Case{"14400", 9600}, Case{"", 9600}, Case{"1200", 1200}}) {
        session->Settings().baudRate = c.text;
        // The new rate text reaches the port through this call, so OutputBaud is read after it.
        session->SwitchConnection(Serial);
        EXPECT_EQ(pty.OutputBaud(), c.baud) << c.text;
    }
}

// The repeat sends the bytes of the message it repeats, byte for byte: a carriage return only where
// the first send had one, the unit-address prefix again.
TEST_F(SerialSession, RepeatSendsTheMessageAsItFirstWent) {
    StartOnPty();
    struct Case {
        const char* what;
        std::function<void()> send;
        QByteArray wire;
    };
    // Each row pairs a way of sending with the exact bytes of one send. The packet contains zero
    // bytes, so a repeat that stopped at the first zero would fail on it.
    const Case cases[] = {
        {"page command with CR", [&] { session->SendCommand("?V", true); }, "?V\r"},
        {"packet without CR", [&] { session->SendCommand(QByteArray::fromHex("F50000014243"), false); },
         QByteArray::fromHex("F50000014243")},
        {"custom string ending in h0D",
         [&] {
             session->Settings().customString = "\"1SE\" h0D";
             session->SendCustomString();
         },
         "1SE\r"},
        {"custom string without CR",
         [&] {
             session->Settings().customString = "\"1SE\"";
             session->SendCustomString();
         },
         "1SE"},
        {"prefix and CR",
         [&] {
             session->Settings().sendUnitAddress = true;
             session->Settings().unitAddress = 5;
             session->SendCommand("?V", true);
         },
         "5@?V\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends the repeat of the row before and then drains the line, so leftover bytes are not
        // taken for this row's first send. Clearing the setting takes effect through ApplyRepeat.
        session->Settings().repeatEnabled = false;
        session->ApplyRepeat();
        pty.Drain(60);
        c.send();
        ASSERT_EQ(pty.Read(int(c.wire.size())).toHex(' '), c.wire.toHex(' '));
        session->Settings().repeatEnabled = true;
        session->Settings().repeatPeriodMs = 20;
        session->ApplyRepeat();
        // Reads three repeats' worth while the timer runs at 20 ms.
        QByteArray repeated = pty.Read(3 * int(c.wire.size()));
        session->Settings().repeatEnabled = false;
        session->ApplyRepeat();
        EXPECT_FALSE(session->RepeatActive());
        // Collects repeats that went out between the read and the stop.
        repeated += pty.Drain(60);
        ASSERT_GE(repeated.size(), 3 * c.wire.size());
        // The number of repeats depends on timing, so the expected bytes are built from what
        // arrived. For "?V\r", 12 bytes make 4 repeats; 13 bytes would also be compared with 4
        // repeats and fail, so a broken last message is noticed.
        EXPECT_EQ(repeated.toHex(' '), c.wire.repeated(repeated.size() / c.wire.size()).toHex(' '));
        // The prefix row turns this on, and a row placed after it would otherwise get the prefix
        // too.
        session->Settings().sendUnitAddress = false;
    }
}

TEST_F(SerialSession, ARepeatPeriodBelowTenMillisecondsNeverStarts) {
    StartOnPty();
    // Leaves a message to repeat; without one, the silence below would prove nothing about the
    // period.
    session->SendCommand("?V", true);
    ASSERT_EQ(pty.Read(3), "?V\r");
    // 9 is the largest period refused, and 10 below is the smallest accepted.
    for (int period : {-5, 0, 1, 9}) {
        session->Settings().repeatEnabled = true;
        session->Settings().repeatPeriodMs = period;
        session->ApplyRepeat();
        EXPECT_FALSE(session->RepeatActive()) << period;
    }
    EXPECT_EQ(pty.Silence(), QByteArray());
    session->Settings().repeatPeriodMs = 10;
    session->ApplyRepeat();
    EXPECT_TRUE(session->RepeatActive());
}

TEST_F(SerialSession, FailedWriteIsReportedAndNextSendReopens) {
    StartOnPty();
    auto other = std::make_unique<PtyPair>();
    session->Settings().comPort = other->SlavePath();
    // Moves the session to a second pair, so its far end can go away while the fixture's own pair
    // stays usable for the last step.
    session->SwitchConnection(Serial);
    other.reset(); // the far end goes away
    session->SendCommand("X", false);
    // The log holds the failure and no "Sent" entry for the X.
    EXPECT_EQ(LogAfterGreeting(), "Message not sent! Unable to write to selected port!\r\n");
    EXPECT_FALSE(session->SerialPort().IsOpen());

    // No SwitchConnection is needed here: the failed write closed the port, and the next send
    // opens the one named in the settings.
    session->Settings().comPort = pty.SlavePath();
    session->SendCommand("Y", false);
    EXPECT_EQ(pty.Read(1), "Y");
    EXPECT_TRUE(session->LogText().endsWith("Sent (" + Port(pty) + "):  Y\r\n"));
}

// The custom-string box: typed text goes out one byte per character and is logged by mode as any
// other byte; a character without a byte is an error line and nothing goes out.
TEST_F(SerialSession, TypedTextInTheBoxGoesOutOneBytePerCharacter) {
    StartOnPty();
    struct Case {
        QString box;
        int mode;
        QByteArray wire; ///< empty: nothing sent
        QString logged;
    };
    // Columns count from one and include the quotes: in "5€" the opening quote is 1, the 5 is 2
    // and the € is 3.
    const QString error =
        u"ERROR: Character '€' cannot be sent (only 8-bit characters can).  Nothing was sent.\r\n"
        u"at column 3: only 8-bit characters can be sent; see Help\r\n"_qs;
    // The é goes out as the single byte E9, and ASCII mode shows that byte as é again. The valid
    // h0D after the bad character must not go out either.
    const Case cases[] = {
        {u"\"café\""_qs, LogMixed, "caf\xE9", u"Sent (%1):  caf<E9>\r\n"_qs},
        {u"\"café\""_qs, LogHex, "caf\xE9", u"Sent (%1):  <63><61><66><E9>\r\n"_qs},
        {u"\"café\""_qs, LogAscii, "caf\xE9", u"Sent (%1):  café\r\n"_qs},
        {u"\"5€\" h0D"_qs, LogMixed, "", error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        session->ClearLog();
        session->Settings().logMode = c.mode;
        session->Settings().customString = c.box;
        session->SendCustomString();
        // An empty row needs Silence, as reading zero bytes would succeed whatever was sent.
        EXPECT_EQ(c.wire.isEmpty() ? pty.Silence() : pty.Read(int(c.wire.size())), c.wire);
        // The error text has no %1 for the port path, so it is compared without arg.
        EXPECT_EQ(session->LogText(), c.wire.isEmpty() ? c.logged : c.logged.arg(Port(pty)));
        EXPECT_EQ(session->Settings().customString, c.box) << "the box keeps its text";
    }
    EXPECT_EQ(pty.Silence(), QByteArray()) << "a stray byte after the last row";
}

// A script run from the window (File > Run Script...) meets the same check as one on the command line:
// a rate the product does not list ends it before its first step, with the product's rates named.
TEST_F(SerialSession, AScriptWithARateTheProductDoesNotListSendsNothing) {
    StartOnPty("Lantern");
    // The wrong rate stands in the second line, after a valid send, so a check made step by step
    // would let the A out first.
    const ParsedScript parsed =
        Script::Parse("send \"A\"\nserial " + pty.SlavePath().toUtf8() + " 230400\nsend \"B\"\n", "rate.vsk");
    ASSERT_FALSE(parsed.error);
    ScriptRunner runner(*session);
    // Connected before Start because Finished is emitted during that call; the count is checked
    // right after it without running the event loop.
    QSignalSpy finished(&runner, &ScriptRunner::Finished);
    session->ClearLog();
    runner.Start(parsed.steps);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][0].value<ScriptRunner::Outcome>(), ScriptRunner::Outcome::NotSent);
    EXPECT_EQ(session->LogText(),
              "serial " + pty.SlavePath() +
                  " 230400: 230400 is not a rate of Lantern (its rates: 9600); nothing was "
                  "sent.\r\n");
    EXPECT_EQ(pty.Silence(), QByteArray());
    // The refused rate must not stay behind in the settings, where the next connection would pick
    // it up.
    EXPECT_EQ(session->Settings().baudRate, "9600");
}
