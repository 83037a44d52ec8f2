#!/usr/bin/env bash
# Installs the Debian packages the build needs (skips what is present).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config
  libbox2d-dev libglm-dev nlohmann-json3-dev libsqlite3-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
  libcli11-dev googletest libgtest-dev libbenchmark-dev gnuplot-nox libxxhash-dev python3 clang-format
  locales libstb-dev
  python3-mido fluidsynth fluid-soundfont-gm vorbis-tools)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}"
fi
# A locale with a decimal comma, so the number-text test can show that the
# C library's locale changes neither what the game writes nor what it reads.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
