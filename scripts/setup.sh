#!/usr/bin/env bash
# Installs what the build needs from Debian's packages. As root it installs; otherwise it prints the
# exact command and stops, so nobody is surprised by a sudo prompt.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config lld
  libsdl2-dev libsdl2-ttf-dev libstb-dev zlib1g-dev libvorbis-dev libcurl4-openssl-dev nlohmann-json3-dev
  libpugixml-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-league-spartan fonts-dejavu-core
)
# The tests that draw in a real window run under Xvfb; Mesa's GLX vendor library and its software
# drivers (llvmpipe) give that window an OpenGL renderer, which post-processing needs. xdotool types
# keys and moves the pointer in those windows, and ImageMagick's import takes the debugger overlay's
# screenshot: their CTest entries fail without them.
if [ "${QV_WITH_XVFB:-0}" = 1 ]; then
  packages+=(xvfb xauth libgl1 libglx-mesa0 libgl1-mesa-dri xdotool imagemagick)
fi
# One query for them all (one each took two seconds of every test.sh); it fails when one is unknown.
installed=" $({ dpkg-query -W -f='${Package}:${Status}\n' "${packages[@]}" 2>/dev/null || true; } |
  sed -n 's/:install ok installed$//p' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
