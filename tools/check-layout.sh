#!/usr/bin/env bash
# Checks the source tree's layout rules; prints each breach and fails when there is one.
#   1. No two source files share a name (CMakeLists.txt and main.cpp aside).
#   2. No #include climbs with "../": includes are written from the source root.
# Usage: tools/check-layout.sh [source root]
set -uo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2

# The tracked files when the tree is a git checkout, else every file outside the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard)
else
  files=$(find . -type f -not -path './build*' -not -path './.git/*' | sed 's|^\./||')
fi
sources=$(grep -E '\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inl)$' <<<"$files")

failed=0

# Rule 1: unique file names.
duplicates=$(grep -E '\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inl)$' <<<"$files" | xargs -r -n1 basename \
  | grep -vxE 'CMakeLists\.txt|main\.cpp' | sort | uniq -d)
for name in $duplicates; do
  echo "layout: the file name $name is used more than once:" >&2
  grep -E "(^|/)${name//./\\.}\$" <<<"$files" | sed 's/^/  /' >&2
  failed=1
done

# Rule 2: no include climbs out of its folder.
if [ -n "$sources" ]; then
  climbing=$(xargs -r -d '\n' grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?\.\./' \
    <<<"$sources")
  if [ -n "$climbing" ]; then
    echo "layout: includes are written from the source root, never with \"../\":" >&2
    sed 's/^/  /' <<<"$climbing" >&2
    failed=1
  fi
fi

# Rule 3: message-name literals (to come).

exit $failed
