#include "channels/SerialChannel.h"
#include "support/PtyPair.h"

#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

/// Leaves the line as another program might have: two stop bits, hardware and software flow control,
/// and (where the driver takes them) parity and 7 data bits, so only an open that sets every one of
/// them passes.
void DirtyTheLine(const PtyPair& pty) {
    const int fd = ::open(QFile::encodeName(pty.SlavePath()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    t.c_iflag |= IXON | IXOFF;
    cfsetispeed(&t, B1200);
    cfsetospeed(&t, B1200);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
    ::close(fd);
    const termios dirty = pty.LineSettings();
    ASSERT_TRUE(dirty.c_cflag & CSTOPB) << "the pty did not take two stop bits";
    ASSERT_TRUE(dirty.c_cflag & CRTSCTS) << "the pty did not take hardware flow control";
}

} // namespace

// Every product speaks 8 data bits, no parity, one stop bit, no flow control: a wrong one of these
// would garble every byte on a real cable, while a pty would carry them unchanged.
TEST(SerialLine, OpeningSetsEightNoneOneWithoutFlowControlAtTheChosenRate) {
    struct Case {
        const char* rateText;
        speed_t speed;
    };
    const Case cases[] = {{"9600", B9600}, {"19200", B19200}, {"115200", B115200}, {"", B9600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rateText);
        PtyPair pty;
        ASSERT_TRUE(pty.IsValid());
        ASSERT_NO_FATAL_FAILURE(DirtyTheLine(pty));
        SerialChannel serial;
        ASSERT_TRUE(serial.Open(pty.SlavePath()));
        ASSERT_TRUE(serial.SetLine(QString::fromLatin1(c.rateText)));
        const termios line = pty.LineSettings();
        EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_FALSE(line.c_cflag & PARENB);
        EXPECT_FALSE(line.c_cflag & CSTOPB);
        EXPECT_FALSE(line.c_cflag & CRTSCTS);
        EXPECT_FALSE(line.c_iflag & (IXON | IXOFF)) << "software flow control would eat XON/XOFF bytes";
        EXPECT_EQ(cfgetospeed(&line), c.speed);
        EXPECT_EQ(cfgetispeed(&line), c.speed);
    }
}

// The system's own port listing, as the probe and the connection dialog use it when no list is
// given: it runs here for real (it only reads the system's device list, it opens nothing). It never
// lists pseudo-terminals, so the probe tries the stored name first; what it does list exists.
TEST(SerialLine, TheSystemListingNamesOnlyDevicesThatExist) {
    const QByteArray saved = qgetenv("VESKTERM_SERIAL_PORTS");
    qunsetenv("VESKTERM_SERIAL_PORTS");
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    const QStringList names = SerialChannel::SystemPortNames();
    qputenv("VESKTERM_SERIAL_PORTS", saved);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.isEmpty());
        const QString path = name.startsWith('/') ? name : QStringLiteral("/dev/") + name;
        EXPECT_TRUE(QFileInfo::exists(path)) << "a phantom port";
        EXPECT_NE(QFileInfo(path).canonicalFilePath(), pty.SlavePath()) << "ptys are not listed";
    }
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << "a port listed twice";
    RecordProperty("systemPorts", names.join(' ').toStdString());
}

// What the channel counts as on the line: a send is done once the system has taken all of it, not when
// it was queued, and a line that takes nothing leaves the rest of it undone until it does; a closed
// port leaves nothing on its way.
TEST(SerialLine, ASendIsDoneOnceTheLineTookAllOfIt) {
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    SerialChannel serial;
    ASSERT_TRUE(serial.Open(pty.SlavePath()));
    int advanced = 0;
    QObject::connect(&serial, &SerialChannel::LineAdvanced, [&] { ++advanced; });

    ASSERT_EQ(serial.Send("?V\r").status, SendStatus::Sent);
    EXPECT_EQ(serial.AcceptedTotal(), 3u);
    EXPECT_EQ(serial.DoneTotal(), 0u) << "done before the event loop handed anything on";
    ASSERT_TRUE(QTest::qWaitFor([&] { return serial.DoneTotal() == 3u; }, 2000)) << "the 3 bytes done";
    EXPECT_GE(advanced, 1);
    EXPECT_EQ(pty.Read(3), "?V\r");

    // Nobody reads the pty: it holds some KiB, the port's queue the rest.
    const QByteArray flood(64 * 1024, 'x');
    ASSERT_EQ(serial.Send(flood).status, SendStatus::Sent);
    QTest::qWait(300);
    const quint64 accepted = 3u + quint64(flood.size());
    EXPECT_EQ(serial.AcceptedTotal(), accepted);
    EXPECT_LT(serial.DoneTotal(), accepted) << "done although the line took nothing";
    // What the pty took is done, although the port says nothing of its last piece until the line
    // has room again.
    EXPECT_GT(serial.PendingBytes(), 0);
    EXPECT_EQ(serial.DoneTotal(), accepted - quint64(serial.PendingBytes()));
    // Once the far end reads, the rest goes, and is counted without a further send.
    EXPECT_EQ(pty.Read(int(flood.size()), 5000).size(), flood.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return serial.DoneTotal() == accepted; }, 2000))
        << serial.DoneTotal() << " of " << accepted;

    ASSERT_EQ(serial.Send(flood).status, SendStatus::Sent);
    serial.Close();
    EXPECT_EQ(serial.DoneTotal(), serial.AcceptedTotal()) << "a closed port still has bytes on their way";
}
