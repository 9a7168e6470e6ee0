// SPDX-License-Identifier: MIT
// ConvertNumber against GMP (mpz_set_str + mpz_get_str, upper case) on the
// same inputs, side by side in one run; prints the time ratio per workload.
//
// Times on a busy machine wander; instruction counts do not. With
// `--passes=A` (any workload letter) the program converts that workload once
// on each side and exits, for
//   valgrind --tool=callgrind --toggle-collect='*enginePass*' bench_engine --passes=A
// and the same with '*gmpPass*'. With `--alternate=N` it times N rounds of
// one pass per side, taking turns, and prints the median of the rounds'
// ratios: a load that comes and goes then weighs on both sides alike.
#include "engine/conversion.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gmp.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using radixmill::engine::modNumberSystem::ConvertNumber;

namespace {

struct Workload {
    const char* name;
    std::size_t count;
    unsigned from, to;
    std::size_t minDigits, maxDigits;
};

// A: 20-digit decimals to hex; B: 100-digit decimals to binary; C: 300-digit
// decimals to hex; D: 1000-bit binaries to decimal; E: 1-6 digit decimals to octal.
const Workload Workloads[] = {
    {"A", 1'000'000, 10, 16, 20, 20}, {"B", 100'000, 10, 2, 100, 100},
    {"C", 10'000, 10, 16, 300, 300},  {"D", 10'000, 2, 10, 1000, 1000},
    {"E", 1'000'000, 10, 8, 1, 6},
};

struct Inputs {
    std::vector<std::u16string> wide;
    std::vector<std::string> narrow;
};

const Inputs& inputsFor(const Workload& w) {
    static std::map<std::string, Inputs> cache;
    Inputs& in = cache[w.name];
    if (!in.wide.empty())
        return in;
    std::mt19937_64 rng(42);
    for (std::size_t i = 0; i < w.count; ++i) {
        std::size_t length = w.minDigits + rng() % (w.maxDigits - w.minDigits + 1);
        std::string s;
        s += static_cast<char>('1' + rng() % (w.from == 2 ? 1 : 9)); // no leading zero
        while (s.size() < length)
            s += static_cast<char>('0' + rng() % w.from);
        in.narrow.push_back(s);
        in.wide.emplace_back(s.begin(), s.end());
    }
    return in;
}

// One pass over a workload's inputs on each side; kept out of line so that
// callgrind can count them apart.
// The engine is called as the program calls it, with the bases as numbers.
__attribute__((noinline)) void enginePass(const Inputs& in, const Workload& w) {
    for (const auto& number : in.wide)
        benchmark::DoNotOptimize(ConvertNumber(number, w.from, w.to));
}

// Like ConvertNumber, each conversion hands back a string of its own; the
// number itself is reused, which spares GMP an allocation.
__attribute__((noinline)) void gmpPass(const Inputs& in, const Workload& w, mpz_t z) {
    void (*freeString)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &freeString);
    for (const auto& number : in.narrow) {
        mpz_set_str(z, number.c_str(), static_cast<int>(w.from));
        char* text = mpz_get_str(nullptr, -static_cast<int>(w.to), z);
        benchmark::DoNotOptimize(text);
        freeString(text, std::char_traits<char>::length(text) + 1);
    }
}

void convertNumber(benchmark::State& state, const Workload* w) {
    const Inputs& in = inputsFor(*w);
    for (auto _ : state)
        enginePass(in, *w);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.wide.size()));
}

void gmp(benchmark::State& state, const Workload* w) {
    const Inputs& in = inputsFor(*w);
    mpz_t z;
    mpz_init(z);
    for (auto _ : state)
        gmpPass(in, *w, z);
    mpz_clear(z);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.narrow.size()));
}

// The --passes=X mode: one pass of workload X on each side. False when the
// argument names no workload.
bool runPasses(const std::string& letter) {
    for (const auto& w : Workloads) {
        if (letter != w.name)
            continue;
        const Inputs& in = inputsFor(w);
        mpz_t z;
        mpz_init(z);
        enginePass(in, w);
        gmpPass(in, w, z);
        mpz_clear(z);
        std::printf("workload %s: %zu conversions on each side\n", w.name, in.wide.size());
        return true;
    }
    return false;
}

// Remembers each benchmark's time so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median stands for the benchmark.
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\n%-9s %16s %16s %8s\n", "workload", "ConvertNumber ms", "GMP ms", "ratio");
        for (const auto& w : Workloads) {
            auto ours = seconds_.find(std::string("ConvertNumber/") + w.name);
            auto theirs = seconds_.find(std::string("GMP/") + w.name);
            if (ours == seconds_.end() || theirs == seconds_.end())
                continue;
            std::printf("%-9s %16.1f %16.1f %8.2f\n", w.name, ours->second, theirs->second,
                        ours->second / theirs->second);
        }
    }

  private:
    std::map<std::string, double> seconds_;
};

double secondsOf(const std::function<void()>& pass) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The --alternate=N mode.
void runAlternating(int rounds) {
    std::printf("%-9s %16s %16s %8s   (medians of %d alternating rounds)\n", "workload",
                "ConvertNumber ms", "GMP ms", "ratio", rounds);
    for (const auto& w : Workloads) {
        const Inputs& in = inputsFor(w);
        mpz_t z;
        mpz_init(z);
        std::vector<double> ours, theirs, ratios;
        for (int r = 0; r < rounds; ++r) {
            const std::function<void()> engine = [&] { enginePass(in, w); };
            const std::function<void()> gmp = [&] { gmpPass(in, w, z); };
            // Each side goes first every other round.
            const double first = secondsOf(r % 2 == 0 ? engine : gmp);
            const double second = secondsOf(r % 2 == 0 ? gmp : engine);
            ours.push_back(r % 2 == 0 ? first : second);
            theirs.push_back(r % 2 == 0 ? second : first);
            ratios.push_back(ours.back() / theirs.back());
        }
        mpz_clear(z);
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::printf("%-9s %16.1f %16.1f %8.2f\n", w.name, 1e3 * median(ours), 1e3 * median(theirs),
                    median(ratios));
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string passes = "--passes=";
    if (argc == 2 && std::string(argv[1]).starts_with(passes)) {
        if (runPasses(std::string(argv[1]).substr(passes.size())))
            return 0;
        std::fprintf(stderr, "no such workload: %s\n", argv[1]);
        return 2;
    }
    const std::string alternate = "--alternate=";
    if (argc == 2 && std::string(argv[1]).starts_with(alternate)) {
        const int rounds = std::atoi(argv[1] + alternate.size());
        if (rounds < 1) {
            std::fprintf(stderr, "--alternate needs a number of rounds\n");
            return 2;
        }
        runAlternating(rounds);
        return 0;
    }
    for (const auto& w : Workloads) {
        benchmark::RegisterBenchmark((std::string("ConvertNumber/") + w.name).c_str(),
                                     convertNumber, &w)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("GMP/") + w.name).c_str(), gmp, &w)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
