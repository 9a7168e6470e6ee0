// A conversion run over 1,000,000 numbers (random decimals of 1-20 digits,
// "Decimal To Hexadecimal") into the real results model, with an event pump
// that does nothing. Reports the time and the process's peak memory.
#include "bench_support.h"
#include "core/form.h"
#include "run/conversion_run.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace radixmill;

namespace {

struct NoPump : EventPump {
    void processEvents() override {}
};
struct NoMessages : MessageBoxes {
    void show(const QString&, MessageIcon, const QString&) override {}
};
struct NoPrompt : TextPrompt {
    QString ask(const QString&) override { return {}; }
};
struct NoFiles : FileDialog {
    void showOpen() override {}
    void showSave() override {}
};
struct NoClipboard : Clipboard {
    void clear() override {}
    void setText(const QString&) override {}
};
struct NoProgress : ProgressBar {
    void setValue(double) override {}
};
struct FixedKind : KindSelector {
    QString currentText() const override { return text; }
    QString text = QStringLiteral("Decimal To Hexadecimal");
};

void conversionRun(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ListView numbers;
    numbers.addColumn("Number(s)");
    std::mt19937_64 rng(7);
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QString s;
        const int digits = 1 + static_cast<int>(rng() % 20);
        for (int d = 0; d < digits; ++d)
            s += QChar('0' + static_cast<int>(rng() % 10));
        texts.push_back(s);
    }
    numbers.appendRows(texts);
    texts.clear();
    texts.shrink_to_fit();

    NoPump pump;
    NoMessages messages;
    NoPrompt prompt;
    NoProgress progress;
    FixedKind kind;
    PointerSetting pointer;
    NoFiles files;
    NoClipboard clipboard;
    for (auto _ : state) {
        ListView results(true);
        results.addColumn("Number(s)");
        results.addColumn("Conversion");
        results.addColumn("Result");
        Form form{numbers, results,  kind,   progress, pointer,
                  pump,    messages, prompt, files,    clipboard};
        PushButton17_Click(form);
        benchmark::DoNotOptimize(results.rowCount());
    }
    state.counters["peak_MB"] = peakResidentMegabytes();
}

} // namespace

BENCHMARK(conversionRun)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
