#!/usr/bin/env bash
# The match frame of match_bench drawn in a window under a virtual display of the game's size, once through
# SDL's software renderer and once through its OpenGL one (Mesa). Prints, for each,
# "match_frame_window_<driver>_vs_budget: ratio <frame/16.7 ms>" and "match_frame_window_<driver>_ms: <ms>".
# Usage: bench/match_window.sh [folder of match_bench and its assets, default build/bench/bin]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/bench/bin}"
for driver in software opengl; do
  (cd "$bin" && QV_MATCH_WINDOW=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER="$driver" \
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ./match_bench --benchmark_filter='BM_MatchFrame|BM_FrameBudget') |
    awk '{ print } /^match_frame_window_.*_vs_budget: ratio [0-9.]+$/ {
      name = $1; sub(/_vs_budget:$/, "", name); printf "%s_ms: %.2f\n", name, $3 * 1000.0 / 60.0 }'
done
