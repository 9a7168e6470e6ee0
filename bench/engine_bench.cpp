// SPDX-License-Identifier: MIT
// ConvertNumber against GMP (mpz_set_str + mpz_get_str, upper case) on the
// same inputs, side by side in one run; prints the time ratio per workload.
#include "engine/conversion.h"

#include <benchmark/benchmark.h>
#include <cstdio>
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

std::u16string decimal(unsigned n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

void convertNumber(benchmark::State& state, const Workload* w) {
    const Inputs& in = inputsFor(*w);
    const std::u16string from = decimal(w->from), to = decimal(w->to);
    for (auto _ : state) {
        for (const auto& number : in.wide)
            benchmark::DoNotOptimize(ConvertNumber(number, from, to));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.wide.size()));
}

void gmp(benchmark::State& state, const Workload* w) {
    const Inputs& in = inputsFor(*w);
    // Like ConvertNumber, each conversion hands back a string of its own;
    // the number itself is reused, which spares GMP an allocation.
    mpz_t z;
    mpz_init(z);
    void (*freeString)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &freeString);
    for (auto _ : state) {
        for (const auto& number : in.narrow) {
            mpz_set_str(z, number.c_str(), static_cast<int>(w->from));
            char* text = mpz_get_str(nullptr, -static_cast<int>(w->to), z);
            benchmark::DoNotOptimize(text);
            freeString(text, std::char_traits<char>::length(text) + 1);
        }
    }
    mpz_clear(z);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * in.narrow.size()));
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

} // namespace

int main(int argc, char** argv) {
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
