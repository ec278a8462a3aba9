#!/usr/bin/env bash
# file_roundtrip.sh BRELVOX FAKEDRV BMCDIR PRELOAD_FIRST [IPMISIM_BUILD]
#
# A file written to the BMC by an upload is the file a later download returns: runs
# brelvox several times against one simulated BMC, each upload followed by downloads of
# the same option code, and compares the bytes. Without IPMISIM_BUILD the BMC is the fake
# driver's built-in one, which keeps its files across runs in local files (the `bmcfile`
# directive); with it, a fresh ipmi_sim (tests/ipmisim, kind standard) that keeps them for
# its life. ipmi_sim answers at most 35 data bytes, so there the files stay that small.
set -euo pipefail
brelvox=${1:?usage: file_roundtrip.sh BRELVOX FAKEDRV BMCDIR PRELOAD_FIRST [IPMISIM_BUILD]}
fakedrv=${2:?}
bmcdir=${3:?}
preload_first=${4:-}
sim_build=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
brelvox=$(realpath "$brelvox")
fakedrv=$(realpath "$fakedrv")
bmcdir=$(realpath "$bmcdir")

work=$(mktemp -d "${TMPDIR:-/tmp}/brelvox-roundtrip-XXXXXX")
cleanup() {
    [ -n "$sim_build" ] && bash "$here/../ipmisim/stop-sim.sh" "$work/sim" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/run"

if [ -n "$sim_build" ]; then
    read -r si_port _ _ < <(bash "$here/../ipmisim/start-sim.sh" standard "$work/sim" "$sim_build")
    printf 'backend 127.0.0.1:%s\n' "$si_port" >"$work/scenario.bmc"
    sizes=(0 1 16 33 35)
else
    printf '%s\n' 'include standard' 'bmcfile 01 bmc01.bin' 'bmcfile 05 bmc05.txt' \
        'bmcfile 16 bmc16.txt' 'bmcfile 2A bmc2a.bin' >"$work/scenario.bmc"
    sizes=(0 1 63 64 65 1000 4096)  # at most 16 times 256
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run EXPECTED_EXIT ARGS...: one brelvox run in the working folder; its stdout in $out.
run() {
    local want=$1 rc=0
    shift
    : >"$work/requests.log"
    out=$(cd "$work/run" && env -i PATH="$PATH" HOME="$work/run" TZ=UTC LC_ALL=C \
        LD_PRELOAD="${preload_first:+$preload_first:}$fakedrv" \
        FAKEBMC_SCENARIO="$work/scenario.bmc" FAKEBMC_BMCDIR="$bmcdir" \
        FAKEBMC_LOG="$work/requests.log" ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
        "$brelvox" "$@" </dev/null 2>"$work/stderr") || rc=$?
    if [ "$rc" != "$want" ]; then
        fail "brelvox $* ended with $rc, not $want: $(cat "$work/stderr")"
    fi
    if grep -q '^!' "$work/requests.log"; then
        fail "brelvox $*: the fake driver found faults: $(grep '^!' "$work/requests.log")"
    fi
}

same() {
    cmp -s "$work/run/$1" "$work/run/$2" || fail "$3: $2 differs from $1"
}

# Every byte value, over and over, cut to the size.
all256=$work/all256
for i in $(seq 0 255); do printf "\\$(printf %03o "$i")"; done >"$all256"
for i in $(seq 1 16); do cat "$all256"; done >"$all256.16"
bytes() {
    head -c "$1" "$all256.16"
}

for n in "${sizes[@]}"; do
    bytes "$n" >"$work/run/up.bin"
    run 0 -generalfileupload 2a up.bin
    run 0 -generalfiledownload 0x2A down.bin
    same up.bin down.bin "general file of $n bytes"
    run 0 -generalfiledownload 2A again.bin
    same up.bin again.bin "general file of $n bytes, downloaded again"
done

if [ -n "$sim_build" ]; then
    bytes 33 >"$work/run/conf.bin"
    printf 'Mode=Full\nUser2=a,b\n' >"$work/run/conf.txt"
    printf '2026-03-30 10:00:00 a:Login:::KCS\n' >"$work/run/mel.txt"
else
    bytes 1024 >"$work/run/conf.bin"
    printf '[LAN]\nIPAddress=10.1.2.3\n[Fan]\nMode=Full\n' >"$work/run/conf.txt"
    printf '%s\n' 'MEL v2' '2026-03-30 10:00:00 Web admin 10.0.0.9 Login' \
        '2026-03-31 11:00:00 KCS N/A N/A Host reset' >"$work/run/mel.txt"
fi
run 0 -conf upload conf.bin -p
run 0 -conf download conf.back
same conf.bin conf.back "binary configuration"
[ "$(stat -c %a "$work/run/conf.back")" = 600 ] || fail "the configuration download is not readable by its owner only"
run 0 -conf tupload conf.txt -p
run 0 -conf tdownload conf.txt.back
same conf.txt conf.txt.back "text configuration"
run 0 -conf download conf.back
same conf.bin conf.back "binary configuration after the text one"

run 0 -generalfileupload 16 mel.txt
run 0 -mel download mel.back
same mel.txt mel.back "maintenance event log"
run 0 -mel list
grep -q 'Time:2026-03-30 10:00:00' <<<"$out" || fail "-mel list does not list the uploaded log: $out"
run 0 -mel clear 0
run 0 -mel list
[ -z "$out" ] || fail "-mel list after the clear printed: $out"
run 0 -mel download mel.back
[ ! -s "$work/run/mel.back" ] || fail "the log is not empty after the clear"

if [ "$failures" -ne 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "round trips passed"
