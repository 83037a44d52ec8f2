#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS [TARGET...]]
# Runs every fuzz target (or the ones named) for SECONDS (default 60) under the address and
# undefined-behaviour sanitizers, TALGROVE_FUZZ_JOBS targets at a time
# (default 4). Each target keeps its corpus and what it finds under
# fuzz-runs/<target>/ (corpus/, findings/, log.txt), which later runs go on
# from; fuzz-runs/ is never committed: a finding becomes a regression input in
# fuzz/regressions/<target>/ and a test. Exit 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${TALGROVE_FUZZ_JOBS:-4}
./scripts/setup.sh
# libFuzzer and the sanitizers' runtimes come with Debian's clang.
fuzz_packages=(clang libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}"
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALGROVE_FUZZ=ON -DTALGROVE_WERROR="${TALGROVE_WERROR:-OFF}" >/dev/null
cmake --build build-fuzz -j "${TALGROVE_JOBS:-$(nproc)}"

targets=(content replay script store_json settings pending saved_values)
[ $# -gt 1 ] && targets=("${@:2}")
runs=fuzz-runs
python3 - "$runs" <<'PY'
# Seed corpora from the tests and the shipped content.
import glob, json, os, pathlib, sys
runs = pathlib.Path(sys.argv[1])
def seed(target, name, data):
    folder = runs / target / "seeds"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode())
def files(pattern):
    return sorted(glob.glob(pattern, recursive=True))
# content: the selector byte names the file in the order the target lists them.
content = sorted(p.relative_to("content") for p in pathlib.Path("content").rglob("*.json")
                 if p.parts[1] not in ("sprites", "audio"))
for i, rel in enumerate(content):
    seed("content", str(rel).replace("/", "_"), bytes([i]) + (pathlib.Path("content") / rel).read_bytes())
for f in files("tests/replays/*.replay"):
    seed("replay", os.path.basename(f), pathlib.Path(f).read_bytes())
for f in files("tests/**/*.script"):
    seed("script", f.replace("/", "_"), pathlib.Path(f).read_bytes())
for f in files("tests/replays/*.store.json"):
    data = pathlib.Path(f).read_bytes()
    seed("store_json", os.path.basename(f), data)
    lines = "".join(f"{k}={v}\n" for k, v in json.loads(data).items())
    seed("saved_values", os.path.basename(f), lines)
for target in ("settings", "pending"):
    for f in files(f"fuzz/seeds/{target}/*"):
        seed(target, os.path.basename(f), pathlib.Path(f).read_bytes())
for f in files("fuzz/regressions/*/*"):
    p = pathlib.Path(f)
    seed(p.parent.name, "regression-" + p.name, p.read_bytes())
PY

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run() {
  local target=$1 dir="$runs/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  # -timeout: an input that runs 10 s is a hang; the corpus grows across runs.
  "build-fuzz/fuzz/fuzz_$target" "$dir/corpus" "$dir/seeds" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 -close_fd_mask=1 \
    -artifact_prefix="$dir/findings/" >"$dir/log.txt" 2>&1 || true
}
export -f run
export runs seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run {}'

found=0
printf '%-14s %12s %10s  %s\n' target executions findings folder
for target in "${targets[@]}"; do
  dir="$runs/$target"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$' || true)
  count=$(find "$dir/findings" -type f | wc -l)
  [ "$count" -gt 0 ] && found=1
  printf '%-14s %12s %10s  %s\n' "$target" "${execs:-?}" "$count" "$dir"
done
exit $found
