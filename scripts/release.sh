#!/usr/bin/env bash
# Makes the release binaries and their package under build/release:
#
#   brelvox-<version>-x86_64    the program for 64-bit x86 hosts
#   brelvox-<version>-i386      the program for 32-bit x86 hosts
#   brelvox-<version>.tar.gz    brelvox-<version>/ with both programs and a README.md (what the
#                               files are, how to run them, the exit statuses)
#   brelvox-<version>.sha256    the SHA-256 sums of the three files above (sha256sum -c)
#
# Both are statically linked (C library, C++ runtime and maths library inside, nothing needed
# on the host), stripped, and built with CMAKE_BUILD_TYPE=Release and without the tests in
# build/release/x64 and build/release/x86 through the install step (cmake --install --strip).
# <version> is the file VERSION, which is also what "brelvox -v" prints. Before anything is
# packed each program is checked: file must show a stripped static executable of its word
# size, ldd must find no dynamic executable, and "-v" must print the version. The sizes are
# printed at the end. The real-kernel suite (tests/qemu) runs these two files.
#
# The same commit gives the same files, byte for byte, whatever folder the clone sits in and
# whenever the script runs (on machines with the same compilers and libraries): the programs
# hold no folder name (checked), and the package has a fixed order, owner, modes and time
# stamps (the commit's time, or SOURCE_DATE_EPOCH when set) and a gzip header without a time.
# scripts/release-check.sh proves it with two runs in two clones.
#
# usage: scripts/release.sh      (on a fresh Debian 12 machine as root: it installs what is
#                                 missing through scripts/install-deps.sh)
# JOBS sets the number of parallel build jobs (default: every processor).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/build/release
jobs=${JOBS:-$(nproc)}

say() { echo "release: $*"; }
fail() { echo "release: $*" >&2; exit 1; }

version=$(head -n1 "$root/VERSION")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "VERSION holds no version of the form 1.2.3: '$version'"
package=brelvox-$version

# The time stamp of every file in the package: the commit's time.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) ||
    fail "not in a git clone: set SOURCE_DATE_EPOCH to the sources' time (seconds since 1970)"
fi
[[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH is no number of seconds: '$SOURCE_DATE_EPOCH'"
export SOURCE_DATE_EPOCH
commit=$(git -C "$root" rev-parse --short=12 HEAD 2>/dev/null || echo "no commit")
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  commit="$commit with uncommitted changes"
fi

# ---- what the build needs: the compilers with their 32-bit libraries, cmake, file ----
missing=()
for c in cmake g++ strip file ldd tar gzip; do
  command -v "$c" >/dev/null || missing+=("$c")
done
dpkg-query -W -f='${Status}' g++-multilib 2>/dev/null | grep -q "install ok installed" ||
  missing+=(g++-multilib)
if [ ${#missing[@]} -gt 0 ]; then
  say "missing ${missing[*]}: running scripts/install-deps.sh"
  bash "$root/scripts/install-deps.sh"
fi

# ---- the two static programs, through the install step ----
# build DIR FLAGS: configures and builds DIR, installs it stripped into DIR/stage; quiet
# unless something fails.
build() {
  local dir=$1 flags=$2
  mkdir -p "$dir"
  if ! { cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBRELVOX_TESTS=OFF \
           -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS=-static &&
         cmake --build "$dir" --target brelvox -j"$jobs" &&
         rm -rf "$dir/stage" &&
         cmake --install "$dir" --prefix "$dir/stage" --strip; } >"$dir.log" 2>&1; then
    cat "$dir.log" >&2
    fail "building $dir failed (log: $dir.log)"
  fi
}

# check FILE BITS: the program is what the release promises.
check() {
  local f=$1 bits=$2 machine desc deps got
  case $bits in
    64) machine=', x86-64,' ;;
    32) machine=', Intel 80386,' ;;
  esac
  desc=$(file -b "$f")
  [[ $desc == "ELF $bits-bit LSB "*"$machine"* ]] || fail "$f is no $bits-bit x86 program: $desc"
  [[ $desc == *"statically linked"* ]] || fail "$f is not statically linked: $desc"
  [[ $desc == *", stripped"* ]] || fail "$f is not stripped: $desc"
  # ldd fails on a static program; on a dynamic one it lists the libraries.
  deps=$(ldd "$f" 2>&1) && fail "$f needs shared libraries:"$'\n'"$deps"
  [[ $deps == *"not a dynamic executable"* ]] || fail "ldd $f: $deps"
  got=$("$f" -v) || fail "$f -v failed with status $?"
  [ "$got" = "$version" ] || fail "$f -v prints '$got', not '$version'"
  # No folder of this machine inside: the same commit builds the same bytes anywhere.
  if grep -q -F -e "$root/src/" -e "$out/" "$f"; then
    fail "$f holds the name of the folder $root"
  fi
}

mkdir -p "$out"
say "building $package: 64-bit (build/release/x64) and 32-bit (build/release/x86)"
build "$out/x64" ""
build "$out/x86" "-m32"
check "$out/x64/stage/bin/brelvox" 64
check "$out/x86/stage/bin/brelvox" 32

# ---- the files and the package ----
rm -rf "$out"/brelvox-*          # the files of an earlier run or version
install -m 755 "$out/x64/stage/bin/brelvox" "$out/$package-x86_64"
install -m 755 "$out/x86/stage/bin/brelvox" "$out/$package-i386"

# The package's README: scripts/release-README.md with the version and README.md's table of
# exit statuses filled in.
statuses=$(awk '/^## Exit statuses/ {on = 1; next} /^## / {on = 0} on' "$root/README.md" |
           sed '/./,$!d')
[[ $statuses == *"| 0 |"* ]] || fail "README.md has no exit-status table under '## Exit statuses'"
stage=$out/$package
mkdir "$stage"
cp "$out/$package-x86_64" "$out/$package-i386" "$stage/"
while IFS= read -r line || [ -n "$line" ]; do
  if [ "$line" = "@EXIT_STATUSES@" ]; then
    printf '%s\n' "$statuses"
  else
    printf '%s\n' "${line//@VERSION@/$version}"
  fi
done <"$root/scripts/release-README.md" >"$stage/README.md"
(cd "$out" && tar --format=gnu --sort=name --owner=0 --group=0 --numeric-owner \
                 --mode=u=rwX,go=rX --mtime="@$SOURCE_DATE_EPOCH" -cf - "$package" |
   gzip -9n >"$package.tar.gz")
rm -rf "$stage"

contents=$(tar -tzf "$out/$package.tar.gz" | LC_ALL=C sort)
expected=$(printf '%s\n' "$package/" "$package/README.md" "$package/$package-i386" \
             "$package/$package-x86_64" | LC_ALL=C sort)
[ "$contents" = "$expected" ] || fail "the package holds"$'\n'"$contents"$'\n'"not"$'\n'"$expected"

size() { printf 'release: %-28s %9d bytes\n' "$1" "$(stat -c %s "$out/$1")"; }
size "$package-x86_64"
size "$package-i386"
size "$package.tar.gz"
(cd "$out" && sha256sum "$package.tar.gz" "$package-x86_64" "$package-i386" >"$package.sha256")
sed 's/^/release: sha256 /' "$out/$package.sha256"
say "ready in build/release: static 64-bit and 32-bit x86, stripped, '-v' prints $version"
say "from commit $commit, files dated $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')"
