#!/usr/bin/env bash
# Checks the source tree's layout rules; prints each breach and fails when there is one.
#   1. No two source files share a name (CMakeLists.txt and main.cpp aside).
#   2. No #include climbs with "../": includes are written from the source root.
#   3. Message names of the DATA_, ZEMI_ and GRAPH_ families are the constants of common/messages/:
#      no string literal outside that folder starts with one of these prefixes and a letter.
#      Comments may quote a name. Literals that end in a file extension ("ZEMI_Config.xml") and
#      environment variable names (capitals, digits and underscores only) are not message names.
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

# Rule 3: no message-name literal outside common/messages/. The scan reads each file as C++
# tokens, so that comments, character literals and raw strings are told apart from string
# literals.
read -r -d '' message_literals <<'PERL'
while (m{\G(?://[^\n]*|/\*.*?\*/|R"([^()\\\s"]{0,16})\(.*?\)\1"|("(?:[^"\\\n]|\\.)*")|'(?:[^'\\\n]|\\.)*'|.)}gs) {
  my ($literal, $at) = ($2, $-[0]);
  next unless defined $literal && $literal =~ /^"(?:DATA|ZEMI|GRAPH)_[A-Za-z]/;
  next if $literal =~ /\.[A-Za-z0-9]+"$/ || $literal =~ /^"[A-Z0-9_]+"$/;
  my $line = 1 + (substr($_, 0, $at) =~ tr/\n//);
  print "$ARGV:$line: $literal\n";
}
PERL
if [ -n "$sources" ]; then
  named=$(grep -v '^common/messages/' <<<"$sources" | xargs -r -d '\n' perl -0777 -ne "$message_literals")
  if [ -n "$named" ]; then
    echo "layout: message names are the constants of common/messages/, never literals:" >&2
    sed 's/^/  /' <<<"$named" >&2
    failed=1
  fi
fi

exit $failed
