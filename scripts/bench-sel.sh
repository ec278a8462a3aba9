#!/usr/bin/env bash
# Benchmark, not a test: `brelvox -sel list` against `ipmitool -I open sel list` on the same
# simulated BMC (the fake driver with the built-in BMC) holding the same SEL of 8,000
# entries and a few named sensors. Prints each program's CPU time (user + system, the fake
# driver included), their ratio and the requests each sent.
#
#   scripts/bench-sel.sh [BUILD_DIR]      (default build/x64; built when needed)
#
# ENTRIES sets the number of SEL entries (default 8000, at most 8192).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/x64}
entries=${ENTRIES:-8000}
command -v ipmitool >/dev/null || { echo "bench-sel.sh: ipmitool is not installed" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "bench-sel.sh: /usr/bin/time is not installed (package time)" >&2; exit 2; }
if [ ! -x "$build/src/brelvox" ] || [ ! -f "$build/tests/fakedrv/libfakedrv.so" ]; then
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j4 --target brelvox fakedrv >/dev/null
fi
fakedrv=$build/tests/fakedrv/libfakedrv.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The SEL: events of the kinds the decoding fixture holds, in turn, one second apart.
python3 - "$root/tests/ipmisim/kinds/events/sel.hex" "$entries" >"$work/sel.hex" <<'PY'
import sys
kinds = [l.split() for l in open(sys.argv[1]) if l.strip() and not l.startswith('#')]
t = 0x69CA49A0
for i in range(int(sys.argv[2])):
    k = kinds[i % len(kinds)]
    rid, ts = i + 1, t + i
    head = [rid & 0xFF, rid >> 8, 0x02, ts & 0xFF, (ts >> 8) & 0xFF, (ts >> 16) & 0xFF, ts >> 24]
    print(' '.join('%02X' % b for b in head), ' '.join(k[7:]))
PY
cat >"$work/bench.bmc" <<SCN
include standard
reply 06 37 -> 00 32 33 30 31 44 51 30 30 30 30 41 31 42 32 43 33
sel-file $work/sel.hex
sdr-sensor full 01 01 01 CPU1 Temp
sdr-sensor full 02 04 01 Fan1
sdr-sensor compact 04 08 6F PS1 Status
sdr-sensor compact 0C 0C 6F DIMM Status
SCN

# run NAME COMMAND...: CPU seconds into $work/NAME.cpu, requests into $work/NAME.log
run() {
  local name=$1; shift
  : >"$work/$name.log"
  FAKEBMC_SCENARIO=$work/bench.bmc FAKEBMC_BMCDIR=$root/tests/e2e/bmc FAKEBMC_LOG=$work/$name.log \
    LD_PRELOAD=$fakedrv TZ=UTC LC_ALL=C \
    /usr/bin/time -f '%U %S' -o "$work/$name.time" "$@" >"$work/$name.out" 2>"$work/$name.err" || {
      echo "bench-sel.sh: $name failed:" >&2; cat "$work/$name.err" >&2; exit 1; }
  awk '{ printf "%.2f\n", $1 + $2 }' "$work/$name.time" >"$work/$name.cpu"
  # The fake driver's checks are brelvox's contract with the driver; ipmitool asks for
  # events and offers larger buffers, which the driver notes and serves all the same.
  if [ "$name" = brelvox ] && grep -q '^!' "$work/$name.log"; then
    echo "bench-sel.sh: the fake driver found faults in brelvox's run:" >&2
    grep '^!' "$work/$name.log" | head -5 >&2; exit 1
  fi
}

run brelvox "$build/src/brelvox" -sel list
run ipmitool ipmitool -I open sel list

ours=$(cat "$work/brelvox.cpu")
theirs=$(cat "$work/ipmitool.cpu")
count() { grep -c "$2" "$work/$1.log" || true; }
# Get SEL Entry; the SDR walk (repository info, reservations, Get SDR); the board
# identifier (asked once a run, by the first memory event while the board has no name); the rest
# (SEL info, Reserve SEL, System GUID, Get Device ID and the like).
printf '%-10s %8s %9s %9s %9s %9s %7s\n' "" "CPU s" "requests" "SEL entry" "SDR walk" "board id" "other"
for name in brelvox ipmitool; do
  total=$(count "$name" '^sys ')
  entry=$(count "$name" '^sys 0A 43 ')
  sdr=$(count "$name" '^sys 0A 2[0-3]')
  board=$(count "$name" '^sys 30 21')
  printf '%-10s %8s %9s %9s %9s %9s %7s\n' "$name" "$(cat "$work/$name.cpu")" "$total" "$entry" \
    "$sdr" "$board" $((total - entry - sdr - board))
done
printf 'events listed: brelvox %s, ipmitool %s\n' "$(grep -c '^Event:' "$work/brelvox.out")" \
  "$(grep -c . "$work/ipmitool.out")"
awk -v a="$ours" -v b="$theirs" 'BEGIN {
  if (b > 0) printf "CPU time ratio brelvox / ipmitool: %.2f\n", a / b;
  else printf "CPU time ratio: ipmitool took under 0.01 s\n" }'
