#!/usr/bin/env bash
# Installs what is missing, checks that the optimised game builds without a warning, builds everything
# with the address, leak and undefined-behaviour sanitizers, makes the assets and runs every test
# through CTest.
set -euo pipefail
cd "$(dirname "$0")"
# The wall time of the whole run and of the test run alone, printed however the run ends: CI's time
# limit is watched with these.
tests_started=""
report_times() {
  local all=$SECONDS
  if [ -n "$tests_started" ]; then
    echo "test.sh: $((all / 60)) min $((all % 60)) s in all; tests $(((all - tests_started) / 60)) min $(((all - tests_started) % 60)) s"
  else
    echo "test.sh: $((all / 60)) min $((all % 60)) s in all; the tests did not start"
  fi
}
trap report_times EXIT
# The window tests (OpenGL post-processing among them) run under a virtual display.
QV_WITH_XVFB=1 scripts/setup.sh
build=build/test
# A folder made by another generator cannot be reused by Ninja; start it afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^CMAKE_GENERATOR:INTERNAL=Ninja$" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
# ccache, when there is one, makes a rebuild after a small change cost only that change; objects are
# shared between build folders and checkouts below the same base folder.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # The precompiled headers are cached only when ccache may trust their macros and timestamps.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
fi
# The optimised build that ./play.sh makes, in its folder, with warnings as errors: optimising finds
# warnings (values that may be used uninitialised, say) that the unoptimised test build never sees. Only
# what play.sh compiles is built here, not the tests or the benchmarks.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build/release --parallel "$(nproc)" --target quillvantage assetgen
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_WERROR=ON -DQV_TESTS=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
tests_started=$SECONDS
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
