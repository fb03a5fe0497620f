#pragma once

#include "session/CommandLine.h"

#include <QByteArray>

#include <cstdio>
#include <functional>
#include <utility>

/// Received bytes of a scripted run on standard output, in the form -Output asks, each piece as it
/// comes. The reader may go away (`| head -c 3`) or the disk fill up: that ends the printing, never
/// the run. The first write that fails is announced once; nothing is printed after it.
class ReceivedPrinter {
public:
    /// What a run says once on stderr when printing has stopped.
    static constexpr const char* kStoppedText = "stdout closed: received bytes are no longer printed";

    ReceivedPrinter(std::FILE* stream, std::function<void()> onStopped)
        : m_stream(stream), m_onStopped(std::move(onStopped)) {}

    void Print(const QByteArray& bytes, OutputMode mode);

private:
    std::FILE* m_stream;
    std::function<void()> m_onStopped;
    bool m_stopped = false;
};
