#!/usr/bin/env bash
# Runs campaign sweeps as Slurm job arrays, on a real cluster or on a
# one-machine cluster this script brings up from Debian's packages.
#
#   scripts/slurm.sh up                 start munge, slurmctld and slurmd here
#   scripts/slurm.sh sweep OUT TASKS [simulate flags...]
#                                       one array task a shard, then merge into OUT
#   scripts/slurm.sh tune-round TASKS ROUND
#                                       one array task a slice of a tuning
#                                       round's candidates (the tuner's
#                                       --evaluate-with "scripts/slurm.sh tune-round 4")
#   scripts/slurm.sh down               stop what `up` started
#   scripts/slurm.sh check              up, a 3-shard sweep against one local
#                                       run and a tuning over Slurm against one
#                                       on this machine (identical files), down
#
# Settings (environment):
#   TALGROVE_SLURM_DIR        state, logs and config of the local cluster
#                             (default build-slurm/)
#   TALGROVE_SLURM_PARTITION  partition to submit to (default: the cluster's)
#   TALGROVE_SLURM_ACCOUNT    account to charge (default: none)
#   TALGROVE_SLURM_CPUS       cores an array task asks for (default 4)
#   TALGROVE_BIN              the game binary (default build-release/app/talgrove)
# On a real cluster skip `up` and `down`; OUT and the binary must be on a
# folder every node sees.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=${TALGROVE_SLURM_DIR:-$root/build-slurm}
bin=${TALGROVE_BIN:-$root/build-release/app/talgrove}
cpus=${TALGROVE_SLURM_CPUS:-4}

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

install_packages() {
  local missing=()
  for p in slurm-wlm munge; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}"
  fi
}

wait_for() { # seconds, then a command that succeeds once ready
  local limit=$1
  shift
  for _ in $(seq "$((limit * 5))"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

up() {
  install_packages
  mkdir -p "$dir"/{state,spool,log,munge}
  # munge: a key of the system's, a daemon of ours whose socket and pid live in
  # our folder, so stopping it cannot touch a munged someone else runs.
  $sudo mkdir -p /etc/munge
  [ -f /etc/munge/munge.key ] || $sudo mungekey -c
  local socket="$dir/munge/munge.socket"
  if ! [ -f "$dir/munge/munged.pid" ] || ! kill -0 "$(cat "$dir/munge/munged.pid")" 2>/dev/null; then
    $sudo munged --force --socket="$socket" --pid-file="$dir/munge/munged.pid" \
      --log-file="$dir/log/munged.log" --seed-file="$dir/munge/munged.seed"
  fi
  local host cpus_here mem
  host=$(hostname -s)
  cpus_here=$(nproc)
  mem=$(awk '/MemTotal/ { print int($2 / 1024 * 0.9) }' /proc/meminfo)
  sed -e "s|^AuthType=.*|AuthType=auth/munge\nAuthInfo=socket=$socket|" \
    -e "s|HOST|$host|g" -e "s|CPUS|$cpus_here|g" -e "s|MEMORY_MB|$mem|g" -e "s|DIR|$dir|g" \
    scripts/slurm.conf.in >"$dir/slurm.conf"
  export SLURM_CONF="$dir/slurm.conf"
  pgrep -F "$dir/slurmctld.pid" >/dev/null 2>&1 || $sudo slurmctld -f "$SLURM_CONF"
  pgrep -F "$dir/slurmd.pid" >/dev/null 2>&1 || $sudo slurmd -f "$SLURM_CONF"
  if ! wait_for 30 sh -c "sinfo -h -o %T | grep -q -E '^(idle|mixed|allocated)'"; then
    echo "slurm.sh: the node did not come up; see $dir/log" >&2
    exit 1
  fi
  echo "slurm.sh: cluster up ($SLURM_CONF): $(sinfo -h -o '%P %a %T %N')"
}

down() {
  local pidfile
  for pidfile in "$dir/slurmd.pid" "$dir/slurmctld.pid" "$dir/munge/munged.pid"; do
    [ -f "$pidfile" ] || continue
    local pid
    pid=$(cat "$pidfile")
    if kill -0 "$pid" 2>/dev/null; then
      $sudo kill "$pid"
      wait_for 20 sh -c "! kill -0 $pid" || $sudo kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$pidfile"
  done
  echo "slurm.sh: cluster stopped"
}

submit_args() {
  local args=(--parsable --wait -c "$cpus")
  [ -n "${TALGROVE_SLURM_PARTITION:-}" ] && args+=(-p "$TALGROVE_SLURM_PARTITION")
  [ -n "${TALGROVE_SLURM_ACCOUNT:-}" ] && args+=(-A "$TALGROVE_SLURM_ACCOUNT")
  printf '%s\n' "${args[@]}"
}

# sweep OUT TASKS [flags]: TASKS array tasks, task K plays shard K/TASKS into
# OUT.shards/K, then the shards merge into OUT.
sweep() {
  local out=$1 tasks=$2
  shift 2
  [ -x "$bin" ] || { echo "slurm.sh: no game binary at $bin (build it first)" >&2; exit 2; }
  [ -f "$dir/slurm.conf" ] && [ -z "${SLURM_CONF:-}" ] && export SLURM_CONF="$dir/slurm.conf"
  local shards="$out.shards"
  rm -rf "$shards" "$out"
  mkdir -p "$shards"
  local flags
  flags=$(printf ' %q' "$@")
  mapfile -t submit < <(submit_args)
  local job
  job=$(sbatch "${submit[@]}" --array="1-$tasks" -J talgrove-sweep -o "$shards/task-%a.log" \
    --wrap "$(printf '%q' "$bin") simulate$flags --jobs $cpus --progress none \
--shard \$SLURM_ARRAY_TASK_ID/\$SLURM_ARRAY_TASK_COUNT --out $(printf '%q' "$shards")/\$SLURM_ARRAY_TASK_ID")
  echo "slurm.sh: job $job done"
  local parts=()
  for k in $(seq "$tasks"); do parts+=("$shards/$k"); done
  "$bin" simulate merge "${parts[@]}" --out "$out"
}

# tune-round TASKS ROUND: the round's candidates over TASKS array tasks.
tune_round() {
  local tasks=$1 round=$2
  [ -x "$bin" ] || { echo "slurm.sh: no game binary at $bin (build it first)" >&2; exit 2; }
  [ -f "$dir/slurm.conf" ] && [ -z "${SLURM_CONF:-}" ] && export SLURM_CONF="$dir/slurm.conf"
  mapfile -t submit < <(submit_args)
  sbatch "${submit[@]}" --array="1-$tasks" -J talgrove-tune -o "$round/task-%a.log" \
    --wrap "$(printf '%q' "$bin") tune eval $(printf '%q' "$round") --jobs $cpus \
--shard \$SLURM_ARRAY_TASK_ID/\$SLURM_ARRAY_TASK_COUNT" >/dev/null
}

# The tuner on a small target, once over Slurm and once here: the same
# candidates, distances and tuned content.
check_tune() {
  local work=$1
  local target="$work/curve.json"
  cat >"$target" <<'JSON'
{
  "profile": {"battle": "mixed", "spend": "sensible", "seeds": 6},
  "levels": [
    {"levels": "1-5", "firstAttemptWinRate": [0.9, 1.0]},
    {"levels": 6, "firstAttemptWinRate": [0.35, 0.65], "maxAttempts": 5}
  ],
  "knobs": [{"knob": "enemyHealth", "levels": 6, "min": 0.5, "max": 3, "step": 0.5}]
}
JSON
  # 0: inside the target, 1: the budget ran out first; both are results.
  local status=0
  "$bin" tune --target "$target" --out "$work/tune-slurm" --budget 8 \
    --evaluate-with "$(printf '%q' "$root/scripts/slurm.sh") tune-round 2" >"$work/tune-slurm.log" || status=$?
  [ $status -le 1 ] || { cat "$work/tune-slurm.log" >&2; return 1; }
  tail -1 "$work/tune-slurm.log"
  status=0
  "$bin" tune --target "$target" --out "$work/tune-one" --budget 8 --jobs "$cpus" >"$work/tune-one.log" || status=$?
  [ $status -le 1 ] || { cat "$work/tune-one.log" >&2; return 1; }
  tail -1 "$work/tune-one.log"
  local ok=1 f
  for f in tune.csv content/levels.json best/levels.csv; do
    if cmp -s "$work/tune-slurm/$f" "$work/tune-one/$f"; then
      echo "slurm.sh: the tuner's $f over Slurm equals this machine's"
    else
      echo "slurm.sh: the tuner's $f differs between Slurm and this machine" >&2
      ok=0
    fi
  done
  [ $ok = 1 ]
}

check() {
  local work="$dir/check"
  local flags=(--seeds 6 --until 4 --battle mixed --spend sensible)
  rm -rf "$work"
  mkdir -p "$work"
  up
  trap down EXIT
  local t0
  t0=$(date +%s)
  sweep "$work/slurm" 3 "${flags[@]}" >"$work/sweep.log"
  grep '^slurm.sh' "$work/sweep.log"
  "$bin" simulate "${flags[@]}" --jobs "$cpus" --progress none --out "$work/one" >/dev/null
  local ok=1 f
  for f in levels.csv battles.jsonl; do
    if cmp -s "$work/slurm/$f" "$work/one/$f"; then
      echo "slurm.sh: $f from the Slurm sweep equals one run's"
    else
      echo "slurm.sh: $f differs between the Slurm sweep and one run" >&2
      ok=0
    fi
  done
  check_tune "$work" || ok=0
  echo "slurm.sh: check took $(($(date +%s) - t0)) s"
  [ $ok = 1 ]
}

case "${1:-}" in
  up) up ;;
  down) down ;;
  sweep)
    [ $# -ge 3 ] || { echo "usage: scripts/slurm.sh sweep OUT TASKS [simulate flags...]" >&2; exit 2; }
    shift
    sweep "$@"
    ;;
  tune-round)
    [ $# -eq 3 ] || { echo "usage: scripts/slurm.sh tune-round TASKS ROUND" >&2; exit 2; }
    tune_round "$2" "$3"
    ;;
  check) check ;;
  *)
    echo "usage: scripts/slurm.sh up|down|check|sweep OUT TASKS [flags...]|tune-round TASKS ROUND" >&2
    exit 2
    ;;
esac
