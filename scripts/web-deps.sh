#!/usr/bin/env bash
# Builds the libraries of the web build for WebAssembly from Debian's own
# source packages (Emscripten's ports would download them): SDL2, FreeType,
# SDL2_ttf, SDL2_image, Box2D, SQLite and xxHash, plus the
# header-only glm, nlohmann-json and CLI11 copied from their Debian packages.
# Everything lands in build-web/deps/prefix; a finished build is kept and
# reused while this script and the compiler stay the same (delete
# build-web/deps to build it again anyway).
set -euo pipefail
cd "$(dirname "$0")/.."
web_root=$(pwd)/build-web
source scripts/web-env.sh
deps=$web_root/deps
prefix=$deps/prefix
stamp=$prefix/.complete
recipe="$(sha256sum scripts/web-deps.sh | cut -d' ' -f1) $(emcc --version | sed -n 1p)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
  exit 0
fi
# Built by another recipe: from scratch (the fetched sources stay).
rm -rf "$prefix"
jobs=${TALGROVE_JOBS:-$(nproc)}
src=$deps/src
mkdir -p "$src" "$prefix/include" "$prefix/lib" "$prefix/share/cmake"
start=$(date +%s)

# The unpacked source folder of a Debian source package (fetched once, with
# Debian's patches applied).
fetch() {
  local package=$1 folder
  folder=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-[0-9]*" | head -n 1)
  if [ -z "$folder" ]; then
    (cd "$src" && apt-get source -qq "$package" >"$deps/fetch-$package.log" 2>&1) \
      || { cat "$deps/fetch-$package.log" >&2; return 1; }
    folder=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-[0-9]*" | head -n 1)
  fi
  [ -n "$folder" ] || { echo "web-deps: no source for $package" >&2; return 1; }
  echo "$folder"
}

# One CMake project configured for Emscripten, built and installed into the prefix.
cmake_dep() {
  local name=$1 dir=$2 began
  shift 2
  began=$(date +%s)
  emcmake cmake -S "$dir" -B "$deps/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$deps/$name.log" 2>&1 \
    || { tail -n 30 "$deps/$name.log"; exit 1; }
  cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/$name.log" 2>&1 \
    || { tail -n 30 "$deps/$name.log"; exit 1; }
  cmake --install "$deps/build/$name" >>"$deps/$name.log" 2>&1 \
    || { tail -n 30 "$deps/$name.log"; exit 1; }
  echo "web-deps: $name in $(($(date +%s) - began)) s"
}

# Header-only libraries: the Debian packages' headers and CMake files, whose
# paths are relative to their own folder.
for dir in glm nlohmann CLI; do
  rm -rf "${prefix:?}/include/$dir"
  cp -a "/usr/include/$dir" "$prefix/include/$dir"
done
for dir in glm nlohmann_json CLI11; do
  rm -rf "${prefix:?}/share/cmake/$dir"
  cp -a "/usr/share/cmake/$dir" "$prefix/share/cmake/$dir"
done

libsdl2_src=$(fetch libsdl2)
libsdl2_ttf_src=$(fetch libsdl2-ttf)
libsdl2_image_src=$(fetch libsdl2-image)
freetype_src=$(fetch freetype)
box2d_src=$(fetch box2d)
sqlite_src=$(fetch sqlite3)
xxhash_src=$(fetch xxhash)

cmake_dep SDL2 "$libsdl2_src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_dep freetype "$freetype_src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_dep SDL2_ttf "$libsdl2_ttf_src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
# PNG through the built-in stb_image (and miniz to save), SVG through the
# built-in reader: no libpng or zlib to build.
cmake_dep SDL2_image "$libsdl2_image_src" -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
# Its installed CMake file asks for libpng even when stb_image reads PNG.
sed -i 's/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED AND NOT TARGET PNG::PNG)/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED AND NOT TARGET PNG::PNG)/' \
  "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
# Static builds name their targets SDL2_ttf::SDL2_ttf-static and so on; the
# project links the plain names, as of the shared libraries natively.
for lib in SDL2_ttf SDL2_image; do
  cat >>"$prefix/lib/cmake/$lib/${lib}Config.cmake" <<EOF
if(TARGET $lib::$lib-static AND NOT TARGET $lib::$lib)
  add_library($lib::$lib INTERFACE IMPORTED)
  set_target_properties($lib::$lib PROPERTIES INTERFACE_LINK_LIBRARIES $lib::$lib-static)
endif()
EOF
done
cmake_dep box2d "$box2d_src" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF

# SQLite: the single-file amalgamation is made from the source tree by a
# native build step (it needs tclsh), then compiled for WebAssembly. No
# threads in the page, and no shared memory (so no WAL there).
began=$(date +%s)
mkdir -p "$deps/build/sqlite"
if [ ! -f "$deps/build/sqlite/sqlite3.c" ]; then
  (cd "$deps/build/sqlite" && "$sqlite_src/configure" --disable-tcl >"$deps/sqlite.log" 2>&1 \
    && make -j "$jobs" sqlite3.c >>"$deps/sqlite.log" 2>&1) || { tail -n 30 "$deps/sqlite.log"; exit 1; }
fi
emcc -O2 -c "$deps/build/sqlite/sqlite3.c" -o "$deps/build/sqlite/sqlite3.o" \
  -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
emar rcs "$prefix/lib/libsqlite3.a" "$deps/build/sqlite/sqlite3.o"
cp "$deps/build/sqlite/sqlite3.h" "$deps/build/sqlite/sqlite3ext.h" "$prefix/include/"
echo "web-deps: sqlite in $(($(date +%s) - began)) s"

# xxHash: its one source file, and the pkg-config file the app looks for.
emcc -O2 -c "$xxhash_src/xxhash.c" -o "$deps/build/xxhash.o"
emar rcs "$prefix/lib/libxxhash.a" "$deps/build/xxhash.o"
cp "$xxhash_src/xxhash.h" "$prefix/include/"
mkdir -p "$prefix/lib/pkgconfig"
cat >"$prefix/lib/pkgconfig/libxxhash.pc" <<EOF
prefix=$prefix
Name: libxxhash
Description: xxHash for WebAssembly
Version: 0.8.1
Libs: -L\${prefix}/lib -lxxhash
Cflags: -I\${prefix}/include
EOF

printf '%s\n' "$recipe" >"$stamp"
echo "web-deps: done in $(($(date +%s) - start)) s with $jobs jobs"
