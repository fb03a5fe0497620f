#include "session/LogSearch.h"
#include "session/LogSearchJob.h"
#include "session/LogText.h"
#include "settings/LogMode.h"
#include "window/LogView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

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

/// Received data arriving in 512-byte reads, each appended to a shown pane as bytes shown in Mixed
/// mode, with the event loop run between reads as the window would. Measures the whole ingest, the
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
        LogDocument log;
        auto* view = new CLogView(log);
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
            log.AppendReceived(data.mid(offset, kChunk), LogMixed);
            if (++chunkNumber % kChunksPerLine == 0)
                log.AppendText(QStringLiteral("\r\n"));
            QCoreApplication::processEvents();
            longestTurnMs = std::max(longestTurnMs, turn.nsecsElapsed() / 1e6);
            longestTurnCpuMs = std::max(longestTurnCpuMs, ThreadCpuMs() - turnCpuStart);
        }
        state.SetIterationTime(whole.nsecsElapsed() / 1e9);
        const qint64 peak = StatusKiB("VmHWM");
        growthPerMiB = std::max(growthPerMiB, double(peak - rssBefore) / 1024.0 / double(state.range(0)));
        lines = view->LineCount();
        textChars = log.Text().size();
        delete view;
    }
    state.SetBytesProcessed(state.iterations() * total);
    state.counters["longest_turn_ms"] = longestTurnMs;
    state.counters["longest_turn_cpu_ms"] = longestTurnCpuMs;
    state.counters["peak_growth_MiB_per_MiB"] = growthPerMiB;
    state.counters["lines"] = double(lines);
    state.counters["text_Mchars"] = double(textChars) / double(kMiB);
}
BENCHMARK(BM_LogView_Ingest)->Arg(1)->Arg(8)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Days on site in one run: 1 GiB of random received bytes, in 4 KiB reads shown in Mixed mode
/// (about 2.9 GiB of text), through a shown pane with the default bound (the log keeps the bytes, so
/// it is reached after about 64 MiB of input). Measured per 8 MiB of input: the ingest rate in MiB of input
/// per second of this thread's CPU (on a shared machine wall time mostly measures the neighbours) and the
/// growth of the resident size. Memory must stay flat once the bound is reached, and the rate must not drop
/// when dropping old blocks starts.
void BM_LogView_Soak(benchmark::State& state) {
    const qsizetype total = state.range(0) * kMiB;
    constexpr qsizetype kRead = 4096;
    constexpr qsizetype kStretch = 8 * kMiB;
    const QByteArray& data = RandomBytes();
    for (auto _ : state) {
        LogDocument log;
        auto* view = new CLogView(log);
        view->resize(800, 600);
        view->show();
        QCoreApplication::processEvents();
        const qint64 rssStart = StatusKiB("VmRSS");
        QElapsedTimer whole;
        whole.start();
        double stretchCpuStart = ThreadCpuMs();
        std::vector<double> before; // rates of the stretches that ended before the first drop
        std::vector<double> after;  // rates of the stretches that began after it
        bool stretchBeganDropped = false;
        double rssAtBound = -1;
        double rssMaxAfterBound = 0;
        double longestTurnCpuMs = 0;
        int reads = 0;
        for (qsizetype offset = 0; offset < total; offset += kRead) {
            const double turnCpuStart = ThreadCpuMs();
            log.AppendReceived(data.mid(offset % data.size(), kRead), LogMixed);
            if (++reads % 2 == 0)
                log.AppendText(QStringLiteral("\r\n"));
            QCoreApplication::processEvents();
            longestTurnCpuMs = std::max(longestTurnCpuMs, ThreadCpuMs() - turnCpuStart);
            if (rssAtBound < 0 && log.Store().Discarded())
                rssAtBound = double(StatusKiB("VmRSS") - rssStart) / 1024.0;
            if ((offset + kRead) % kStretch == 0) {
                const double now = ThreadCpuMs();
                const double rate = double(kStretch) / double(kMiB) / ((now - stretchCpuStart) / 1e3);
                if (!log.Store().Discarded())
                    before.push_back(rate);
                else if (stretchBeganDropped)
                    after.push_back(rate);
                if (rssAtBound >= 0)
                    rssMaxAfterBound =
                        std::max(rssMaxAfterBound, double(StatusKiB("VmRSS") - rssStart) / 1024.0);
                stretchBeganDropped = log.Store().Discarded();
                stretchCpuStart = now;
            }
        }
        state.SetIterationTime(whole.nsecsElapsed() / 1e9);
        const auto mean = [](const std::vector<double>& v) {
            double sum = 0;
            for (const double x : v)
                sum += x;
            return v.empty() ? 0.0 : sum / double(v.size());
        };
        state.counters["rate_before_bound_MiB_per_cpu_s"] = mean(before);
        state.counters["rate_after_bound_mean_MiB_per_cpu_s"] = mean(after);
        state.counters["rate_after_bound_min_MiB_per_cpu_s"] =
            after.empty() ? 0.0 : *std::min_element(after.begin(), after.end());
        state.counters["rss_growth_at_bound_MiB"] = rssAtBound;
        state.counters["rss_growth_max_after_bound_MiB"] = rssMaxAfterBound;
        state.counters["rss_growth_end_MiB"] = double(StatusKiB("VmRSS") - rssStart) / 1024.0;
        state.counters["log_memory_MiB"] = double(log.Store().MemoryBytes()) / double(kMiB);
        state.counters["longest_turn_cpu_ms"] = longestTurnCpuMs;
        delete view;
    }
    state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_LogView_Soak)->Arg(1024)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

/// A 100 MiB log: Mixed-mode lines of received random bytes, with a sent line every 1000 reads.
const CLogText& HundredMiBLog() {
    static const CLogText* text = [] {
        auto* t = new CLogText;
        t->SetLimit(256 * kMiB);
        const QByteArray& data = RandomBytes();
        qsizetype reads = 0;
        for (qsizetype offset = 0; t->Size() < 100 * kMiB; offset += 512) {
            t->Append(QStringLiteral("Received (/dev/ttyUSB0): "));
            t->AppendReceived(data.mid(offset % data.size(), 512), LogMixed);
            t->Append(QStringLiteral("\r\n"));
            if (++reads % 1000 == 0)
                t->Append(QStringLiteral("Sent (/dev/ttyUSB0):  ?V<0D>\r\n"));
        }
        return t;
    }();
    return *text;
}

/// A 100 MiB log (Mixed-mode lines of received random bytes): one find pass counts every match and
/// picks the next one. Arg 0: a text that is in the log, case matters; 1: the same, case ignored;
/// 2: a text that is not in the log.
void BM_LogFind(benchmark::State& state) {
    const CLogText* text = &HundredMiBLog();
    const QString needle =
        state.range(0) == 2 ? QStringLiteral("Sent (COM7)") : QStringLiteral("Sent (/dev/ttyUSB0):  ?V");
    const bool matchCase = state.range(0) != 1;
    LogSearch::Result result;
    for (auto _ : state) {
        result = LogSearch::Find(*text, needle, matchCase, text->Size() / 2, LogSearch::Direction::Forward);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * text->Size());
    state.counters["log_MiB"] = double(text->Size()) / double(kMiB);
    state.counters["matches"] = double(result.count);
}
BENCHMARK(BM_LogFind)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

/// The same find as the find bar runs it: in slices of 8 ms from the middle of the 100 MiB log.
/// Measures the time until the match to show is known (the first slice in practice), the longest
/// slice, the number of slices and the whole time of the count. Args as BM_LogFind.
void BM_LogFindSliced(benchmark::State& state) {
    const CLogText& text = HundredMiBLog();
    const QString needle =
        state.range(0) == 2 ? QStringLiteral("Sent (COM7)") : QStringLiteral("Sent (/dev/ttyUSB0):  ?V");
    const bool matchCase = state.range(0) != 1;
    double locatedMs = 0;
    double longestSliceMs = 0;
    qsizetype slices = 0;
    qsizetype count = 0;
    for (auto _ : state) {
        LogSearchJob job(text);
        QElapsedTimer whole;
        whole.start();
        job.Find(needle, matchCase, text.Size() / 2, LogSearch::Direction::Forward);
        slices = 0;
        locatedMs = -1;
        for (bool busy = true; busy;) {
            QElapsedTimer slice;
            slice.start();
            busy = job.Run(std::chrono::milliseconds(8));
            longestSliceMs = std::max(longestSliceMs, slice.nsecsElapsed() / 1e6);
            ++slices;
            if (locatedMs < 0 && job.Located())
                locatedMs = whole.nsecsElapsed() / 1e6;
        }
        count = job.Count();
        state.SetIterationTime(whole.nsecsElapsed() / 1e9);
    }
    state.SetBytesProcessed(state.iterations() * text.Size());
    state.counters["located_ms"] = locatedMs;
    state.counters["longest_slice_ms"] = longestSliceMs;
    state.counters["slices"] = double(slices);
    state.counters["matches"] = double(count);
}
BENCHMARK(BM_LogFindSliced)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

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
