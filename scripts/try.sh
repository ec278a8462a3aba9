#!/usr/bin/env bash
# Runs one brelvox command line against a simulated BMC, by hand:
#
#   scripts/try.sh [--bmc NAME] [--with 'DIRECTIVE']... [--build DIR] [--log] [--] ARGS...
#
#   --bmc NAME        the scenario tests/e2e/bmc/NAME.bmc (default: standard)
#   --with DIRECTIVE  one more scenario directive, ahead of the scenario's own (repeatable),
#                     e.g. --with 'reply 30 A0 35 00 -> 00 01' (lockdown on)
#   --build DIR       the build to run (default: build/x64, configured and built when needed)
#   --log             print the requests and sleeps to standard error after a line "--- requests"
#   --help            this text
#
# Everything from the first word that is none of these (or after "--") is brelvox's command
# line; brelvox's own words begin with a single '-', so "try.sh -raw 06 01" needs no "--".
# brelvox's standard output, standard error and exit status come through unchanged. Faults that
# the fake driver finds (lines beginning with "!") always go to standard error.
# Scenario directives: tests/e2e/README.md.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bmc=standard
build=
show_log=0
with=()

usage() { sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}"; }

while [ $# -gt 0 ]; do
  case $1 in
    --bmc) [ $# -ge 2 ] || { usage >&2; exit 2; }; bmc=$2; shift 2 ;;
    --with) [ $# -ge 2 ] || { usage >&2; exit 2; }; with+=("$2"); shift 2 ;;
    --build) [ $# -ge 2 ] || { usage >&2; exit 2; }; build=$2; shift 2 ;;
    --log) show_log=1; shift ;;
    --help) usage; exit 0 ;;
    --) shift; break ;;
    --*) echo "try.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) break ;;
  esac
done

scenario_file=$root/tests/e2e/bmc/$bmc.bmc
if [ ! -f "$scenario_file" ]; then
  echo "try.sh: no scenario $scenario_file; there are:" $(cd "$root/tests/e2e/bmc" && ls *.bmc | sed 's/\.bmc$//') >&2
  exit 2
fi

if [ -z "$build" ]; then
  build=$root/build/x64
  if ! command -v cmake >/dev/null || ! command -v g++ >/dev/null || [ ! -d /usr/src/googletest ]; then
    bash "$root/scripts/install-deps.sh" >&2
  fi
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" >/dev/null
  fi
  # Keep the build in step with the sources; quiet unless it fails.
  if ! out=$(cmake --build "$build" --target brelvox fakedrv -j"$(nproc)" 2>&1); then
    printf '%s\n' "$out" >&2
    exit 2
  fi
fi

brelvox=$build/src/brelvox
fakedrv=$build/tests/fakedrv/libfakedrv.so
for f in "$brelvox" "$fakedrv"; do
  [ -f "$f" ] || { echo "try.sh: $f is missing; build $build first" >&2; exit 2; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brelvox-try.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
{
  for w in ${with[@]+"${with[@]}"}; do printf '%s\n' "$w"; done
  printf 'include %s\n' "$bmc"
} >"$tmp/scenario.bmc"
: >"$tmp/requests.log"

status=0
# A sanitizer build takes the preload ahead of its runtime.
FAKEBMC_SCENARIO=$tmp/scenario.bmc FAKEBMC_BMCDIR=$root/tests/e2e/bmc FAKEBMC_LOG=$tmp/requests.log \
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
  LD_PRELOAD=$fakedrv${LD_PRELOAD:+:$LD_PRELOAD} \
  "$brelvox" "$@" || status=$?

grep '^!' "$tmp/requests.log" | sed 's/^/fakedrv: /' >&2 || true
if [ "$show_log" = 1 ]; then
  echo "--- requests" >&2
  grep -v '^!' "$tmp/requests.log" >&2 || true
fi
exit "$status"
