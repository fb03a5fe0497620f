#include "session/CustomString.h"
#include "session/LogRenderer.h"
#include "wire/VeskNetFrame.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

class NullLog : public LogSink {
public:
    void AppendLog(const QByteArray&, bool) override {}
};

QByteArray RandomBytes(qsizetype size) {
    std::mt19937 generator(20110703);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray data(size, Qt::Uninitialized);
    for (char& b : data)
        b = char(byte(generator));
    return data;
}

/// What a technician types: a command with its terminator, numbers of every form.
const QString kTypicalStrings[] = {
    QStringLiteral("\"?V\" h0D"),
    QStringLiteral("\"1SE\", 13"),
    QStringLiteral("hF5 h00 h01 h03 \"PL1\" h2A"),
    QStringLiteral("\"Hello\\r\\n\" 65535 h12345"),
};

void BM_EncodeCustomString_Typical(benchmark::State& state) {
    NullLog log;
    qsizetype bytes = 0;
    for (auto _ : state) {
        for (const QString& text : kTypicalStrings) {
            benchmark::DoNotOptimize(EncodeCustomString(text, log));
            bytes += text.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * qsizetype(std::size(kTypicalStrings)));
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_EncodeCustomString_Typical);

/// Long strings near the 1023-byte limit: one quoted run with escapes, and a list of numbers.
void BM_EncodeCustomString_Long(benchmark::State& state) {
    QString text;
    if (state.range(0) == 0) {
        text = QStringLiteral("\"");
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral("abcdefg\\r\\n");
        text += QStringLiteral("\"");
    } else {
        for (int i = 0; i < 1000; ++i)
            text += i % 2 ? QStringLiteral("h%1 ").arg(i % 256, 2, 16, QLatin1Char('0'))
                          : QStringLiteral("%1, ").arg(i % 256);
    }
    NullLog log;
    if (!EncodeCustomString(text, log)) {
        state.SkipWithError("the long string does not encode");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeCustomString(text, log));
    state.SetLabel(state.range(0) == 0 ? "quoted" : "numbers");
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_EncodeCustomString_Long)->Arg(0)->Arg(1);

/// Decoding received VeskNet datagrams: the seven-byte acknowledgement, a 1024-byte frame of each
/// checksum form, and a 1024-byte frame no form matches (every form's sum is taken).
void BM_VeskNetDecode(benchmark::State& state) {
    QByteArray datagram;
    switch (state.range(0)) {
    case 0: datagram = VeskNet::Encode("R\r"); break;
    case 1: datagram = VeskNet::Encode(QByteArray(1015, 'a') + "\r"); break;
    // Longer payloads than the encoder sends, as a product may: 5 + 1016 + 13 = 0x040A, and 5 + 13.
    case 2: datagram = "\xF1\x01\x04" + QByteArray(1016, '\x01') + "\r\xFF\x04\x0A\xF2"; break;
    case 3: datagram = "\xF1\x01\x04" + QByteArray("\x7F\x81").repeated(509) + "\r\x12\xF2"; break;
    default:
        datagram = VeskNet::Encode(QByteArray(1015, 'a') + "\r");
        datagram[datagram.size() - 2] = char(datagram.at(datagram.size() - 2) + 1);
        break;
    }
    const bool valid = state.range(0) < 4;
    if (VeskNet::Decode(datagram).has_value() != valid) {
        state.SkipWithError("the frame does not decode as it should");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(VeskNet::Decode(datagram));
    static const char* const labels[] = {"ack 7 bytes", "1024, FE field", "1024, FF field",
                                         "1024, 1-byte field", "1024, no match"};
    state.SetLabel(labels[state.range(0)]);
    state.SetBytesProcessed(state.iterations() * datagram.size());
}
BENCHMARK(BM_VeskNetDecode)->DenseRange(0, 4);

/// Rendering received bytes into the log text, as each piece arrives.
void BM_LogRenderer_AppendData(benchmark::State& state, int mode) {
    const QByteArray data = RandomBytes(state.range(0));
    for (auto _ : state) {
        QString out;
        LogRenderer::AppendData(out, data, mode);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_LogRenderer_AppendData, Ascii, int(LogAscii))
    ->RangeMultiplier(8)
    ->Range(1 << 10, 8 << 20)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_LogRenderer_AppendData, Mixed, int(LogMixed))
    ->RangeMultiplier(8)
    ->Range(1 << 10, 8 << 20)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_LogRenderer_AppendData, Hex, int(LogHex))
    ->RangeMultiplier(8)
    ->Range(1 << 10, 8 << 20)
    ->Complexity(benchmark::oN);

/// The same into a string whose memory is already in use, as when pieces are rendered one after the
/// other: the rendering alone, without the kernel handing out fresh pages for a new multi-MiB text.
void BM_LogRenderer_AppendDataReused(benchmark::State& state, int mode) {
    const QByteArray data = RandomBytes(state.range(0));
    QString out;
    out.reserve(data.size() * 4);
    LogRenderer::AppendData(out, data, mode); // touch every page once
    for (auto _ : state) {
        out.resize(0);
        LogRenderer::AppendData(out, data, mode);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_LogRenderer_AppendDataReused, Mixed, int(LogMixed))
    ->RangeMultiplier(8)
    ->Range(1 << 10, 8 << 20)
    ->Complexity(benchmark::oN);

} // namespace
