# Sourced by the web scripts: the Emscripten toolchain as Debian packages it,
# with a configuration of our own. The packaged one freezes the compiler
# cache (read-only under /usr), so the build works on a writable copy of it.
web_root=${web_root:-$(pwd)/build-web}
mkdir -p "$web_root"
export EM_CONFIG="$web_root/emscripten.config"
if [ ! -f "$EM_CONFIG" ] || [ ! -d "$web_root/emcache/sysroot" ]; then
  rm -rf "$web_root/emcache.tmp"
  cp -a /usr/share/emscripten/cache "$web_root/emcache.tmp"
  rm -f "$web_root/emcache.tmp/cache.lock"
  rm -rf "$web_root/emcache"
  mv "$web_root/emcache.tmp" "$web_root/emcache"
  sed -e '/^FROZEN_CACHE/d' -e '/^CACHE *=/d' /usr/share/emscripten/.emscripten > "$EM_CONFIG"
  printf "\nFROZEN_CACHE = False\nCACHE = '%s'\n" "$web_root/emcache" >> "$EM_CONFIG"
fi
# The JavaScript optimiser needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
