// SPDX-License-Identifier: MIT
// A conversion run over 1,000,000 numbers (random decimals of 1-20 digits,
// "Decimal To Hexadecimal") into the real results model, with an event pump
// that does nothing. Reports the time and the process's peak memory.
#include "bench_support.h"
#include "random_numbers.h"
#include "run/conversion_run.h"
#include "support/doubles.h"

#include <benchmark/benchmark.h>

using namespace radixmill;

namespace {

void conversionRun(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        testing::FakeForm headless; // the window's parts, without a window
        headless.combo1.text = QStringLiteral("Decimal To Hexadecimal");
        headless.listView1.appendRows(randomNumbers(count));
        state.ResumeTiming();
        PushButton17_Click(headless.form);
        benchmark::DoNotOptimize(headless.listView2.entryCount());
    }
    state.counters["peak_MB"] = peakResidentMegabytes();
}

} // namespace

BENCHMARK(conversionRun)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
