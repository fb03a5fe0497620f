#pragma once

#include <condition_variable>
#include <mutex>

/// Where a worker thread waits while a test holds it shut: Pass() counts the arrival and blocks until
/// Open(); once open, every later Pass() goes straight through.
class Gate {
public:
    void Pass() {
        std::unique_lock lock(m_mutex);
        ++m_arrivals;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int Arrivals() {
        std::lock_guard lock(m_mutex);
        return m_arrivals;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_arrivals = 0;
};
