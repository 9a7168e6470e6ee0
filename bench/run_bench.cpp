// SPDX-License-Identifier: MIT
// A conversion run over 1,000,000 numbers (random decimals of 1-20 digits,
// "Decimal To Hexadecimal") into the real results model, with an event pump
// that does nothing. Reports the time and the process's peak memory.
#include "bench_support.h"
#include "core/list_model.h"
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

// What a run asks of the results table alone, without the engine: per
// number, a row sharing the entry's text, the kind and a result. The
// number list holds 20-digit decimals.
void resultRows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ListModel numbers, results(true);
        for (const char* header : {"Number(s)", "Conversion", "Result"})
            results.addColumn(QString::fromLatin1(header));
        numbers.addColumn(QStringLiteral("Number(s)"));
        // Quick to make, so that a profile of the benchmark shows the rows.
        std::u16string digits(std::size_t(count) * 20, u'0');
        std::uint64_t seed = 7;
        for (char16_t& digit : digits) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            digit = char16_t(u'0' + (seed >> 33) % 10);
        }
        std::vector<QStringView> texts;
        for (std::size_t i = 0; i < std::size_t(count); ++i)
            texts.emplace_back(digits.data() + 20 * i, 20);
        numbers.appendRows(std::span<const QStringView>(texts));
        const QString kind = QStringLiteral("Decimal To Hexadecimal");
        std::u16string number, result = u"56BC75E2D63100000";
        state.ResumeTiming();
        for (int i = 1; i <= count; ++i) {
            const ListText entry = numbers.mainTextView(i);
            number.resize(std::size_t(entry.size()));
            for (qsizetype c = 0; c < entry.size(); ++c)
                number[std::size_t(c)] = entry.at(c);
            result[std::size_t(i % 16)] = u"0123456789ABCDEF"[i % 16];
            const int row = results.appendRowSharing(QStringView(number), numbers, i);
            results.setSubText(row, 1, QStringView(kind));
            results.setSubText(row, 2, QStringView(result));
        }
        benchmark::DoNotOptimize(results.entryCount());
    }
}

} // namespace

BENCHMARK(conversionRun)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(resultRows)->Arg(10'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
