// SPDX-License-Identifier: MIT
// `radixmill convert` as a shell runs it, file to file: 1,000,000 lines of
// 20-digit decimals to hexadecimal in each form, a Python one-liner doing
// the same in the same run, and a 10,000,000-line input in each form for
// peak memory. Each run's wall time and peak resident memory are the
// child's own (wait4); at the end the program prints the times side by
// side, the padded forms' ratio to the results form (goal: within 2x) and
// the peaks (goal: under 50 MB).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// A file of `lines` random 20-digit decimals, one per line (made once).
std::string numbersFile(int lines) {
    const QString path = folder().filePath(QStringLiteral("numbers-%1.txt").arg(lines));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        std::mt19937_64 rng(5);
        QByteArray chunk;
        for (int i = 0; i < lines; ++i) {
            chunk += QByteArray::number(10'000'000'000'000'000'000ull +
                                        rng() % 9'000'000'000'000'000'000ull);
            chunk += '\n';
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
    }
    return QFile::encodeName(path).toStdString();
}

struct Finished {
    double seconds = 0, peakMegabytes = 0;
    bool ok = false;
};

// Runs a program with standard output to `output`; its own time and peak.
Finished spawn(std::vector<std::string> args, const std::string& input, const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!input.empty())
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Finished finished;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        finished.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        finished.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
        finished.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return finished;
}

std::map<std::string, double>& bestSeconds() {
    static std::map<std::string, double> best;
    return best;
}

std::map<std::string, double>& peaks() {
    static std::map<std::string, double> peak;
    return peak;
}

void report(benchmark::State& state, const std::string& name, std::vector<std::string> args,
            const std::string& input) {
    const std::string output = QFile::encodeName(folder().filePath("out.txt")).toStdString();
    double peak = 0, best = 1e9;
    for (auto _ : state) {
        // Each run writes a new file: replacing the last run's, which may be
        // hundreds of megabytes, would add the time to free it to this one.
        QFile::remove(folder().filePath("radixmill-out.txt"));
        const Finished run = spawn(args, input, output);
        if (!run.ok) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMegabytes);
        best = std::min(best, run.seconds);
    }
    state.counters["peak_MB"] = peak;
    bestSeconds()[name] = best;
    peaks()[name] = peak;
}

void radixmill(benchmark::State& state, const char* form, int lines) {
    const std::string input = numbersFile(lines);
    report(state, std::string(form) + std::to_string(lines),
           {RADIXMILL_BINARY, "convert", "--quiet", "--from", "10", "--to", "16", "--form", form,
            "-o", QFile::encodeName(folder().filePath("radixmill-out.txt")).toStdString(), input},
           {});
}

void python(benchmark::State& state) {
    report(
        state, "python",
        // The interpreter itself, not a version manager's wrapper.
        {access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3", "-c",
         "import sys\nw=sys.stdout.write\nfor line in sys.stdin: w(format(int(line),'X')+'\\n')"},
        numbersFile(1'000'000));
}

} // namespace

BENCHMARK_CAPTURE(radixmill, results_1M, "results", 1'000'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(radixmill, file_1M, "file", 1'000'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(radixmill, clipboard_1M, "clipboard", 1'000'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(python)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(radixmill, results_10M, "results", 10'000'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(radixmill, file_10M, "file", 10'000'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(radixmill, clipboard_10M, "clipboard", 10'000'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Best of each run, so a noisy moment on the machine weighs less.
    auto& best = bestSeconds();
    if (best.count("results1000000") && best.count("file1000000") &&
        best.count("clipboard1000000") && best.count("python"))
        std::printf("\n1M lines, best of runs: results %.3f s, file %.3f s (%.2fx results), "
                    "clipboard %.3f s (%.2fx results; goal: within 2x), python %.3f s; "
                    "python / results = %.1fx\n",
                    best["results1000000"], best["file1000000"],
                    best["file1000000"] / best["results1000000"], best["clipboard1000000"],
                    best["clipboard1000000"] / best["results1000000"], best["python"],
                    best["python"] / best["results1000000"]);
    if (best.count("results10000000") && best.count("file10000000") &&
        best.count("clipboard10000000"))
        std::printf("10M lines: results %.3f s, file %.3f s (%.2fx results), clipboard %.3f s "
                    "(%.2fx results; goal: within 1.5x)\n",
                    best["results10000000"], best["file10000000"],
                    best["file10000000"] / best["results10000000"], best["clipboard10000000"],
                    best["clipboard10000000"] / best["results10000000"]);
    for (const char* form : {"results", "file", "clipboard"})
        if (peaks().count(std::string(form) + "10000000"))
            std::printf("10M lines, %s form: peak %.1f MB (goal: under 50 MB)\n", form,
                        peaks()[std::string(form) + "10000000"]);
    return 0;
}
