#pragma once

#include "session/LogSink.h"

#include <QByteArray>
#include <QList>

/// A LogSink for tests that keeps every append with its data flag.
class RecordingLog : public LogSink {
public:
    struct Entry {
        QByteArray text;
        bool isData = false;
    };
    void AppendLog(const QByteArray& text, bool isData) override { entries.append({text, isData}); }
    QByteArray All() const {
        QByteArray all;
        for (const Entry& e : entries)
            all += e.text;
        return all;
    }
    QList<Entry> entries;
};
