#!/usr/bin/env bash
# Takes a PNG of every screen a player sees (1080 x 1920) into a folder:
#   tests/screens/take.sh [OUT]      (default: build-release/screens)
# It builds the game if needed, plays tests/screens/fresh.script on a fresh
# store, tests/screens/seeded.script on a store past the tutorial,
# tests/screens/tutorial.script on a fresh store with developer mode off, and
# the moments' scripts (evolution, boss, renaissance, future) on the stores of
# tests/screens/moments.py.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build-release/screens}")
binary=build-release/app/talgrove
[ -x "$binary" ] || { cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
                      cmake --build build-release -j "${TALGROVE_JOBS:-4}" --target talgrove; }
moments=(evolution boss renaissance future)
rm -rf "$out" && mkdir -p "$out/fresh" "$out/seeded" "$out/tutorial" && for run in "${moments[@]}"; do mkdir -p "$out/$run"; done
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
content=$(realpath content)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# A store past the tutorial: artifacts open with five owned, 3 coins, level 4.
python3 - "$work/seeded/prefs.sqlite" <<'PY'
import json, os, sqlite3, sys
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT, value)")
compact = dict(separators=(",", ":"))
owned = [{"type": t, "level": 1, "count": 1, "amountForUpgrade": 3} for t in (0, 2, 4, 6, 8)]
values = {"TutorialPassed": json.dumps([{"ID": i, "IsPassed": True} for i in range(8)], **compact),
          "artifactMenuUnlocked": "true", "artifactsSave": json.dumps(owned, **compact),
          "coinsSave": "3", "hardCurrencySave": "120", "Level": "3", "Total_Level": "3",
          "Unit2unitIsUnlocked": "true"}
db.executemany("INSERT OR REPLACE INTO prefs VALUES (?, 'string', ?)", values.items())
db.commit()
PY

python3 - "$work" "${moments[@]}" <<'PY'
import json, os, sqlite3, sys
sys.path.insert(0, "tests/screens")
from moments import STORES
for run in sys.argv[2:]:
    os.makedirs(os.path.join(sys.argv[1], run), exist_ok=True)
    db = sqlite3.connect(os.path.join(sys.argv[1], run, "prefs.sqlite"))
    db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT, value)")
    db.executemany("INSERT OR REPLACE INTO prefs VALUES (?, 'string', ?)", STORES[run].items())
    db.commit()
PY

for run in fresh seeded "${moments[@]}"; do
    (cd "$out/$run" && "$OLDPWD/$binary" --headless --seed 7 --data "$work/$run" --content "$content" \
        --script "$OLDPWD/tests/screens/$run.script")
done
# The tutorial as a new player meets it: developer mode off, a fresh store.
(cd "$out/tutorial" && "$OLDPWD/$binary" --headless --no-dev --seed 7 --data "$work/tutorial" \
    --content "$content" --script "$OLDPWD/tests/screens/tutorial.script")
echo "screenshots in $out"
