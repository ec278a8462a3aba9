#!/usr/bin/env bash
# Runs one brelvox command line against a simulated BMC: no BMC, no driver needed.
#
#   scripts/try.sh [OPTION]... [--] BRELVOX-ARGUMENTS...
#
#   --bmc NAME        the simulated board NAME (default: standard; see below)
#   --with DIRECTIVE  one more scenario directive, ahead of the board's own
#                     (repeatable), e.g. --with 'reply 30 A0 35 00 -> 00 01'
#                     (lockdown on) or --with 'now 2026-01-15 08:00:00'
#   --build DIR       the build to run (default: build/x64, configured and
#                     built first when needed)
#   --log             print the requests and pauses to standard error, after
#                     a line "--- requests"
#   --help            this text
#
# Everything from the first word that is none of these (or after "--") is
# brelvox's command line: "try.sh -raw 06 01" runs "brelvox -raw 06 01".
#
# Boards (tests/e2e/bmc/NAME.bmc; tests/e2e/README.md tells more):
#   standard   an IPMI 2.0 BMC of the maker's newer family, one LAN channel,
#              user 2 ADMIN, an FRU, an empty SEL, no sensors
#   x12        a 12-generation board (waits 15 s after address changes)
#   multilan   a board with LAN channels 1 to 3
#   ami, ipmi20   AMI firmware; a BMC that only the IPMI 2.0 test knows
#   sel        three SEL entries: 2024-06-01, 2026-01-15 and 2026-03-30
#   events     SEL events for each decoding rule, four named sensors
#   sensors    a sensor for every row form of -sdr
#   fru-rich, fru-gaps, fru-blank, fru-words   other FRU images
#   oemuser    the maker's OEM user function
#   silent     a BMC that never answers again once reset (-r -d fails)
#   nodevice   no IPMI device node: every request fails with code FFh
#   notroot    run by an ordinary user (exit status 42)
#   zev        the host agent ZEV running on the host
#   (--help ends with the names of every board there is)
#
# The simulated clock reads 2026-03-31 12:00:00 UTC when each run starts and
# moves on only by what brelvox pauses; pauses cost no time. The date filters
# of -sel list and -mel list count back from it. Times print in UTC unless TZ
# is set. Every run starts from the board's initial state: what one run
# changes (an address, a user, the FRU) is gone in the next. Files that
# brelvox writes or reads (backups) are in the current folder.
#
# Exit status: brelvox's own, with its standard output and standard error
# unchanged; 2 when try.sh itself cannot run it (a wrong option, no such
# board, a failed build). Faults that the simulated driver finds (lines
# beginning with "!") go to standard error.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bmc=standard
build=
show_log=0
with=()

boards() { (cd "$root/tests/e2e/bmc" && ls -- *.bmc | sed 's/\.bmc$//'); }
usage() {
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}"
  echo
  echo "Boards there are: $(boards | tr '\n' ' ')" | fold -s -w 78 | sed 's/ *$//'
}
fail() { echo "try.sh: $*" >&2; exit 2; }

while [ $# -gt 0 ]; do
  case $1 in
    --bmc) [ $# -ge 2 ] || fail "--bmc takes a board name (see --help)"; bmc=$2; shift 2 ;;
    --with) [ $# -ge 2 ] || fail "--with takes a directive (see --help)"; with+=("$2"); shift 2 ;;
    --build) [ $# -ge 2 ] || fail "--build takes a build folder (see --help)"; build=$2; shift 2 ;;
    --log) show_log=1; shift ;;
    --help) usage; exit 0 ;;
    --) shift; break ;;
    --*) fail "unknown option $1 (see --help)" ;;
    *) break ;;
  esac
done

scenario_file=$root/tests/e2e/bmc/$bmc.bmc
if [[ $bmc == */* || ! -f $scenario_file ]]; then
  fail "no board '$bmc'; there are:" $(boards)
fi

if [ -z "$build" ]; then
  build=$root/build/x64
  if ! command -v cmake >/dev/null || ! command -v g++ >/dev/null || [ ! -d /usr/src/googletest ]; then
    echo "try.sh: installing the build's packages (scripts/install-deps.sh) ..." >&2
    bash "$root/scripts/install-deps.sh" >&2
  fi
  # Keep the build in step with the sources; it says so when it has something to build.
  if [ ! -f "$build/CMakeCache.txt" ] || [ ! -f "$build/src/brelvox" ] ||
     [ ! -f "$build/tests/fakedrv/libfakedrv.so" ] ||
     [ -n "$(find "$root/src" "$root/tests/fakedrv" "$root/VERSION" "$root/CMakeLists.txt" \
               -newer "$build/src/brelvox" -print -quit)" ]; then
    echo "try.sh: building brelvox and the simulated driver in ${build#"$root"/} ..." >&2
  fi
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" >/dev/null || fail "configuring $build failed"
  fi
  if ! out=$(cmake --build "$build" --target brelvox fakedrv -j"$(nproc)" 2>&1); then
    printf '%s\n' "$out" >&2
    fail "building $build failed"
  fi
fi

brelvox=$build/src/brelvox
fakedrv=$build/tests/fakedrv/libfakedrv.so
for f in "$brelvox" "$fakedrv"; do
  [ -f "$f" ] || fail "$f is missing; build $build first"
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
TZ=${TZ:-UTC} FAKEBMC_SCENARIO=$tmp/scenario.bmc FAKEBMC_BMCDIR=$root/tests/e2e/bmc \
  FAKEBMC_LOG=$tmp/requests.log \
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
  LD_PRELOAD=$fakedrv${LD_PRELOAD:+:$LD_PRELOAD} \
  "$brelvox" "$@" || status=$?

grep '^!' "$tmp/requests.log" | sed 's/^/fakedrv: /' >&2 || true
if [ "$show_log" = 1 ]; then
  echo "--- requests" >&2
  grep -v '^!' "$tmp/requests.log" >&2 || true
fi
exit "$status"
