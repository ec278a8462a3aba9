#!/usr/bin/env bash
# Checks that scripts/release.sh makes the same files from the same commit, byte for byte:
# it clones the commit checked out here (HEAD; changes not committed are not in it) twice,
# into two folders of different names and lengths, runs the release in each, one after the
# other and under different umasks, and compares the package, both programs and the
# checksum file. It prints the package's SHA-256 sum when they agree, and fails otherwise.
#
# usage: scripts/release-check.sh    (JOBS as for scripts/release.sh; TMPDIR for the clones)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
commit=$(git -C "$root" rev-parse HEAD)
version=$(head -n1 "$root/VERSION")
say() { echo "release-check: $*"; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brelvox-release-check.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# release_in DIR UMASK: a clone of the commit in DIR, released there.
release_in() {
  local dir=$1 mask=$2
  git clone -q --no-checkout "$root" "$dir"
  git -C "$dir" checkout -q --detach "$commit"
  if ! (umask "$mask" && cd "$dir" && bash scripts/release.sh) >"$dir.log" 2>&1; then
    cat "$dir.log" >&2
    say "the release in $dir failed" >&2
    exit 1
  fi
}

say "commit $(git -C "$root" rev-parse --short=12 HEAD): two releases in two folders"
release_in "$tmp/a" 022
release_in "$tmp/second-clone/of-the-same-commit" 077

status=0
a=$tmp/a/build/release
b=$tmp/second-clone/of-the-same-commit/build/release
for f in "brelvox-$version.tar.gz" "brelvox-$version-x86_64" "brelvox-$version-i386" \
         "brelvox-$version.sha256"; do
  if ! cmp -s "$a/$f" "$b/$f"; then
    say "$f differs between the two releases" >&2
    status=1
  fi
done
[ "$status" = 0 ] || exit 1
(cd "$a" && sha256sum -c --quiet "brelvox-$version.sha256") || { say "the checksum file does not match" >&2; exit 1; }
say "identical: $(cut -d' ' -f1 <"$a/brelvox-$version.sha256" | head -n1)  brelvox-$version.tar.gz"
