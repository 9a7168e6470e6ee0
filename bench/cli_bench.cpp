// `radixmill convert` over a 1,000,000-line file of 1-20 digit decimals, the
// whole program run as a shell would run it, output to /dev/null. Reports the
// wall time and the program's peak memory.
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>
#include <sys/resource.h>

namespace {

void convertCommand(benchmark::State& state) {
    QTemporaryDir dir;
    const QString input = dir.filePath("numbers.txt");
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the input");
            return;
        }
        std::mt19937_64 rng(5);
        QByteArray text;
        for (int i = 0; i < 1'000'000; ++i) {
            const int digits = 1 + static_cast<int>(rng() % 20);
            for (int d = 0; d < digits; ++d)
                text += static_cast<char>('0' + rng() % 10);
            text += '\n';
        }
        file.write(text);
    }
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral(RADIXMILL_BINARY), {"convert", input});
        if (!process.waitForFinished(300000) || process.exitCode() != 0)
            state.SkipWithError("the program failed");
    }
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    state.counters["peak_MB"] = static_cast<double>(children.ru_maxrss) / 1024.0;
}

} // namespace

BENCHMARK(convertCommand)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
