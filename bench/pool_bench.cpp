// Pooled points against plain heap allocation: the pool exists so that per-frame temporaries cost no
// allocation, so its get/put must beat new/delete.
#include <benchmark/benchmark.h>

#include "bench/support/BenchRatio.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"

namespace {

using feather::FePoint;
using feather::FeRect;

// Both sides of each ratio do this many operations per iteration, so their times per iteration
// compare directly; SetItemsProcessed multiplies by it to give a rate per single operation.
constexpr int kBatch = 64;

// A batch of live temporaries at once, as a frame's code holds several before giving them back.
void BM_PoolPointGetPut(benchmark::State& state) {
    FePoint* held[kBatch];
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            held[i] = FePoint::get(i, -i);
        // Lets the pointers escape, so the optimiser must assume the points are used and cannot
        // drop the gets as dead work.
        benchmark::DoNotOptimize(held);
        // The puts wait until all 64 gets are done, so 64 distinct points are out at once; a put
        // straight after each get would need only one.
        for (int i = 0; i < kBatch; ++i)
            held[i]->put();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PoolPointGetPut);

// The baseline for BM_PoolPointGetPut: the same batch, values and barriers, so only the source of
// the points differs.
void BM_NewDeletePoint(benchmark::State& state) {
    FePoint* held[kBatch];
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            held[i] = new FePoint(i, -i);
        // C++ allows a matching new and delete to be left out altogether; without this barrier the
        // loop could end up timing nothing.
        benchmark::DoNotOptimize(held);
        for (int i = 0; i < kBatch; ++i)
            delete held[i];
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_NewDeletePoint);

// The weak-argument pattern: a throw-away point handed to an operation that puts it back.
void BM_PoolWeakArgument(benchmark::State& state) {
    // Taken once outside the timed loop, so the accumulator's own get and put stay out of the
    // result.
    FePoint* acc = FePoint::get();
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            acc->addPoint(FePoint::weak(1, 1));
        benchmark::DoNotOptimize(acc->x);
    }
    acc->put();
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PoolWeakArgument);

void BM_NewDeleteArgument(benchmark::State& state) {
    FePoint* acc = new FePoint();
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            FePoint* arg = new FePoint(1, 1);
            // Forces the argument to exist as a real heap object, since its whole life fits in one
            // pass and could otherwise be optimised away.
            benchmark::DoNotOptimize(arg);
            acc->addPoint(arg);
            // A point made with new stays the caller's after addPoint, unlike the weak one, so it
            // is freed here.
            delete arg;
        }
        benchmark::DoNotOptimize(acc->x);
    }
    delete acc;
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_NewDeleteArgument);

void BM_PoolRectGetPut(benchmark::State& state) {
    FeRect* held[kBatch];
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            held[i] = FeRect::get(i, i, 10, 10);
        benchmark::DoNotOptimize(held);
        for (int i = 0; i < kBatch; ++i)
            held[i]->put();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PoolRectGetPut);

void BM_NewDeleteRect(benchmark::State& state) {
    FeRect* held[kBatch];
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            held[i] = new FeRect(i, i, 10, 10);
        benchmark::DoNotOptimize(held);
        for (int i = 0; i < kBatch; ++i)
            delete held[i];
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_NewDeleteRect);

} // namespace

int main(int argc, char** argv) {
    // Each row gives the printed name, the pooled benchmark and its heap counterpart. The strings
    // must match the registered function names, so a renamed benchmark has to be renamed here too.
    return qvbench::runWithRatios(argc, argv,
                                  {{"pool_point_get_put", "BM_PoolPointGetPut", "BM_NewDeletePoint"},
                                   {"pool_weak_argument", "BM_PoolWeakArgument", "BM_NewDeleteArgument"},
                                   {"pool_rect_get_put", "BM_PoolRectGetPut", "BM_NewDeleteRect"}});
}
