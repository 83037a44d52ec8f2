#!/usr/bin/env bash
# Builds the sanitizer build's game and plays random battles with it (300 by
# default, over TALGROVE_JOBS processes); fails when any battle crashed, hung
# or drew a sanitizer report. Arguments go to scripts/soak.py (--battles N,
# --jobs N, --seed N, --limit SECONDS, --out DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
dir=build-sanitize
jobs=${TALGROVE_JOBS:-4}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALGROVE_SANITIZE=ON -DTALGROVE_BENCH=OFF \
  -DTALGROVE_WERROR="${TALGROVE_WERROR:-OFF}" >/dev/null
cmake --build "$dir" -j "$jobs" --target talgrove
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec python3 scripts/soak.py "$dir/app/talgrove" --jobs "$jobs" "$@"
