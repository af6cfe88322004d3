// A player's pad database beside the game, read at the start: SDL adds a mapping at a time against all
// it holds, so the time grows with the square of the mappings handed to it. The worst the game accepts,
// a file just under its 4 MB bound of distinct short lines for this system, against the few hundred
// milliseconds a start may spend on it.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/support/BenchRatio.h"
#include "platform/files/FileSystem.h"
#include "platform/input/PadDatabase.h"

namespace {

constexpr double kGoalSeconds = 0.3;

// Short distinct lines, as many as fit under the bound: about 70,000, each a pad of its own.
std::string largestDatabase() {
    std::string text;
    char line[128];
    for (unsigned i = 0;; ++i) {
        const int n = std::snprintf(line, sizeof line, "03000000%08x%016x,P%u,a:b0,platform:Linux,\n",
                                    i * 2654435761u, i, i);
        if (text.size() + static_cast<std::size_t>(n) > platform::PadDatabase::MAX_BYTES) return text;
        text.append(line, static_cast<std::size_t>(n));
    }
}

void BM_PadDatabaseUnderItsBound(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("qv_paddatabase_bench_" + std::to_string(::getpid()) + ".txt");
    if (!platform::FileSystem::writeFile(file.string(), largestDatabase())) {
        state.SkipWithError("cannot write the database");
        return;
    }
    int added = 0;
    for (auto _ : state) {
        // Each start begins with SDL's own mappings alone.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        added = platform::PadDatabase::add(file.string());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    state.counters["mappings_added"] = added;
    std::filesystem::remove(file);
}
BENCHMARK(BM_PadDatabaseUnderItsBound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Goal(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(kGoalSeconds);
}
BENCHMARK(BM_Goal)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qvbench::runWithRatios(
        argc, argv,
        {{"pad_database_4mb_vs_300ms", "BM_PadDatabaseUnderItsBound/iterations:3/manual_time",
          "BM_Goal/manual_time"}});
}
