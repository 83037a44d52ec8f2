#!/usr/bin/env bash
# Builds the game for a phone's browser (WebAssembly) and serves it.
#   ./scripts/web.sh                  install, build, serve build-web/site on port 8080
#   ./scripts/web.sh --build-only     install and build (CI)
# TALGROVE_WEB_PORT picks the port, TALGROVE_WEB_HOST the address to listen
# on (default 0.0.0.0: phones on the same network reach it too).
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
for arg in "$@"; do
  case "$arg" in
    --build-only) serve=0 ;;
    *) echo "usage: $0 [--build-only]" >&2; exit 2 ;;
  esac
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# Debian's Emscripten and its JavaScript optimiser's parser; the build tools
# and pkg-config; the header-only libraries and the font, taken from their
# Debian packages; tclsh for SQLite's single-file source; rsvg-convert for
# the icons; brotli for the compressed files; fonttools to cut the fonts
# down to the letters the game shows; Chromium and Node for the page's test.
packages=(emscripten node-acorn nodejs cmake ninja-build g++ make dpkg-dev python3 tcl
  pkg-config libglm-dev nlohmann-json3-dev libcli11-dev fonts-dejavu-core librsvg2-bin brotli fonttools chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The libraries are built from Debian's source packages, which apt fetches
# only with a deb-src entry for the same archive.
sources=/etc/apt/sources.list.d/talgrove-web-src.sources
need_sources=0
if [ ! -f build-web/deps/prefix/.complete ] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_sources=1
fi
if [ "$need_sources" = 1 ]; then
  # The same archive and suites as the binary packages come from.
  main=$(grep -rhs -A3 '^Types: deb$' /etc/apt/sources.list.d/debian.sources | sed -n 's/^URIs: *//p' | head -n 1 || true)
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "${main:-http://deb.debian.org/debian}" "$suite" "$suite" | $sudo tee "$sources" >/dev/null
fi
if [ ${#missing[@]} -gt 0 ] || [ "$need_sources" = 1 ]; then
  $sudo apt-get update -qq
  [ ${#missing[@]} -gt 0 ] && $sudo apt-get install -y -qq "${missing[@]}"
fi

web_root=$(pwd)/build-web
source scripts/web-env.sh
jobs=${TALGROVE_JOBS:-$(nproc)}

start=$(date +%s)
./scripts/web-deps.sh
prefix=$web_root/deps/prefix
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
emcmake cmake -S . -B build-web/game -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALGROVE_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DTALGROVE_WEB_SITE="$web_root/site" >/dev/null
cmake --build build-web/game -j "$jobs" --target talgrove_web_site
echo "web: built build-web/site in $(($(date +%s) - start)) s"

[ "$serve" = 1 ] || exit 0
port=${TALGROVE_WEB_PORT:-8080}
host=${TALGROVE_WEB_HOST:-0.0.0.0}
echo "web: open http://localhost:$port/ here"
if [ "$host" = 0.0.0.0 ]; then
  for address in $(hostname -I 2>/dev/null); do
    case "$address" in *:*) ;; *) echo "web: on a phone on the same network: http://$address:$port/" ;; esac
  done
fi
exec python3 scripts/web-serve.py build-web/site --port "$port" --bind "$host"
