#!/usr/bin/env bash
# Sets up, builds and runs every test. TALGROVE_SANITIZE=1 builds with the
# address and undefined-behaviour sanitizers in a build folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
if [ "${TALGROVE_SANITIZE:-0}" = "1" ]; then
  dir=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALGROVE_SANITIZE=ON -DTALGROVE_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir=build-release
  flags=(-DCMAKE_BUILD_TYPE=Release)
fi
# TALGROVE_JOBS caps the build and test jobs (default: every core).
jobs=${TALGROVE_JOBS:-$(nproc)}
cmake -S . -B "$dir" -G Ninja -DTALGROVE_WERROR="${TALGROVE_WERROR:-OFF}" "${flags[@]}"
cmake --build "$dir" -j "$jobs"
# Tests never need a display; the window code is exercised offscreen.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --test-dir "$dir" --output-on-failure -j "$jobs"
