/*
 * Carries ending signals into the Qt event loop. The handler writes the signal's number as one
 * byte into a process-wide socket pair, and a notifier reads it back and calls the given function
 * as ordinary code. A signal that comes before the loop runs waits in the pair.
 */
#include "app/EndingSignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a pipe; the event loop reads it and ends the run.
int g_signalPipe[2] = {-1, -1};

extern "C" void OnEndingSignal(int signal) {
    // write may change errno, which the interrupted code might be about to read, so the old value
    // is put back.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipe[1], &number, 1);
    errno = saved;
}

} // namespace

const char* SignalName(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    }
    return "a signal";
}

EndingSignals::EndingSignals(std::function<void(int)> onSignal) {

    // An existing pair is used again. If none can be made, no handler is installed and m_signals
    // stays empty.
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
        unsigned char number = 0;
        if (::read(g_signalPipe[0], &number, 1) == 1)
            onSignal(number);
    });
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_signals = {SIGTERM, SIGHUP};
    // Ctrl+C ends a run started from a terminal; elsewhere SIGINT keeps its meaning.
    if (::isatty(STDIN_FILENO))
        m_signals.push_back(SIGINT);
    for (int signal : m_signals)
        ::sigaction(signal, &action, nullptr);
}

EndingSignals::~EndingSignals() {

    for (int signal : m_signals)
        std::signal(signal, SIG_DFL);
}
