#!/usr/bin/env bash
# The frames of the title when its picture of VERSUS is one of 4096 x 4096 pixels at 16 bits a channel, in a
# window under a virtual display of the game's size (titlepicture_bench with QV_TITLE_WINDOW=1), in windows of
# 1920 x 1080 and 1280 x 720: through the renderer the window picks for itself (where OpenGL is Mesa's
# software rasteriser, as here, SDL's software renderer), then through SDL's software renderer and its
# OpenGL one (Mesa) by name. Prints, for each, "title_picture_4096_16bit_versus_window_<renderer>_<size>_
# busiest_frame_vs_budget: ratio <frame/16.7 ms>".
# Usage: bench/titlepicture_window.sh [folder of titlepicture_bench and its assets, default build/bench/bin]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/bench/bin}"
for driver in default software opengl; do
  if [ "$driver" = default ]; then chosen=(-u SDL_RENDER_DRIVER); else chosen=(SDL_RENDER_DRIVER="$driver"); fi
  (cd "$bin" && env "${chosen[@]}" QV_TITLE_WINDOW=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ./titlepicture_bench)
done
