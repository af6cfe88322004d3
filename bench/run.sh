#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all; each ends with "<name>: ratio <engine/baseline>" lines.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON >/dev/null
cmake --build build/bench --parallel "$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for b in build/bench/bench/*_bench; do
  echo "== $(basename "$b")"
  (cd build/bench/bin && "../bench/$(basename "$b")")
done
