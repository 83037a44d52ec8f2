#!/usr/bin/env python3
"""Writes content/levels.json and content/curve.json from the level blocks
below: one block of six levels an epoch, each block with its own order of
enemy types, number of waves, boosters and place of the boss, and an endless
block after the last epoch that the loop replays.

The curve says what each level is for (a sure win, an easy level, a softer
wall, the block's boss wall); `talgrove tune --target content/curve.json`
turns the knobs it declares to meet it, and its tuned levels.json replaces
this one's with the scales it found (kept when this script runs again with
--keep-scales)."""
import argparse
import json
import os

EPOCHS = ["Cave", "Greek", "MiddleAges", "Renaissance", "WW1", "WW2", "Modernity", "Future"]

# A level: its role in the curve and its waves. A wave is "Type:count ..."
# with an optional "@Booster" first.
SURE, EASY, SOFT, BOSS, ENDLESS = "sure", "easy", "soft", "boss", "endless"

BLOCKS = {
    # The first block teaches: one new enemy a level, the boss last.
    "intro": [
        (SURE, ["Unit1:2", "Unit1:3"]),
        (EASY, ["Unit1:2", "Unit1:2 UnitMelee:1"]),
        (EASY, ["Unit1:3", "@Meteor Unit1:4", "Unit1:4 UnitMelee:1"]),
        (SOFT, ["UnitMelee:2", "Unit1:3 UnitMelee:2", "Unit1:3 UnitMelee:2 Unit2:1"]),
        (EASY, ["Unit1:4", "@Froze Unit1:4 UnitMelee:1", "Unit1:5 Unit2:1"]),
        (BOSS, ["Unit1:4", "Unit1:4 UnitMelee:1", "@Meteor Unit1:3 Unit2:1 Unit3:1",
                "UnitMelee:1 Unit1:2 Boss:1"]),
    ],
    # The boss comes early; the block ends on a long swarm.
    "early-boss": [
        (SURE, ["Unit1:3", "Unit1:3"]),
        (EASY, ["UnitMelee:1 Unit1:2", "Unit1:3 Unit2:1"]),
        (SOFT, ["Unit2:2", "@Froze Unit1:3 Unit2:2", "Unit3:1 Unit2:2"]),
        (EASY, ["Unit1:4", "UnitMelee:2 Unit1:2"]),
        (BOSS, ["Unit1:3 UnitMelee:1", "@Meteor Boss:1 Unit1:2", "Unit2:2 Unit3:1"]),
        (EASY, ["Unit1:3", "Unit1:3", "Unit1:4", "Unit1:4 UnitMelee:1", "Unit1:5"]),
    ],
    # Melee rushes, then a boss with an escort of splash throwers.
    "rush": [
        (SURE, ["Unit1:2", "Unit1:3"]),
        (EASY, ["UnitMelee:1 Unit1:1", "UnitMelee:1 Unit1:3"]),
        (EASY, ["Unit1:4", "@Meteor UnitMelee:2 Unit1:1"]),
        (SOFT, ["UnitMelee:3", "UnitMelee:3 Unit1:2", "@Froze UnitMelee:4 Unit3:1"]),
        (EASY, ["Unit3:1 Unit1:3", "Unit2:1 Unit1:3", "Unit1:5"]),
        (BOSS, ["UnitMelee:2 Unit1:2", "Unit3:2 Unit1:2", "Boss:1 Unit3:2"]),
    ],
    # Ranged lines that grow wave by wave; the boss in the middle of the last.
    "ranks": [
        (SURE, ["Unit1:2", "Unit1:2", "Unit1:3"]),
        (EASY, ["Unit1:3", "@Meteor Unit1:3 Unit2:1"]),
        (SOFT, ["Unit2:1 Unit1:2", "Unit2:2 Unit1:2", "Unit2:2 Unit3:1 Unit1:2"]),
        (EASY, ["UnitMelee:1 Unit1:3", "Unit1:4 Unit3:1"]),
        (EASY, ["Unit1:3", "Unit1:4", "@Froze Unit1:4 Unit2:1"]),
        (BOSS, ["Unit1:4", "Unit2:2 Unit1:2", "Unit1:2 Boss:1 Unit1:2", "Unit2:1 Unit3:1"]),
    ],
}

# Which block each epoch plays, so no two neighbours share one.
PLAN = ["intro", "early-boss", "rush", "ranks", "early-boss", "rush", "ranks", "early-boss"]

# After the last epoch: the Future's enemies at their hardest, replayed by the loop.
ENDLESS_BLOCK = [
    (ENDLESS, ["Unit1:4 UnitMelee:2", "Unit2:2 Unit3:1", "@Meteor Unit1:4 UnitMelee:2"]),
    (ENDLESS, ["UnitMelee:3", "UnitMelee:3 Unit2:1", "Boss:1 Unit1:3"]),
    (ENDLESS, ["Unit2:3", "@Froze Unit3:2 Unit1:3", "Unit2:2 Unit3:2"]),
    (ENDLESS, ["Unit1:5", "Unit1:5 UnitMelee:2", "Unit1:3 Unit2:2 Unit3:1", "Boss:1"]),
]

# What the designer wants of each role, for the mixed battle and sensible
# spending players (first-attempt win rate, most attempts any campaign may
# need, base health left on a win).
CURVE = {
    SURE: {"firstAttemptWinRate": [0.9, 1.0], "maxAttempts": 2},
    EASY: {"firstAttemptWinRate": [0.8, 1.0], "maxAttempts": 3},
    SOFT: {"firstAttemptWinRate": [0.6, 0.85], "maxAttempts": 4},
    BOSS: {"firstAttemptWinRate": [0.35, 0.65], "maxAttempts": 5},
    ENDLESS: {"firstAttemptWinRate": [0.3, 0.8], "maxAttempts": 6},
}
# Each level's enemy health is the tuner's to set, within these bounds
# (lowest, highest, first step).
KNOB_BOUNDS = {SURE: (0.3, 2.0, 0.2), EASY: (0.3, 3.0, 0.2), SOFT: (0.5, 4.0, 0.25),
               BOSS: (0.5, 4.0, 0.25), ENDLESS: (1.0, 6.0, 0.5)}


def wave(text, epoch):
    parts = text.split()
    entry = {}
    if parts[0].startswith("@"):
        entry["booster"] = parts.pop(0)[1:]
    entry["units"] = []
    for part in parts:
        kind, count = part.split(":")
        entry["units"].append({"epoch": epoch, "type": kind, "count": int(count)})
    return entry


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "content"))
    parser.add_argument("--keep-scales", action="store_true",
                        help="keep the enemy scales of the levels.json in place")
    args = parser.parse_args()
    levels_file = os.path.join(args.content, "levels.json")
    old = json.load(open(levels_file))["levels"] if args.keep_scales else []

    levels, roles = [], []
    for epoch, name in zip(EPOCHS, PLAN):
        for role, waves in BLOCKS[name]:
            levels.append({"waves": [wave(w, epoch) for w in waves]})
            roles.append(role)
    loop_start = len(levels)
    for role, waves in ENDLESS_BLOCK:
        levels.append({"waves": [wave(w, "Future") for w in waves]})
        roles.append(role)
    for number, level in enumerate(levels):
        if number < len(old):
            for key in ("enemyHealthScale", "killCoinsScale"):
                if key in old[number]:
                    level[key] = old[number][key]

    with open(levels_file, "w") as out:
        json.dump({"timeToSpawnNextWave": 5, "levelLoopStart": loop_start, "levels": levels},
                  out, indent=1)
        out.write("\n")

    bands, knobs = [], []
    for number, role in enumerate(roles, start=1):
        if bands and bands[-1]["role"] == role and bands[-1]["last"] == number - 1:
            bands[-1]["last"] = number
        else:
            bands.append({"role": role, "first": number, "last": number})
        if role in KNOB_BOUNDS:
            low, high, step = KNOB_BOUNDS[role]
            knobs.append({"knob": "enemyHealth", "levels": number, "min": low, "max": high,
                          "step": step, "note": role})
    curve = {
        "note": "Made by scripts/make_levels.py: what each level is for, for the mixed battle "
                "and sensible spending players; talgrove tune turns the knobs to meet it.",
        "profile": {"battle": "mixed", "spend": "sensible", "seeds": 20},
        "levels": [dict({"levels": f"{b['first']}-{b['last']}" if b["last"] > b["first"]
                         else b["first"], "note": b["role"]}, **CURVE[b["role"]])
                   for b in bands],
        "knobs": knobs,
    }
    with open(os.path.join(args.content, "curve.json"), "w") as out:
        json.dump(curve, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
