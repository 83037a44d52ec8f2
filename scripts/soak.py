#!/usr/bin/env python3
"""Plays many random battles with the headless runner and reports every one
that crashed, hung or drew a sanitizer report.

Each battle gets a fresh store (tutorial passed) with a random level, epoch,
unit unlocks and upgrades, structures, artifacts and seed; the built-in player
buys units. A battle must reach Victory or Defeat within --limit simulated
seconds. Usage: scripts/soak.py BINARY [--battles N] [--jobs N] [--out DIR]
"""
import argparse
import json
import os
import random
import re
import sqlite3
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

APPLICATION_ID = 0x54414C47
CHECK_SECONDS = 10
SANITIZER = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer")
ENDED = re.compile(r"expected state Game, the state is (Victory|Defeat)")


def random_store(rng):
    """The keys a battle reads, each a value the game can use."""
    store = {
        "Level": rng.randrange(0, 60),
        "currentEpochIndex": rng.randrange(0, 8),
        "TutorialPassed": [{"ID": i, "IsPassed": True} for i in range(8)],
    }
    for unit in ("Unit1", "Unit2", "Unit3"):
        store[unit + "unitIsUnlocked"] = unit == "Unit1" or rng.random() < 0.6
        store[unit + "attack_level"] = rng.randrange(0, 9)
        store[unit + "hp_level"] = rng.randrange(0, 9)
    for structure in ("Income", "Fence", "Turrets"):
        store["IsStructureUnlocked" + structure] = structure == "Income" or rng.random() < 0.5
        store["CurrencyIncomeLevels" + structure] = rng.randrange(0, 8)
    artifacts = []
    for kind in rng.sample(range(10), rng.randrange(0, 5)):
        artifacts.append({"type": kind, "level": rng.randrange(0, 4), "count": 0,
                          "amountForUpgrade": 2})
    store["artifactsSave"] = artifacts
    return store


def write_store(path, store):
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value)")
    db.execute(f"PRAGMA application_id={APPLICATION_ID}")
    for key, value in store.items():
        db.execute("INSERT INTO prefs VALUES(?, 'string', ?)", (key, json.dumps(value)))
    db.commit()
    db.close()


def battle(binary, workdir, index, seed, limit):
    rng = random.Random(seed)
    store = random_store(rng)
    game_seed = rng.randrange(0, 2**32)
    folder = os.path.join(workdir, f"battle{index:04d}")
    os.makedirs(folder)
    write_store(os.path.join(folder, "prefs.sqlite"), store)
    lines = ["wait 0.5", "click startGameButton", "autoplay on"]
    lines += [f"wait {CHECK_SECONDS}", "expect state Game"] * (limit // CHECK_SECONDS)
    script = os.path.join(folder, "battle.script")
    with open(script, "w") as out:
        out.write("\n".join(lines) + "\n")
    started = time.monotonic()
    run = subprocess.run([binary, "--headless", "--data", folder, "--seed", str(game_seed),
                          "--script", script], capture_output=True, text=True,
                         env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    seconds = time.monotonic() - started
    ended = ENDED.search(run.stderr)
    report = SANITIZER.search(run.stderr + run.stdout)
    if report:
        verdict = "sanitizer"
    elif run.returncode == 1 and ended:
        verdict = ended.group(1)
    elif run.returncode == 0:
        verdict = "hang"
    else:
        verdict = f"exit {run.returncode}"
    case = {"battle": index, "verdict": verdict, "seconds": round(seconds, 1), "seed": game_seed,
            "level": store["Level"], "epoch": store["currentEpochIndex"], "store": store}
    if verdict not in ("Victory", "Defeat"):
        with open(os.path.join(folder, "stderr.txt"), "w") as out:
            out.write(run.stderr)
        case["folder"] = folder
        case["stderr"] = run.stderr.strip().splitlines()[-3:]
    return case


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--battles", type=int, default=300)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--limit", type=int, default=900, help="simulated seconds a battle may take")
    parser.add_argument("--out", help="folder for the battles (default: a new temp folder)")
    args = parser.parse_args()
    if args.battles < 1 or args.jobs < 1 or args.limit < CHECK_SECONDS:
        parser.error("--battles and --jobs need at least 1, --limit at least 10")
    workdir = args.out or tempfile.mkdtemp(prefix="talgrove-soak-")
    os.makedirs(workdir, exist_ok=True)
    seeds = random.Random(args.seed)
    jobs = [(i, seeds.randrange(0, 2**32)) for i in range(args.battles)]
    started = time.monotonic()
    with ThreadPoolExecutor(args.jobs) as pool:
        cases = list(pool.map(lambda job: battle(args.binary, workdir, job[0], job[1], args.limit), jobs))
    elapsed = time.monotonic() - started
    with open(os.path.join(workdir, "soak.jsonl"), "w") as out:
        for case in cases:
            out.write(json.dumps(case) + "\n")
    counts = {}
    for case in cases:
        counts[case["verdict"]] = counts.get(case["verdict"], 0) + 1
    bad = [case for case in cases if case["verdict"] not in ("Victory", "Defeat")]
    levels = len({case["level"] for case in cases})
    print(f"soak: {len(cases)} battles on {levels} levels in {elapsed:.0f} s with {args.jobs} jobs: " +
          ", ".join(f"{verdict} {count}" for verdict, count in sorted(counts.items())))
    print(f"soak: longest battle {max(case['seconds'] for case in cases):.0f} s wall; "
          f"results in {workdir}/soak.jsonl")
    for case in bad:
        print(f"soak: battle {case['battle']} {case['verdict']}: level {case['level']} epoch "
              f"{case['epoch']} seed {case['seed']}, store in {case['folder']}")
        for line in case["stderr"]:
            print("    " + line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
