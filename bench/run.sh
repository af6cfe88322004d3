#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all; each ends with "<name>: ratio <engine/baseline>" lines.
set -euo pipefail
cd "$(dirname "$0")/.."
QV_WITH_XVFB=1 scripts/setup.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON >/dev/null
# QV_BENCH_JOBS caps the build on a shared machine; by default it uses every core.
cmake --build build/bench --parallel "${QV_BENCH_JOBS:-$(nproc)}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Most live in bench/; the match's live in bin/ beside the game data they read.
for b in "$PWD"/build/bench/bench/*_bench "$PWD"/build/bench/bin/*_bench; do
  # Absolute before the cd into bin/ below: a path relative to the checkout means nothing from there.
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if [ "$(basename "$b")" = postprocess_bench ]; then
    # Drawn with OpenGL in a window: Mesa under a virtual display of the game's size, asked for by name
    # (left to itself, a window on a software rasteriser draws with SDL's software renderer).
    (cd build/bench/bin && SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$b")
    continue
  fi
  if [ "$(basename "$b")" = matchentry_bench ] || [ "$(basename "$b")" = screenchange_bench ]; then
    # The match entry's career lines run headless; its first versus match, and every screen change and
    # settled screen, in windows of 1920 x 1080 and 1280 x 720 drawn by SDL's software renderer, each on a
    # virtual display of its own size that the bench starts; this one tells it that windows can be drawn.
    (cd build/bench/bin && xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$b")
    continue
  fi
  if [ "$(basename "$b")" = startup_bench ]; then
    # Headless starts, then the program in its own window on a virtual display of the game's size.
    (cd build/bench/bin && xvfb-run -a -s "-screen 0 1920x1080x24" "$b")
    continue
  fi
  (cd build/bench/bin && "$b")
done
# The match frame and the editor under its how-to-play page in a real window: the renderer the window
# picks, then SDL's software and OpenGL renderers by name.
echo "== match_window"
bench/match_window.sh build/bench/bin
# The title's frames with a picture of 4096 x 4096 in a real window: the renderer the window picks, then SDL's
# software and OpenGL renderers by name.
echo "== titlepicture_window"
bench/titlepicture_window.sh build/bench/bin
# The optimised game under bounded address space, in a window of its own whatever the runs above were told.
echo "== memory_limit"
bench/memory_limit.sh build/bench/bin
