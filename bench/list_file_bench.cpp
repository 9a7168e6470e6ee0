// SPDX-License-Identifier: MIT
// Loading a 1,000,000-line list file (LF and CR LF line ends) into the number
// list model, with an event pump that does nothing. Reports time and the
// process's peak memory (run one variant alone with --benchmark_filter for
// its own peak).
#include "bench_support.h"
#include "input/list_file.h"
#include "support/doubles.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>
#include <random>

using namespace radixmill;

namespace {

QString writeList(const QTemporaryDir& dir, const char* lineEnd) {
    const QString path =
        dir.filePath(QString::fromLatin1(lineEnd[0] == '\r' ? "crlf.txt" : "lf.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    std::mt19937_64 rng(3);
    QByteArray chunk;
    for (int i = 0; i < 1'000'000; ++i) {
        chunk += QByteArray::number(static_cast<qulonglong>(rng() % 100'000'000'000ULL));
        chunk += lineEnd;
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

void loadListFile(benchmark::State& state, const char* lineEnd) {
    QTemporaryDir dir;
    const QString path = writeList(dir, lineEnd);
    for (auto _ : state) {
        testing::FakeForm headless;
        LoadListFile(headless.listView1, path, headless.events, headless.messages);
        if (headless.listView1.entryCount() < 1'000'000)
            state.SkipWithError("lines went missing");
    }
    state.counters["peak_MB"] = peakResidentMegabytes();
}

} // namespace

BENCHMARK_CAPTURE(loadListFile, lf, "\n")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadListFile, crlf, "\r\n")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
