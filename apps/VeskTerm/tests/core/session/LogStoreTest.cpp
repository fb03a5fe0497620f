/*
 * Checks that a log filled with bytes and their modes reads back as the text LogRenderer builds
 * from the same pieces. In the rendering tests each Entry goes both into a Reference, a plain
 * growing string, and into a CLogText, and ExpectRendersAs compares the two through the log's
 * reading calls. The data covers line ends and zero-byte markers split over appends, mode changes,
 * wide text and old blocks dropped at a limit. Random data comes from fixed seeds, so a failure
 * can be repeated. The last test compares the log of a live session on a pseudo-terminal in the
 * same way.
 */
#include "session/LogDocument.h"
#include "session/LogRenderer.h"
#include "session/LogText.h"
#include "support/SessionFixture.h"
#include "wire/Frame.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

/// One thing the session logs: literal text (as the session renders it), data of a sent message,
/// or received bytes, with the log mode of the moment.
struct Entry {
    enum Kind { Text, Data, Received } kind;
    QByteArray bytes;
    // Not read for Text entries: Reference::Add and Store both pass on the bytes alone there.
    int mode = LogMixed;
};

Entry Text(const QByteArray& text) {
    return {Entry::Text, text, LogMixed};
}
Entry Data(const QByteArray& bytes, int mode) {
    return {Entry::Data, bytes, mode};
}
Entry Rx(const QByteArray& bytes, int mode) {
    return {Entry::Received, bytes, mode};
}

/// What the log looked like when it kept the rendered text: the rendering, and its lines split by hand.
struct Reference {
    QString text;

    // Hands the renderer the whole text so far, not an empty string, so a rendering that depends
    // on what stands before it comes out as in one continuous log.
    void Add(const Entry& e) {
        switch (e.kind) {
        case Entry::Text: LogRenderer::AppendPlain(text, e.bytes); break;
        case Entry::Data: LogRenderer::AppendData(text, e.bytes, e.mode); break;
        case Entry::Received: LogRenderer::AppendReceivedData(text, e.bytes, e.mode); break;
        }
    }
};

// Has to pair each kind with the same rendering as Reference::Add. Text is rendered before it goes
// in, while data and received bytes go in raw and leave their rendering to the store.
void Store(CLogText& log, const Entry& e) {
    switch (e.kind) {
    case Entry::Text: log.Append(LogRenderer::RenderPlain(e.bytes)); break;
    case Entry::Data: log.AppendData(e.bytes, e.mode); break;
    case Entry::Received: log.AppendReceived(e.bytes, e.mode); break;
    }
}

// CR, LF and CR LF each end one line. There is at least one line, even for empty text, and text
// that ends with a line end has an empty last line: "a\r\nb" gives {0, 3}, "a\n\rb" gives {0, 2,
// 3}.
std::vector<qsizetype> LineStartsOf(const QString& text) {
    std::vector<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The CR one step earlier has already pushed a start, so the LF of a pair moves that start
        // on by one instead of adding a line.
        if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r')
            starts.back() = i + 1;
        else if (text[i] == u'\n' || text[i] == u'\r')
            starts.push_back(i + 1);
    }
    return starts;
}

/// Compares everything a reader can ask of the log with the expected text.
void ExpectRendersAs(const CLogText& log, const QString& expected, bool exactLongest = true) {
    // Size and text come first because the checks below take their offsets from the expected text.
    // A failing ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(log.Size(), expected.size());
    ASSERT_EQ(log.Text(), expected);

    // Cut points: a stride that lands everywhere, plus both ends.
    std::vector<qsizetype> cuts{0, expected.size()};
    // Keeps long texts to about 3000 cut points or fewer. The at % 7 term varies the step so the
    // cuts do not keep pace with a repeating pattern: 9000 characters give stride 3 and cuts at 1,
    // 5, 13, 22.
    const qsizetype stride = std::max<qsizetype>(1, expected.size() / 3000);
    for (qsizetype at = 1; at < expected.size(); at += stride + (at % 7))
        cuts.push_back(at);
    for (const qsizetype at : cuts) {
        // The cuts include the very end and 4099 often reaches past it, so Mid must shorten its
        // answer as QString::mid does, down to an empty string.
        for (const qsizetype length :
             {qsizetype(0), qsizetype(1), qsizetype(3), qsizetype(5), qsizetype(4099)})
            ASSERT_EQ(log.Mid(at, length), expected.mid(at, length)) << "Mid(" << at << ", " << length << ")";
        // The end is a valid place for Mid but has no character for At.
        if (at < expected.size()) {
            ASSERT_EQ(log.At(at), expected[at].unicode()) << "At(" << at << ")";
        }
    }
    // Segments join up to the text and each lies where it says.
    QString joined;
    // Each offset must equal the length joined so far, so a gap, an overlap or a wrong order fails
    // even where the characters happen to match.
    log.ForEachSegment(0, log.Size(), [&](const CLogText::Segment& s) {
        EXPECT_EQ(s.offset, joined.size());
        if (s.IsWide())
            joined.append(s.wide);
        else
            joined.append(s.narrow);
    });
    ASSERT_EQ(joined, expected);

    const std::vector<qsizetype> starts = LineStartsOf(expected);
    ASSERT_EQ(log.LineCount(), qsizetype(starts.size()));
    qsizetype longest = 0;
    for (size_t line = 0; line < starts.size(); ++line) {
        const qsizetype start = starts[line];
        // Holds for the last line, which has no line end to take off.
        qsizetype length = expected.size() - start;
        if (line + 1 < starts.size()) {
            const qsizetype next = starts[line + 1];
            // The test against start keeps the look-back inside the line: for a lone "\n" at the
            // start of the text, next is 1 and next - 2 would be -1. For "ab\r\ncd" the first line
            // has next 4 and length 4 - 0 - 2 = 2.
            const bool crlf = expected[next - 1] == u'\n' && next - 2 >= start && expected[next - 2] == u'\r';
            length = next - start - (crlf ? 2 : 1);
        }
        longest = std::max(longest, length);
        ASSERT_EQ(log.LineStart(qsizetype(line)), start) << "line " << line;
        ASSERT_EQ(log.LineLength(qsizetype(line)), length) << "line " << line;
        ASSERT_EQ(log.LineOfOffset(start), qsizetype(line));
        // At length 1 the last character is the start, just checked; at length 0 this offset would
        // lie before the line.
        if (length > 1) {
            ASSERT_EQ(log.LineOfOffset(start + length - 1), qsizetype(line));
        }
    }
    ASSERT_EQ(log.LineOfOffset(expected.size()), qsizetype(starts.size()) - 1);
    // Once blocks have been dropped, the reported longest line may be one that is gone, so then
    // the figure only has to be no smaller than the true one.
    if (exactLongest)
        EXPECT_EQ(log.LongestLine(), longest);
    else
        EXPECT_GE(log.LongestLine(), longest);
}

// The generator is taken by reference so each call goes on where the last stopped; a copy would
// repeat the same bytes.
QByteArray RandomBytes(std::mt19937& random, qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

/// Bytes rich in what the log treats specially: line ends, zero bytes, markers and their pieces.
QByteArray TrickyBytes(std::mt19937& random, qsizetype size) {
    // The single zero byte needs its explicit size, since a "\0" literal would convert to an empty
    // array. Neighbouring parts can also join up, such as "\r" followed by "\n".
    static const QByteArray parts[] = {
        "\r", "\n", "\r\n", QByteArray(1, '\0'), "\\zero", "\\zer", "ok ", "\x7f", "\xff", "\\", "<0D>"};
    QByteArray bytes;
    while (bytes.size() < size) {
        if (random() % 3 == 0)
            bytes += RandomBytes(random, qsizetype(random() % 40));
        else
            bytes += parts[random() % std::size(parts)];
    }
    // The last part may overshoot, so the cut gives the exact size and can leave half a marker or
    // a CR without its LF at the end.
    return bytes.left(size);
}

QByteArray Shown(const QByteArray& message, SecretRange secret) {
    PageCommand command(message);
    command.secret = secret;
    return Wire::Frame(command, Wire::Addressing{12}).shown;
}

} // namespace

TEST(LogStore, RendersStoredBytesExactlyAsTheRenderedLogDid) {
    std::mt19937 random(26);
    const QByteArray noise = RandomBytes(random, 300 * 1024); // spans many runs and a block edge
    struct Case {
        const char* name;
        std::vector<Entry> entries;
    };
    std::vector<Case> cases;
    for (const int mode : {int(LogAscii), int(LogMixed), int(LogHex)}) {
        cases.push_back(
            {"sent and received lines",
             {Text("Sent (COM1):  "), Data("?V", mode), Text("\r\n"), Text("Received (COM1): "),
              Rx("R\r\n\x7f\xff ok", mode), Text("\r\n"), Text("[14:05:09] "), Data("5@?V\r", mode)}});
        // The length 13 is one zero byte, the x, two markers of five characters and a last zero
        // byte. Without it the array would stop at the first zero.
        cases.push_back({"NUL markers and real zero bytes",
                         {Data("A\\zeroB\\zer", mode), Data(QByteArray("\0x\\zero\\zero\0", 13), mode),
                          Rx(QByteArray("\0\0\0", 3), mode), Text("\r\n")}});
        cases.push_back({"received bytes spelling the marker",
                         {Rx("OK\\zero\r", mode), Rx("\\ze", mode), Rx("ro", mode)}});
        // A CR and an LF that meet across two appends are still one line end, so the store must
        // correct a line start it has already counted. In ASCII mode a zero byte shows as nothing,
        // so even CR, zero byte, LF in three appends becomes one pair.
        cases.push_back({"CR LF inside data and split over appends",
                         {Text("line\r"), Text("\nnext"), Rx("a\rb\nc\r\nd\n\re", mode), Rx("\r", mode),
                          Text("\n"), Rx("\r", mode), Rx(QByteArray("\0", 1), mode), Rx("\n", mode),
                          Text("\r"), Data("\\zero\n", mode), Rx("x\r", mode), Data("y", mode), Text("\n"),
                          Text("\r"), Rx("z", mode), Text("\n")}});
        // As Text the bytes E2 82 AC are UTF-8 for one character; as received bytes they are three
        // separate ones.
        cases.push_back({"text beyond Latin-1 between data",
                         {Text("Sent (/dev/\xd0\xbf\xd0\xbe\xd1\x80\xd1\x82):  "), Data("?V\r", mode),
                          Text("\r\n\xe2\x82\xac"), Rx("\xe2\x82\xac\r\n", mode), Text("x\xe2\x82\xac\r\n"),
                          Text("\xc3\xa9")}});
        // The secret starts after the 7 characters of "adminPW" and is 6 long.
        cases.push_back({"a secret masked as the session logs it",
                         {Text("Sent (COM1):  "),
                          Data(Shown("adminPWsecretPW\\zero", SecretRange{7, 6}), mode), Text("\r\n")}});
        cases.push_back(
            {"random bytes in bursts",
             {Rx(noise.first(5000), mode), Text("\r\n"), Rx(noise.sliced(5000), mode), Text("\r\n")}});
    }
    // The same bytes repeat under different modes, so the mode has to be kept with each piece, not
    // applied to the whole log.
    cases.push_back({"mode switches part-way",
                     {Rx("a\r\x01", LogAscii), Rx("a\r\x01", LogMixed), Rx("a\r\x01", LogHex),
                      Data("\\zero\r\n", LogAscii), Data("\\zero\r\n", LogMixed), Rx("\n\r", LogAscii),
                      Data("b", LogHex), Rx("c", 7 /* unknown: shown as Mixed */)}});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(c.entries.back().mode));
        Reference reference;
        CLogText log;
        for (const Entry& e : c.entries) {
            reference.Add(e);
            Store(log, e);
        }
        ExpectRendersAs(log, reference.text);
    }
}

TEST(LogStore, ARandomLogReadsBackAsRendered) {
    std::mt19937 random(2026);
    Reference reference;
    CLogText log;
    for (int i = 0; i < 1500; ++i) {
        const int mode = int(random() % 3);
        // About one size in eight is drawn from 1 to 6000 and the rest from 1 to 60; the + 1 rules
        // out empty entries.
        const qsizetype size = qsizetype(random() % (random() % 8 == 0 ? 6000 : 60)) + 1;
        Entry e;
        switch (random() % 4) {
        case 0: e = Text(TrickyBytes(random, size).replace('\0', ' ')); break;
        case 1: e = Data(TrickyBytes(random, size), mode); break;
        case 2: e = Rx(TrickyBytes(random, size), mode); break;
        default: e = Rx(RandomBytes(random, size), mode); break;
        }
        reference.Add(e);
        Store(log, e);
    }
    ExpectRendersAs(log, reference.text);
}

TEST(LogStore, TheBoundDropsOldBlocksBehindTheNotice) {
    struct Case {
        const char* name;
        int mode;
        qsizetype burst;
    };
    const Case cases[] = {
        {"Mixed, bursts with line ends", LogMixed, 4000},
        {"Hex, long bursts", LogHex, 70000},
        {"ASCII, short bursts", LogAscii, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        Reference reference;
        CLogText log;
        // Three blocks may stay while ten blocks' worth of entry bytes go in below, so old blocks
        // have to be dropped repeatedly.
        log.SetLimit(3 * CLogText::kBlockBytes);
        qsizetype charsDropped = 0;
        qsizetype stored = 0;
        while (stored < 10 * CLogText::kBlockBytes) {
            const Entry entries[] = {Text("Received (COM1): "),
                                     Rx(TrickyBytes(random, c.burst), c.mode),
                                     Text("\r\n"),
                                     Text("Sent (\xd0\xbf):  "),
                                     Data("?V\\zero\r", c.mode),
                                     Text("\r\n")};
            for (const Entry& e : entries) {
                reference.Add(e);
                // Repeats the choice made in Store because the Trim that each append returns is
                // needed here.
                const CLogText::Trim trim = [&] {
                    switch (e.kind) {
                    case Entry::Text: return log.Append(LogRenderer::RenderPlain(e.bytes));
                    case Entry::Data: return log.AppendData(e.bytes, e.mode);
                    default: return log.AppendReceived(e.bytes, e.mode);
                    }
                }();
                charsDropped += trim.chars;
                stored += e.bytes.size();
            }
            // Checked after every round, so going over the limit for a while fails too.
            EXPECT_LE(log.MemoryBytes(), log.Limit());
        }
        ASSERT_TRUE(log.Discarded());
        // The text is the notice and then exactly the newest part of what was rendered; the trims
        // add up to what went.
        const QString notice(CLogText::kDiscardedNotice);
        const qsizetype kept = log.Size() - notice.size();
        // The trims count how much the log shrank, and the notice put in front hides part of that.
        // If 1000 characters were rendered, the notice has 40 and the log holds 640, then 600 are
        // kept, 400 are gone and the trims add up to 360.
        EXPECT_EQ(reference.text.size() - kept, charsDropped + notice.size());
        ExpectRendersAs(log, notice + reference.text.right(kept), false);
    }
}

TEST(LogStore, ReceivedBytesCostAboutOneByteEach) {
    // Random bytes show as about three characters each in Mixed; the store keeps the bytes.
    std::mt19937 random(1);
    CLogText log;
    // High enough that nothing is dropped, as a trimmed log would pass the memory check for the
    // wrong reason. The cast comes before the shift because 40 places do not fit an int.
    log.SetLimit(qsizetype(1) << 40);
    qsizetype received = 0;
    while (received < 4 * CLogText::kMiB) {
        const QByteArray burst = RandomBytes(random, 4096);
        log.Append(QStringLiteral("Received (COM1): "));
        log.AppendReceived(burst, LogMixed);
        log.Append(QStringLiteral("\r\n"));
        received += burst.size();
    }
    EXPECT_GT(log.Size(), 5 * received / 2);
    // The spare tenth covers the labels and line ends, 19 characters for each 4096 received bytes,
    // and the store's own bookkeeping.
    EXPECT_LT(log.MemoryBytes(), received + received / 10);
}

namespace {

// Gives the session test a suite name of its own, as GoogleTest does not allow TEST and TEST_F
// under one name.
class LogStoreSession : public SessionFixture {};

} // namespace

TEST_F(LogStoreSession, ASessionLogsTheSameTextThroughTheStore) {
    StartOnPty();
    session->Settings().showTimeStamp = true;
    const QString port = pty.SlavePath();
    // What the session logs, each piece rendered on its own: labels as text, sends as data, replies as
    // received bytes.
    QString rendered = session->LogText();
    // True once a round has left "part" without a line end; the next send then closes that line
    // before its own entry.
    bool lineOpen = false;
    for (const int mode : {int(LogAscii), int(LogMixed), int(LogHex)}) {
        session->Settings().logMode = mode;
        session->SendCommand("adminPWsecretPW\\zero", true, SecretRange{7, 6});
        // The 15 characters, one zero byte for the marker and the carriage return make 17.
        pty.Read(17);
        if (lineOpen)
            rendered += "\r\n";
        rendered += "[14:05:09] Sent (" + port +
                    "):  " + LogRenderer::RenderData("adminPW******PW\\zero\r", mode) + "\r\n";
        // Nine bytes: R, a real zero byte, the five characters of the marker, 7F and CR. Received,
        // the marker stays text.
        const QByteArray reply("R\0\\zero\x7f\r", 9);
        pty.Write(reply);
        rendered +=
            "[14:05:09] Received (" + port + "): " + LogRenderer::RenderReceivedData(reply, mode) + "\r\n";
        // Waits for the length, not for equality, so a wrong text of full length goes on to the
        // detailed comparison at the end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().size() >= rendered.size(); }))
            << "the reply logged: " << session->LogText().toStdString();
        session->SendCommand("?V", false);
        pty.Read(2);
        rendered += "[14:05:09] Sent (" + port + "):  " + LogRenderer::RenderData("?V", mode) + "\r\n";
        pty.Write("part");
        rendered += "[14:05:09] Received (" + port + "): " + LogRenderer::RenderReceivedData("part", mode);
        lineOpen = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->LogText().size() >= rendered.size(); }))
            << "the part logged: " << session->LogText().toStdString();
    }
    ExpectRendersAs(session->LogDoc().Store(), rendered);
    // The expected text came from LogRenderer as well, so one line is held against a literal.
    EXPECT_TRUE(rendered.contains("Sent (" + pty.SlavePath() + "):  adminPW******PW<00><0D>\r\n"));
}
