#!/usr/bin/env bash
# Installs what is missing, builds everything with the address, leak and undefined-behaviour sanitizers
# and warnings as errors, makes the assets and runs every test through CTest. The game's own code is
# optimised in that build (CMakeLists.txt), so the warnings only the optimiser finds stop it too. The
# build and the tests use every core this process may run on (nproc): `taskset -c 0,1 ./test.sh` keeps
# them to two.
set -euo pipefail
cd "$(dirname "$0")"
# The wall time of the whole run and of the test run alone, printed however the run ends: CI's time
# limit is watched with these. Beside each, the processor time it took (user and system, of every
# process waited for), which a busy machine changes far less than the wall time.
tests_started=""
tests_cpu=0
ticks=$(getconf CLK_TCK)
cpu_seconds() {
  local stat
  read -r -a stat </proc/$$/stat
  echo $(((stat[15] + stat[16]) / ticks))
}
report_times() {
  local all=$SECONDS cpu
  cpu=$(cpu_seconds)
  if [ -n "$tests_started" ]; then
    echo "test.sh: $((all / 60)) min $((all % 60)) s in all (${cpu} CPU s);" \
      "tests $(((all - tests_started) / 60)) min $(((all - tests_started) % 60)) s ($((cpu - tests_cpu)) CPU s)"
  else
    echo "test.sh: $((all / 60)) min $((all % 60)) s in all (${cpu} CPU s); the tests did not start"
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
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_WERROR=ON -DQV_TESTS=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
tests_started=$SECONDS
tests_cpu=$(cpu_seconds)
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
