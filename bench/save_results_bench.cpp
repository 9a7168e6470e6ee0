// SPDX-License-Identifier: MIT
// Rendering and saving 1,000,000 checked result rows in the file form, with
// an event pump that does nothing. Reports time and the process's peak memory.
#include "bench_support.h"
#include "output/save_results.h"
#include "support/doubles.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <random>

using namespace radixmill;

namespace {

void saveResults(benchmark::State& state) {
    ListModel results(true);
    results.addColumn("Number(s)");
    results.addColumn("Conversion");
    results.addColumn("Result");
    std::mt19937_64 rng(11);
    for (int i = 0; i < 1'000'000; ++i) {
        const auto value = static_cast<qulonglong>(rng() % 100'000'000'000'000ULL);
        const int row = results.appendRow(QString::number(value));
        results.setSubText(row, 1, QStringLiteral("Decimal To Hexadecimal"));
        results.setSubText(row, 2, QString::number(value, 16).toUpper());
        results.setChecked(row, true);
    }
    QTemporaryDir dir;
    testing::FakeEventPump pump;
    for (auto _ : state)
        SaveResultsTextFile(results, dir.filePath("results.txt"), pump);
    state.counters["peak_MB"] = peakResidentMegabytes();
}

} // namespace

BENCHMARK(saveResults)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
