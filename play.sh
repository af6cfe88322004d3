#!/usr/bin/env bash
# Installs what is missing, builds the game optimised, makes its assets and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build build/release --parallel "$(nproc)" --target quillvantage assets
exec build/release/bin/quillvantage "$@"
