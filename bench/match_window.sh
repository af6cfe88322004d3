#!/usr/bin/env bash
# The match frame of match_bench, and the court editor's frame under its how-to-play page, drawn in a window
# under a virtual display of the game's size: through the renderer the window picks for itself (where
# OpenGL is Mesa's software rasteriser, as here, SDL's software renderer), then through SDL's software
# renderer and its OpenGL one (Mesa) by name. Prints, for each, "<frame>_window_<renderer>_vs_budget:
# ratio <frame/16.7 ms>" and "<frame>_window_<renderer>_ms: <ms>".
# Usage: bench/match_window.sh [folder of match_bench and its assets, default build/bench/bin]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/bench/bin}"
for driver in default software opengl; do
  if [ "$driver" = default ]; then chosen=(-u SDL_RENDER_DRIVER); else chosen=(SDL_RENDER_DRIVER="$driver"); fi
  (cd "$bin" && env "${chosen[@]}" QV_MATCH_WINDOW=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ./match_bench \
    --benchmark_filter='BM_MatchFrame|BM_EditorOverlayFrame|BM_FrameBudget') |
    awk '{ print } /^[a-z_]+_window_.*_vs_budget: ratio [0-9.]+$/ {
      name = $1; sub(/_vs_budget:$/, "", name); printf "%s_ms: %.2f\n", name, $3 * 1000.0 / 60.0 }'
done
