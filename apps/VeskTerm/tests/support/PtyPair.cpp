/*
 * Lets one thread play both ends of a serial line. The waiting calls run the Qt event loop between
 * short steps on the master, so terminal code in the same thread can answer. Both kinds of read
 * share one loop that ends on a byte count or a deadline.
 */
#include "support/PtyPair.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <limits>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair() {
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    // Raw mode comes before the path is handed out: a cooked line would echo what the test writes
    // and turn CR into LF.
    termios raw{};
    tcgetattr(m_slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
    // With a full buffer, write() now fails at once instead of blocking the thread that has to run
    // the event loop to empty it.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() {
    // The slave stays open until here, so the master sees no hang-up when the terminal side closes
    // its port.
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

void PtyPair::CloseMaster() {
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void PtyPair::Write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

QByteArray PtyPair::Read(int expected, int timeoutMs) {
    if (expected <= 0)
        return Drain(timeoutMs);
    return ReadFor(expected, timeoutMs);
}

// May return more than expected: with 11 wanted and 20 waiting, one read takes all 20.
QByteArray PtyPair::ReadFor(qsizetype expected, int timeoutMs) {
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (got.size() < expected && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd pfd{m_master, POLLIN, 0};
        if (::poll(&pfd, 1, 5) > 0 && (pfd.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
        }
    }
    return got;
}

QByteArray PtyPair::Drain(int timeoutMs) {
    return ReadFor(std::numeric_limits<qsizetype>::max(), timeoutMs);
}

termios PtyPair::LineSettings() const {
    termios t{};
    tcgetattr(m_master, &t);
    return t;
}

int PtyPair::OutputBaud() const {
    termios t{};
    tcgetattr(m_master, &t);
    // The B constants are codes, not rates, hence the mapping; an unlisted speed gives -1.
    switch (cfgetospeed(&t)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return -1;
    }
}
