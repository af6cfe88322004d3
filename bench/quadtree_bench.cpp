// The engine's overlap call (quad tree) against a test of every pair of the same swept hulls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/FeTypedGroup.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/objects/FeObject.h"

using namespace feather;

namespace {

using Group = FeTypedGroup<FeObject>;

// Objects of a bird's size scattered over a 1920 by 1080 game, each having moved a little this frame.
std::shared_ptr<Group> scene(int count, unsigned seed) {
    // The generator is seeded by the caller, so the tree benchmark and its brute-force partner
    // build identical objects from the same count and seed.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> px(0, 1880), py(0, 1040), size(16, 48), step(-8, 8);
    auto group = std::make_shared<Group>();
    for (int i = 0; i < count; ++i) {
        // The language does not fix the order in which these four draws are made, so scenes may
        // differ between toolchains, but not between two benchmarks of one build.
        auto o = std::make_shared<FeObject>(px(rng), py(rng), size(rng), size(rng));
        o->last->set(o->x - step(rng), o->y - step(rng));
        group->add(o);
    }
    return group;
}

// Sets the engine's static world state, which outlives this object; each benchmark creates one
// before its scene.
struct World {
    World() {
        if (FeG::worldBounds == nullptr) FeG::worldBounds = FeRect::get();
        // Spans -10 to 1930 across and -10 to 1090 down, so an object's current rectangle, which
        // ends by 1928 (1880 + 48) and 1088, lies inside.
        FeG::worldBounds->set(-10, -10, 1940, 1100);
        FeG::worldDivisions = 6;
    }
};

// Compares the boxes covering each object's last and current positions. With x 10, last x 4 and
// width 20, the hull starts at 4 and is 26 wide, ending at 30. The comparisons are strict, so a
// hull starting exactly at 30 only touches and does not count.
bool hullsMeet(const FeObject& a, const FeObject& b) {
    const double ax = std::fmin(a.x, a.last->x), ay = std::fmin(a.y, a.last->y);
    const double aw = a.width + std::fabs(a.x - a.last->x), ah = a.height + std::fabs(a.y - a.last->y);
    const double bx = std::fmin(b.x, b.last->x), by = std::fmin(b.y, b.last->y);
    const double bw = b.width + std::fabs(b.x - b.last->x), bh = b.height + std::fabs(b.y - b.last->y);
    return ax + aw > bx && ax < bx + bw && ay + ah > by && ay < by + bh;
}

bool takesPart(const FeObject& o) {
    return o.exists && o.allowCollisions != FeObject::NONE;
}

void BM_QuadTreeOneGroup(benchmark::State& state) {
    World world;
    auto group = scene(static_cast<int>(state.range(0)), 1);
    int pairs = 0;
    FeOverlapNotify count = [&](const std::shared_ptr<FeBasic>&, const std::shared_ptr<FeBasic>&) {
        ++pairs;
    };
    for (auto _ : state) {
        // Reset on each pass, so the counter reports the pairs of one pass, not a sum over all
        // iterations.
        pairs = 0;
        benchmark::DoNotOptimize(FeG::overlap(group, nullptr, count));
    }
    state.counters["pairs"] = pairs;
    group->destroy();
}

void BM_BruteOneGroup(benchmark::State& state) {
    World world;
    auto group = scene(static_cast<int>(state.range(0)), 1);
    int pairs = 0;
    for (auto _ : state) {
        pairs = 0;
        const auto& members = *group->members;
        for (size_t i = 0; i < members.size(); ++i) {
            const FeObject& a = *members[i];
            if (!takesPart(a)) continue;
            // Starting at i + 1 meets each pair once and never an object with itself: 200 objects
            // give 19,900 pairs.
            for (size_t j = i + 1; j < members.size(); ++j)
                if (takesPart(*members[j]) && hullsMeet(a, *members[j])) ++pairs;
        }
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = pairs;
    group->destroy();
}

void BM_QuadTreeTwoGroups(benchmark::State& state) {
    World world;
    // The argument is the total over both groups: 200 means 100 in each, or 10,000 cross pairs.
    // The seeds differ because equal ones would lay every object exactly on a twin.
    auto first = scene(static_cast<int>(state.range(0)) / 2, 2);
    auto second = scene(static_cast<int>(state.range(0)) / 2, 3);
    int pairs = 0;
    FeOverlapNotify count = [&](const std::shared_ptr<FeBasic>&, const std::shared_ptr<FeBasic>&) {
        ++pairs;
    };
    for (auto _ : state) {
        pairs = 0;
        benchmark::DoNotOptimize(FeG::overlap(first, second, count));
    }
    state.counters["pairs"] = pairs;
    first->destroy();
    second->destroy();
}

void BM_BruteTwoGroups(benchmark::State& state) {
    World world;
    auto first = scene(static_cast<int>(state.range(0)) / 2, 2);
    auto second = scene(static_cast<int>(state.range(0)) / 2, 3);
    int pairs = 0;
    for (auto _ : state) {
        pairs = 0;
        for (const auto& a : *first->members) {
            if (!takesPart(*a)) continue;
            for (const auto& b : *second->members)
                if (takesPart(*b) && hullsMeet(*a, *b)) ++pairs;
        }
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = pairs;
    first->destroy();
    second->destroy();
}

// These sizes must agree with the list in main, which looks results up by names such as
// BM_QuadTreeOneGroup/200.
BENCHMARK(BM_QuadTreeOneGroup)->Arg(20)->Arg(200)->Arg(2000);
BENCHMARK(BM_BruteOneGroup)->Arg(20)->Arg(200)->Arg(2000);
BENCHMARK(BM_QuadTreeTwoGroups)->Arg(20)->Arg(200)->Arg(2000);
BENCHMARK(BM_BruteTwoGroups)->Arg(20)->Arg(200)->Arg(2000);

} // namespace

int main(int argc, char** argv) {
    std::vector<qvbench::Ratio> ratios;
    for (const char* n : {"20", "200", "2000"}) {
        ratios.push_back({std::string("overlap_one_group_") + n, std::string("BM_QuadTreeOneGroup/") + n,
                          std::string("BM_BruteOneGroup/") + n});
        ratios.push_back({std::string("overlap_two_groups_") + n, std::string("BM_QuadTreeTwoGroups/") + n,
                          std::string("BM_BruteTwoGroups/") + n});
    }
    return qvbench::runWithRatios(argc, argv, ratios);
}
