#!/usr/bin/env bash
# Benchmark, not a test: `brelvox -sdr` against `ipmitool -I open sdr list` on the same
# simulated BMC (the fake driver with the built-in BMC) holding the same repository of 200
# full threshold sensor records (voltages, 56 bytes each). Prints each program's CPU time
# (user + system, the fake driver included), their ratio, the requests each sent per
# sensor by kind, and brelvox's count against the one the listing prescribes:
#   per sensor: a reservation and 7 Get SDR pieces of 8 bytes (the walk), Get Sensor
#   Reading for the availability, Get Sensor Thresholds, Get Sensor Reading for the value;
#   per run: the repository information, the first reservation and the System GUID.
#
#   scripts/bench-sdr.sh [BUILD_DIR]      (default build/x64; built when needed)
#
# SENSORS sets the number of records (default 200, at most 255).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/x64}
sensors=${SENSORS:-200}
command -v ipmitool >/dev/null || { echo "bench-sdr.sh: ipmitool is not installed" >&2; exit 2; }
if [ ! -x "$build/src/brelvox" ] || [ ! -f "$build/tests/fakedrv/libfakedrv.so" ]; then
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j4 --target brelvox fakedrv >/dev/null
fi
fakedrv=$build/tests/fakedrv/libfakedrv.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The repository: full voltage records (M 1, B 120, result exponent -1: the built-in BMC's
# raw reading 00h reads 12.000 V) with lower and upper critical thresholds readable.
# Readings and thresholds come from the built-in BMC's sensors (tests/fakedrv/sim_sensor.cpp).
python3 - "$sensors" >"$work/bench.bmc" <<'PY'
import sys
print("include standard")
for i in range(1, int(sys.argv[1]) + 1):
    name = ("Volt %03d" % i).encode()
    r = [0] * (48 + len(name))
    r[0:5] = [i & 0xFF, i >> 8, 0x51, 0x01, len(r) - 5]
    r[5], r[7], r[8], r[9], r[12], r[13] = 0x20, i, 0x07, 0x01, 0x02, 0x01
    r[18] = 0x12                  # lower and upper critical readable
    r[21], r[24], r[26] = 0x04, 1, 120
    r[29] = 0xF0                  # result exponent -1
    r[37], r[40] = 0x0C, 0xF6     # upper critical raw 12 (13.2 V), lower critical F6h (-11.4 V)
    r[47] = 0xC0 | len(name)
    r[48:] = list(name)
    print("sdr " + " ".join("%02X" % b for b in r))
PY

# run NAME COMMAND...: CPU seconds into $work/NAME.cpu, requests into $work/NAME.log
run() {
  local name=$1; shift
  : >"$work/$name.log"
  FAKEBMC_SCENARIO=$work/bench.bmc FAKEBMC_BMCDIR=$root/tests/e2e/bmc FAKEBMC_LOG=$work/$name.log \
    LD_PRELOAD=$fakedrv TZ=UTC LC_ALL=C \
    python3 -c '
import resource, subprocess, sys
with open(sys.argv[1], "w") as out, open(sys.argv[2], "w") as err:
    status = subprocess.run(sys.argv[4:], stdout=out, stderr=err).returncode
ru = resource.getrusage(resource.RUSAGE_CHILDREN)
open(sys.argv[3], "w").write("%.4f\n" % (ru.ru_utime + ru.ru_stime))
sys.exit(status)' "$work/$name.out" "$work/$name.err" "$work/$name.cpu" "$@" || {
      echo "bench-sdr.sh: $name failed:" >&2; cat "$work/$name.err" >&2; exit 1; }
  if [ "$name" = brelvox ] && grep -q '^!' "$work/$name.log"; then
    echo "bench-sdr.sh: the fake driver found faults in brelvox's run:" >&2
    grep '^!' "$work/$name.log" | head -5 >&2; exit 1
  fi
}

run brelvox "$build/src/brelvox" -sdr
run ipmitool ipmitool -I open sdr list

count() { grep -c "$2" "$work/$1.log" || true; }
per() { awk -v n="$1" -v s="$sensors" 'BEGIN { printf "%.2f", n / s }'; }
printf '%d sensors; requests per sensor:\n' "$sensors"
printf '%-10s %7s %9s %9s %9s %9s %9s %7s\n' "" "CPU s" "requests" "reserve" "Get SDR" "reading" "thresh" "other"
for name in brelvox ipmitool; do
  total=$(count "$name" '^sys ')
  reserve=$(count "$name" '^sys 0A 22')
  getsdr=$(count "$name" '^sys 0A 23 ')
  reading=$(count "$name" '^sys 04 2D ')
  thresh=$(count "$name" '^sys 04 27 ')
  other=$((total - reserve - getsdr - reading - thresh))
  printf '%-10s %7s %9s %9s %9s %9s %9s %7s\n' "$name" "$(cat "$work/$name.cpu")" "$(per "$total")" \
    "$(per "$reserve")" "$(per "$getsdr")" "$(per "$reading")" "$(per "$thresh")" "$other"
done
expected=$((sensors * 11 + 3))
actual=$(count brelvox '^sys ')
printf 'brelvox: %d requests, prescribed %d (11 per sensor and 3)%s\n' "$actual" "$expected" \
  "$([ "$actual" -eq "$expected" ] && echo '' || echo ': DIFFERENT')"
printf 'rows listed: brelvox %s, ipmitool %s\n' "$(grep -c ' | ([0-9]' "$work/brelvox.out")" \
  "$(grep -c . "$work/ipmitool.out")"
awk -v a="$(cat "$work/brelvox.cpu")" -v b="$(cat "$work/ipmitool.cpu")" 'BEGIN {
  if (b > 0) printf "CPU time ratio brelvox / ipmitool: %.2f\n", a / b;
  else printf "CPU time ratio: ipmitool took no measurable time\n" }'
