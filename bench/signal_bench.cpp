// Signal dispatch to 1, 10 and 100 listeners, against calling the same member functions through a plain
// vector of std::function in the same run.
#include <functional>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "engine/core/base/FeSignal1.h"

namespace {

// The work behind every listener: both benchmarks end in the same hit(), so what differs between
// their times is the way the call gets there.
struct Counter {
    long total = 0;
    void hit(int amount) { total += amount; }
};

void BM_SignalDispatch(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    // Sized once and not grown afterwards, since the listeners point at its elements and a
    // reallocation would leave those pointers dangling.
    std::vector<Counter> counters(n);
    feather::FeSignal1<int> signal;
    for (Counter& c : counters)
        signal.add({&c, &Counter::hit});
    for (auto _ : state)
        signal.dispatch1(1);
    // Makes a total observable, so that the additions aren't optimised away; front() needs n of at
    // least 1, which the registered arguments give.
    benchmark::DoNotOptimize(counters.front().total);
}

void BM_FunctionVector(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Counter> counters(n);
    std::vector<std::function<void(int)>> listeners;
    for (Counter& c : counters)
        listeners.emplace_back([&c](int amount) { c.hit(amount); });
    for (auto _ : state)
        for (std::size_t i = 0; i < listeners.size(); ++i)
            listeners[i](1);
    benchmark::DoNotOptimize(counters.front().total);
}

// Each Arg becomes n and the suffix of the run's name, as in "BM_SignalDispatch/10"; main's ratios
// name the runs by these strings, so change both together.
BENCHMARK(BM_SignalDispatch)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_FunctionVector)->Arg(1)->Arg(10)->Arg(100);

} // namespace

int main(int argc, char** argv) {
    return qvbench::runWithRatios(
        argc, argv,
        {{"signal_dispatch_1", "BM_SignalDispatch/1", "BM_FunctionVector/1"},
         {"signal_dispatch_10", "BM_SignalDispatch/10", "BM_FunctionVector/10"},
         {"signal_dispatch_100", "BM_SignalDispatch/100", "BM_FunctionVector/100"}});
}
