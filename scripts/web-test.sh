#!/usr/bin/env bash
# The web build's test: builds it (scripts/web.sh --build-only), plays the
# reference script with the native headless runner (build-release, as the
# native tests left it; built or brought up to date), serves the page on this machine
# only and plays it in headless Chromium (tests/web/web_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
./scripts/web.sh --build-only

# Built or brought up to date, so the reference comes from this code.
if [ ! -f build-release/build.ninja ]; then
  ./scripts/setup.sh
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build-release -j "${TALGROVE_JOBS:-$(nproc)}" --target talgrove
reference=build-web/test-reference
rm -rf "$reference"
mkdir -p "$reference"
(cd "$reference" && ../../build-release/app/talgrove --headless --no-dev --data data \
  --script ../../tests/web/reference.script > reference.out)

# Debian's nodejs comes without npm (NodeSource's has it).
if ! command -v npm >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq npm
fi
(cd tests/web && npm ci --no-audit --no-fund --silent)

# The site's server (as scripts/web.sh serves it) on a free port of the
# loopback address; it goes with this script.
rm -f "$reference/port"
python3 scripts/web-serve.py build-web/site --port 0 --bind 127.0.0.1 --port-file "$reference/port" \
  >"$reference/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
up=0
for _ in $(seq 50); do
  if [ -f "$reference/port" ]; then
    port=$(cat "$reference/port")
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && up=1 && break
  fi
  sleep 0.1
done
if [ "$up" = 0 ]; then
  echo "web-test: the page's server did not answer on port $port" >&2
  cat "$reference/server.log" >&2
  exit 1
fi

TALGROVE_WEB_URL="http://127.0.0.1:$port/" TALGROVE_WEB_REFERENCE="$(pwd)/$reference" \
  node --test --test-concurrency=1 --test-reporter=spec tests/web/web_test.mjs tests/web/site_test.mjs
echo "web-test: done in $(($(date +%s) - start)) s"
