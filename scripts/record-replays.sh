#!/usr/bin/env bash
# Records the golden replays again: every tests/replays/NAME.script is played
# headless from a fresh store (given NAME.store.json's keys when there is
# one) and written to tests/replays/NAME.replay, once it plays back the same.
# Run it after a change that alters the game's behaviour or content on
# purpose, and commit the replays with the change.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TALGROVE_BUILD:-build-release}
jobs=${TALGROVE_JOBS:-$(nproc)}
if [ ! -f "$build/build.ninja" ]; then
  ./scripts/setup.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" -j "$jobs" --target talgrove
binary="$build/app/talgrove"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for script in tests/replays/*.script; do
  name=$(basename "$script" .script)
  store=()
  if [ -f "tests/replays/$name.store.json" ]; then store=(--store-json "tests/replays/$name.store.json"); fi
  if ! "$binary" --headless --data "$work/$name" "${store[@]}" --script "$script" \
      --record "$work/$name.replay" >"$work/$name.out" 2>&1; then
    echo "$script failed; tests/replays/$name.replay is left as it was:" >&2
    cat "$work/$name.out" >&2
    status=1
    continue
  fi
  if ! "$binary" --headless --replay "$work/$name.replay" --verify >"$work/$name.check" 2>&1; then
    echo "$name: the new recording does not play back the same:" >&2
    cat "$work/$name.check" >&2
    status=1
    continue
  fi
  mv "$work/$name.replay" "tests/replays/$name.replay"
  echo "recorded tests/replays/$name.replay ($(grep -c '^digest' "tests/replays/$name.replay") seconds)"
done
exit $status
