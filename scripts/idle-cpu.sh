#!/usr/bin/env bash
# How much of a core the window's main thread spends on an unchanged screen:
# the base view past the tutorial (nothing moves), under Xvfb, measured over
# SECONDS (default 20) after 6 s of settling. Prints the main thread's and
# the whole process's share of a core and the frame log's last 600 frames.
#   scripts/idle-cpu.sh [BINARY] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build-release/app/talgrove}")
seconds=${2:-20}
if ! command -v xvfb-run >/dev/null || ! command -v pgrep >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq xvfb procps
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every tutorial step passed: no arrow moves on the base view.
passed=$(python3 -c 'import json; print(json.dumps(json.dumps([{"ID": i, "IsPassed": True} for i in range(7)])))')
printf '{"TutorialPassed": %s, "Level": "3", "Total_Level": "3"}\n' "$passed" >"$work/store.json"

xvfb-run -a -s '-screen 0 1080x1920x24' env SDL_AUDIODRIVER=dummy \
  "$bin" --data "$work/data" --store-json "$work/store.json" --frame-log "$work/frames.csv" \
  >"$work/out.txt" 2>&1 &
sleep 6
pid=$(pgrep -n -f -- "--data $work/data") || { cat "$work/out.txt" >&2; exit 1; }
cpu() { awk '{print $14 + $15}' "$1"; }
ticks=$(getconf CLK_TCK)
thread0=$(cpu "/proc/$pid/task/$pid/stat")
process0=$(cpu "/proc/$pid/stat")
sleep "$seconds"
thread1=$(cpu "/proc/$pid/task/$pid/stat")
process1=$(cpu "/proc/$pid/stat")
kill "$pid"
wait || true
python3 - "$work/frames.csv" "$ticks" "$seconds" "$thread0" "$thread1" "$process0" "$process1" <<'PY'
import csv, sys
log, ticks, seconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
t0, t1, p0, p1 = map(float, sys.argv[4:8])
share = lambda a, b: 100 * (b - a) / ticks / seconds
print(f"main thread: {share(t0, t1):.2f}% of a core; whole process: {share(p0, p1):.2f}%")
rows = list(csv.DictReader(open(log)))[-600:]
if rows:
    mean = lambda key: sum(float(r[key]) for r in rows) / len(rows)
    drawn = sum(int(r["drawn"]) for r in rows)
    print(f"last {len(rows)} frames: tick {mean('tick_ms'):.3f} ms, look {mean('draw_ms'):.3f} ms, "
          f"frame {mean('frame_ms'):.2f} ms, drawn {drawn}")
PY
