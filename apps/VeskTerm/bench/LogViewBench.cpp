#include "terminal/LogRenderer.h"
#include "terminal/LogView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>

namespace {

constexpr qsizetype kMiB = 1 << 20;
constexpr qsizetype kChunk = 512; // what one serial read hands over
constexpr int kChunksPerLine = 4; // a line end every few reads

const QByteArray& RandomBytes() {
    static const QByteArray data = [] {
        std::mt19937 generator(20110703);
        std::uniform_int_distribution<int> byte(0, 255);
        QByteArray bytes(8 * kMiB, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(byte(generator));
        return bytes;
    }();
    return data;
}

/// A value of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
qint64 StatusKiB(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

/// CPU time of this thread in ms: on a busy machine a turn's wall time also counts time the
/// scheduler gave to other processes.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// Lets VmHWM start again from the current resident size.
void ResetPeak() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

/// Received data arriving in 512-byte reads, each rendered in Mixed mode and appended to a shown
/// pane, with the event loop run between reads as the window would. Measures the whole ingest, the
/// longest single turn (render + append + events) and the peak memory growth per MiB received.
void BM_LogView_Ingest(benchmark::State& state) {
    const qsizetype total = state.range(0) * kMiB;
    const QByteArray& data = RandomBytes();
    double longestTurnMs = 0;
    double longestTurnCpuMs = 0;
    double growthPerMiB = 0;
    qsizetype lines = 0;
    qsizetype textChars = 0;
    for (auto _ : state) {
        auto* view = new CLogView;
        view->resize(800, 600);
        view->show();
        QCoreApplication::processEvents();

        ResetPeak();
        const qint64 rssBefore = StatusKiB("VmRSS");
        QElapsedTimer whole;
        whole.start();
        QElapsedTimer turn;
        int chunkNumber = 0;
        for (qsizetype offset = 0; offset < total; offset += kChunk) {
            turn.start();
            const double turnCpuStart = ThreadCpuMs();
            QString piece;
            LogRenderer::AppendData(piece, data.mid(offset, kChunk), LogMixed);
            if (++chunkNumber % kChunksPerLine == 0)
                piece += QStringLiteral("\r\n");
            view->AppendText(piece);
            QCoreApplication::processEvents();
            longestTurnMs = std::max(longestTurnMs, turn.nsecsElapsed() / 1e6);
            longestTurnCpuMs = std::max(longestTurnCpuMs, ThreadCpuMs() - turnCpuStart);
        }
        state.SetIterationTime(whole.nsecsElapsed() / 1e9);
        const qint64 peak = StatusKiB("VmHWM");
        growthPerMiB = std::max(growthPerMiB, double(peak - rssBefore) / 1024.0 / double(state.range(0)));
        lines = view->LineCount();
        textChars = view->Text().size();
        delete view;
    }
    state.SetBytesProcessed(state.iterations() * total);
    state.counters["longest_turn_ms"] = longestTurnMs;
    state.counters["longest_turn_cpu_ms"] = longestTurnCpuMs;
    state.counters["peak_growth_MiB_per_MiB"] = growthPerMiB;
    state.counters["lines"] = double(lines);
    state.counters["text_MiB_utf16"] = double(textChars) * 2 / double(kMiB);
}
BENCHMARK(BM_LogView_Ingest)->Arg(1)->Arg(8)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
