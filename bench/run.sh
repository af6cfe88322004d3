#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all; each ends with "<name>: ratio <engine/baseline>" lines.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON >/dev/null
cmake --build build/bench --parallel "$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Most live in bench/; the match's live in bin/ beside the game data they read.
for b in build/bench/bench/*_bench build/bench/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  (cd build/bench/bin && "$(realpath "$b")")
done
