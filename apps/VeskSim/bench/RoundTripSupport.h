#pragma once

// What the round-trip benchmarks share: the real VeskSim program on its own pty and a free loopback
// UDP port, and a prompter that answers nothing.
#include "session/Prompter.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

class SilentPrompter : public Prompter {
public:
    Answer Show(const Prompt&) override { return Answer::Ok; }
};

struct Simulator {
    QProcess process;
    QString serialPath;
    quint16 udpPort = 0;

    bool Start() {
        process.start(QStringLiteral(VESKSIM_BIN), {"--product", "Sonnet", "--udp-port", "0"});
        QString output;
        QElapsedTimer waited;
        waited.start();
        while (!output.contains(QLatin1String("Ready\n")) && waited.elapsed() < 10000) {
            process.waitForReadyRead(100);
            output += QString::fromLatin1(process.readAllStandardOutput());
        }
        serialPath = QRegularExpression("Serial: (\\S+)\n").match(output).captured(1);
        udpPort = QRegularExpression("UDP: 127\\.0\\.0\\.1:(\\d+)\n").match(output).captured(1).toUShort();
        return !serialPath.isEmpty() && udpPort != 0;
    }
    ~Simulator() {
        process.terminate();
        process.waitForFinished(5000);
    }
};
