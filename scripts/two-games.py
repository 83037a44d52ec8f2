#!/usr/bin/env python3
"""Two games on one data folder, started at random moments, TRIES times.

Game A adds 1000 coins (the debug key A, developer mode), plays on and adds
1000 more; game B, started a random moment later on the same folder, does
the same. Each try starts on a fresh folder. A game either runs whole or
refuses to start with the one line naming the folder (exit 2): the coins at
the end are 2000 for each game that ran, so nothing a game wrote is lost.

  scripts/two-games.py [--tries 100] [--binary build-release/app/talgrove]
"""
import argparse, pathlib, random, re, subprocess, sys, tempfile, time

parser = argparse.ArgumentParser()
parser.add_argument("--tries", type=int, default=100)
parser.add_argument("--binary", default="build-release/app/talgrove")
parser.add_argument("--seed", type=int, default=1)
args = parser.parse_args()
binary = str(pathlib.Path(args.binary).resolve())
rng = random.Random(args.seed)

def start(data, script):
    return subprocess.Popen([binary, "--headless", "--dev", "--data", str(data), "--script", str(script)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

def coins(data, folder):
    probe = folder / "probe.txt"
    probe.write_text("prefs\n")
    out = subprocess.run([binary, "--headless", "--data", str(data), "--script", str(probe)],
                         capture_output=True, text=True, check=True).stdout
    found = re.search(r"^pref coinsSave (\S+)$", out, re.M)
    return int(found.group(1)) if found else 0

with tempfile.TemporaryDirectory() as tmp:
    folder = pathlib.Path(tmp)
    script = folder / "game.txt"
    # About a second of wall time between the two additions.
    script.write_text("key A\nwait 6000\nkey A\nwait 1\n")
    began = time.monotonic()
    solo = start(folder / "solo", script)
    solo.communicate()
    length = time.monotonic() - began
    base = coins(folder / "solo", folder) - 2000
    outcomes = {"both ran": 0, "second refused": 0}
    lost = []
    for attempt in range(1, args.tries + 1):
        data = folder / f"try-{attempt}"
        delay = rng.uniform(0, length * 1.2)
        a = start(data, script)
        time.sleep(delay)
        b = start(data, script)
        _, a_err = a.communicate()
        _, b_err = b.communicate()
        ran = 0
        bad = None
        for name, game, err in (("A", a, a_err), ("B", b, b_err)):
            if game.returncode == 0:
                ran += 1
            elif game.returncode == 2 and err.count("\n") == 1 and "is in use by another game" in err:
                pass
            else:
                bad = f"game {name} exited {game.returncode}: {err.strip()}"
        expected = base + 2000 * ran
        got = coins(data, folder)
        if bad or ran == 0 or got != expected:
            lost.append(f"try {attempt} (B after {delay:.2f} s): {bad or ''} coins {got}, expected {expected}")
        outcomes["both ran" if ran == 2 else "second refused"] += 1
    print(f"{args.tries} tries (a game runs {length:.2f} s; B started 0 to {length * 1.2:.2f} s after A): "
          f"{outcomes['second refused']} with the second game refused, {outcomes['both ran']} with both "
          f"running one after the other; {len(lost)} lost or wrong")
    for line in lost:
        print("  " + line)
    sys.exit(1 if lost else 0)
