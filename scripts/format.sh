#!/usr/bin/env bash
# Formats every tracked C++ source under engine, platform, game, app, tests, fuzz
# and bench with the repository's .clang-format.
#   scripts/format.sh          rewrite the files in place
#   scripts/format.sh --check  print the files that differ; exit 1 if any do
# CLANG_FORMAT names the binary (default: clang-format; Debian's package of
# that name). Different clang-format versions lay some code out differently:
# check and format with the same one.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

tool=${CLANG_FORMAT:-clang-format}
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "format.sh: $tool not found (apt-get install clang-format)" >&2
  exit 2
fi

mapfile -d '' files < <(git ls-files -z -- \
  'engine/*.cpp' 'engine/*.h' 'platform/*.cpp' 'platform/*.h' 'game/*.cpp' 'game/*.h' 'fuzz/*.cpp' 'fuzz/*.h' \
  'app/*.cpp' 'app/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
if [ "${#files[@]}" -eq 0 ]; then
  echo "format.sh: no files" >&2
  exit 2
fi

if [ "$check" = 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "${TALGROVE_JOBS:-4}" "$tool" -i --style=file
  exit 0
fi

# One line per file whose formatted text differs from what is in the tree.
unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "${TALGROVE_JOBS:-4}" \
  sh -c 'for f in "$@"; do "$0" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' "$tool" |
  sort)
if [ -n "$unformatted" ]; then
  echo "$unformatted"
  echo "format.sh: $(echo "$unformatted" | wc -l) of ${#files[@]} files are not formatted;" \
    "scripts/format.sh formats them" >&2
  exit 1
fi
echo "format.sh: all ${#files[@]} files formatted"
