// Closing the terminal with many saved custom strings: the whole save (the kept values and 500 pairs)
// is one write of the settings file. The second case writes value by value, as a save did before it
// was batched, for comparison.
#include "catalogue/CustomStringList.h"
#include "settings/SettingsStore.h"
#include "settings/TerminalSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStrings = 500;

CustomStringList ManyStrings() {
    CustomStringList strings;
    for (int i = 0; i < kStrings; ++i)
        strings.Add({QStringLiteral("Command %1").arg(i, 3, 10, QLatin1Char('0')),
                     QStringLiteral("\"%1SE\" h0D").arg(i)});
    return strings;
}

void BM_SaveSettingsWith500Strings(benchmark::State& state) {
    const bool batched = state.range(0) == 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VeskTerm.conf"));
    CustomStringList strings = ManyStrings();
    TerminalSettings settings;
    SettingsStore store(path);
    for (auto _ : state) {
        if (batched) {
            store.BeginBatch();
            settings.Save(store);
            strings.Save(store);
            if (!store.EndBatch())
                state.SkipWithError("the settings file could not be written");
        } else {
            // Each value written on its own, as separate saves.
            for (const CustomStringList::Row& row : strings.Rows()) {
                store.WriteString(QStringLiteral("Name"), row.name);
                store.WriteString(QStringLiteral("String"), row.string);
            }
        }
    }
    state.SetLabel(batched ? "one write per save" : "one write per value");
}
BENCHMARK(BM_SaveSettingsWith500Strings)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
