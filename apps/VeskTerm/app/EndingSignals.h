#pragma once

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

/// Turns SIGTERM, SIGHUP and (from a terminal) SIGINT into a call on the event loop's thread, for as
/// long as it lives.
class EndingSignals {
public:
    explicit EndingSignals(std::function<void(int)> onSignal);
    ~EndingSignals();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<int> m_signals;
};

/// "SIGTERM", "SIGHUP", "SIGINT", else "a signal".
const char* SignalName(int signal);
