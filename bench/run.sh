#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all; each ends with "<name>: ratio <engine/baseline>" lines.
set -euo pipefail
cd "$(dirname "$0")/.."
QV_WITH_XVFB=1 scripts/setup.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON >/dev/null
cmake --build build/bench --parallel "$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Most live in bench/; the match's live in bin/ beside the game data they read.
for b in build/bench/bench/*_bench build/bench/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if [ "$(basename "$b")" = postprocess_bench ]; then
    # Drawn with OpenGL in a window: Mesa under a virtual display of the game's size.
    (cd build/bench/bin && SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$(realpath "$b")")
    continue
  fi
  (cd build/bench/bin && "$(realpath "$b")")
done
