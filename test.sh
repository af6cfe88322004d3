#!/usr/bin/env bash
# Installs what is missing, builds everything with the address, leak and undefined-behaviour
# sanitizers, makes the assets and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_TESTS=ON >/dev/null
cmake --build build/test --parallel "$(nproc)"
cd build/test
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
