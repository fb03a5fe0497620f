#pragma once

#include <QByteArray>

/// Where log lines go. Plain text (labels, notices, error lines) is shown as is; data (message and
/// received bytes) is rendered by the log mode.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void AppendLog(const QByteArray& text, bool isData) = 0;
};
