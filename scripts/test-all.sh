#!/usr/bin/env bash
# Installs what is missing, builds every target (64-bit, 32-bit, sanitizers) and the
# release binaries (scripts/release.sh: checked, sizes printed), checks that a release is
# reproducible (scripts/release-check.sh), runs the fuzz targets, the whole test suite on
# each target and the real-kernel suite, and ends with one summary: each step's result, what
# it counted and its time. Every step runs even when an earlier one failed (a build that
# failed has its tests skipped); the status is 0 only when every step passed. Each step's
# output is shown and kept in build/test-all/<step>.log.
#
# To add a step: `step <name> <note> <command...>`, where <note> is a function that prints
# what the summary says of the step from its log (note_none: nothing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tests/qemu/install-deps.sh   # the real-kernel suite's packages and everything else
jobs=$(nproc)
logs=build/test-all
rm -rf "$logs" && mkdir -p "$logs"
started=$SECONDS
summary=()
status=0

# What the summary says of a step, from its log ($1).
note_none() { :; }
note_ctest() {  # "100% tests passed, 0 tests failed out of 1251"
  awk '/^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$/ {
         line = $NF (($NF == 1) ? " test, " : " tests, ") $4 " failed" } END { print line }' "$1"
}
note_fuzz() {
  local targets runs
  targets=$(grep -c '^=== fuzz: ' "$1" || true)
  runs=$(sed -n 's/^=== fuzz: .* (\([0-9]*\) inputs)$/\1/p' "$1" | head -n1)
  echo "$targets targets, ${runs:-0} inputs each"
}
note_release() { sed -n 's/^release: \(from commit .*\), files dated.*/\1/p' "$1"; }
note_release_check() { sed -n 's/^release-check: identical: \([0-9a-f]\{16\}\).*/identical, sha256 \1.../p' "$1"; }

# step NAME NOTE COMMAND...: runs the command, its output shown and kept in the log, and
# adds its line to the summary.
step() {
  local name=$1 note=$2 t0=$SECONDS result log
  shift 2
  log=$logs/${name//[^A-Za-z0-9.-]/_}.log
  echo "=== $name"
  if "$@" 2>&1 | tee "$log"; then
    result=passed
  else
    result=FAILED
    status=1
  fi
  summary+=("$(printf '%-20s %-7s %6ss  %s' "$name" "$result" "$((SECONDS - t0))" "$("$note" "$log")")")
  [ "$result" = passed ]
}

skipped() { summary+=("$(printf '%-20s %-7s %6s   %s' "$1" skipped - "$2")"); }

built=()
configure_and_build() {
  local dir=$1; shift
  if step "build $dir" note_none \
       bash -c 'cmake -S . -B "$1" "${@:3}" >/dev/null && cmake --build "$1" -j"$2"' _ "$dir" "$jobs" "$@"; then
    built+=("$dir")
  fi
}

configure_and_build build/x64
configure_and_build build/x86 -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32
configure_and_build build/asan -DBRELVOX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

# The release binaries and their package; the real-kernel suite of build/x64 runs these files.
step release note_release bash scripts/release.sh || true
step release-check note_release_check bash scripts/release-check.sh || true

step fuzz note_fuzz bash scripts/fuzz.sh || true

for dir in build/x64 build/x86 build/asan; do
  if [[ " ${built[*]} " == *" $dir "* ]]; then
    step "tests $dir" note_ctest ctest --test-dir "$dir" --output-on-failure -j"$jobs" -LE qemu || true
  else
    skipped "tests $dir" "its build failed"
  fi
done

if [[ " ${built[*]} " == *" build/x64 "* ]]; then
  step "qemu suite" note_ctest ctest --test-dir build/x64 --output-on-failure -L qemu || true
else
  skipped "qemu suite" "the build/x64 build failed"
fi

# The benchmark on the real road, once: its figures are printed, not asserted.
if [[ " ${built[*]} " == *" build/x64 "* ]]; then
  step "benchmark qemu" note_none bash scripts/bench-qemu.sh build/x64 || true
else
  skipped "benchmark qemu" "the build/x64 build failed"
fi

echo
echo "=== summary (logs in $logs)"
printf '%s\n' "${summary[@]}" | sed 's/ *$//'
elapsed=$((SECONDS - started))
if [ "$status" = 0 ]; then
  printf 'test-all: everything passed in %dm%02ds\n' $((elapsed / 60)) $((elapsed % 60))
else
  printf 'test-all: FAILED (see the steps above) after %dm%02ds\n' $((elapsed / 60)) $((elapsed % 60))
fi
exit "$status"
