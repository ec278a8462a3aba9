#!/usr/bin/env bash
# start-sim.sh KIND STATEDIR [BUILDDIR]
#
# Starts OpenIPMI's ipmi_sim as the BMC of the given kind (a folder under kinds/) on
# free loopback ports and prints one line:
#     SI_PORT PID LAN_PORT
# SI_PORT is the system interface (VM codec, one client at a time), LAN_PORT the LAN
# channel 1 for ipmitool (-I lan / lanplus, user "admin"). STATEDIR must be empty or
# absent: it receives the simulator's configuration, its state directory (-s), its log
# and its pid file. BUILDDIR (or $BVSIM_BUILD) is the build folder tests/ipmisim of a
# build: the module bvsim.so and the kinds' compiled SDRs live there.
#
# Stop it with stop-sim.sh STATEDIR.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
kind=${1:?usage: start-sim.sh KIND STATEDIR [BUILDDIR]}
statedir=${2:?usage: start-sim.sh KIND STATEDIR [BUILDDIR]}
build=${3:-${BVSIM_BUILD:-}}
[ -n "$build" ] || { echo "start-sim.sh: no build folder (third argument or BVSIM_BUILD)" >&2; exit 2; }
build=$(cd "$build" && pwd)
kinddir=$here/kinds/$kind
[ -f "$kinddir/lan.conf" ] || { echo "start-sim.sh: no BMC kind '$kind'" >&2; exit 2; }
[ -f "$build/sdr/$kind.main" ] || { echo "start-sim.sh: $build/sdr/$kind.main is missing (build the target bvsim)" >&2; exit 2; }
module=$build/bvsim.so
[ -f "$module" ] || { echo "start-sim.sh: $module is missing (build the target bvsim)" >&2; exit 2; }
[ -x "$build/vmraw" ] || { echo "start-sim.sh: $build/vmraw is missing (build the target vmraw)" >&2; exit 2; }
command -v ipmi_sim >/dev/null || { echo "start-sim.sh: ipmi_sim is not installed (package openipmi)" >&2; exit 2; }
command -v ss >/dev/null || { echo "start-sim.sh: ss is not installed (package iproute2)" >&2; exit 2; }

mkdir -p "$statedir"
statedir=$(cd "$statedir" && pwd)
[ -z "$(ls -A "$statedir")" ] || { echo "start-sim.sh: $statedir is not empty" >&2; exit 2; }

# The simulator's name decides where its persistent state goes: $statedir/state/ipmi_sim/bvsim.
persist=$statedir/state/ipmi_sim/bvsim

# TCP and UDP ports in use on the machine right now.
ports_in_use() {
    ss -Htuan 2>/dev/null | awk '{ n = split($5, a, ":"); print a[n] }' | sort -u
}

# Below the range the kernel hands out to outgoing connections, so that none of
# those takes a picked port before ipmi_sim binds it.
ephemeral_start=$(awk '{ print $1 }' /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
[ "$ephemeral_start" -gt 12000 ] 2>/dev/null || ephemeral_start=32768

# n distinct ports from 10000 up to the ephemeral range, none of them in use now.
pick_ports() {
    local n=$1 used picked=() p
    used=$(ports_in_use)
    while [ ${#picked[@]} -lt "$n" ]; do
        p=$(( 10000 + (RANDOM * 32768 + RANDOM) % (ephemeral_start - 10000) ))
        grep -qx "$p" <<<"$used" && continue
        [[ " ${picked[*]} " == *" $p "* ]] && continue
        picked+=("$p")
    done
    echo "${picked[@]}"
}

# True once process $1 listens on TCP port $2 (its own socket, found through ss -p).
listens() {
    ss -Hltnp "sport = :$2" 2>/dev/null | grep -q "pid=$1,"
}

# Writes the kind's LAN configuration (kinds/KIND/seed, else fixtures/lan.seed)
# through the system interface, one connection for all requests; each must answer 00h.
seed() {
    local file=$kinddir/seed args=() line answers
    [ -f "$file" ] || file=$here/fixtures/lan.seed
    while IFS= read -r line; do
        line=${line%%#*}
        read -r -a words <<<"$line"
        [ ${#words[@]} -eq 0 ] && continue
        [ ${#args[@]} -gt 0 ] && args+=(,)
        args+=("${words[@]}")
    done <"$file"
    [ ${#args[@]} -eq 0 ] && return 0
    if ! answers=$("$build/vmraw" "$1" "${args[@]}"); then
        echo "start-sim.sh: seeding the LAN configuration failed" >&2
        return 1
    fi
    if grep -qv '^00' <<<"$answers"; then
        echo "start-sim.sh: the simulator refused a request of $file:" >&2
        echo "$answers" >&2
        return 1
    fi
}

# kinds/KIND/sel.hex in ipmi_sim's persisted SEL form: "ID:d:" and the record's bytes,
# each escaped as a backslash and two hex digits, the newest entry first (the simulator
# puts each entry it loads in front of the ones before it).
write_sel() {
    local line words id bytes w last=0 entries=()
    while IFS= read -r line; do
        line=${line%%#*}
        read -r -a words <<<"$line"
        [ ${#words[@]} -eq 0 ] && continue
        if [ ${#words[@]} -ne 16 ]; then
            echo "start-sim.sh: $1: an entry is 16 bytes: $line" >&2
            return 1
        fi
        id=$(( 16#${words[1]} * 256 + 16#${words[0]} ))
        bytes=
        for w in "${words[@]}"; do bytes+="\\${w,,}"; done
        entries=("$(printf '%d:d:%s' "$id" "$bytes")" "${entries[@]}")
        stamp=$(( 16#${words[6]}${words[5]}${words[4]}${words[3]} ))
        [ "$stamp" -gt "$last" ] && last=$stamp
    done <"$1"
    [ ${#entries[@]} -gt 0 ] && printf '%s\n' "${entries[@]}"
    printf 'last_erase_time:i:0\nlast_add_time:i:%d\n' "$last"
}

lan_channels=$(grep -c '@LAN[0-9]_PORT@' "$kinddir/lan.conf" || true)

for attempt in 1 2 3 4 5; do
    read -r -a ports <<<"$(pick_ports $((1 + lan_channels)))"
    si_port=${ports[0]}
    sed -e "s|@SI_PORT@|$si_port|g" \
        -e "s|@LAN1_PORT@|${ports[1]:-0}|g" \
        -e "s|@LAN2_PORT@|${ports[2]:-0}|g" \
        -e "s|@LAN3_PORT@|${ports[3]:-0}|g" \
        -e "s|@MODULE@|$module|g" \
        "$kinddir/lan.conf" >"$statedir/lan.conf"
    if grep -qE "^[[:space:]]*lan_config_program" "$statedir/lan.conf"; then
        echo "start-sim.sh: lan_config_program is not allowed (it reconfigures a real interface)" >&2
        exit 2
    fi
    rm -rf "$statedir/state"
    mkdir -p "$persist"
    # The main SDR repository, compiled from the kind's sources at build time.
    cp "$build/sdr/$kind.main" "$persist/sdr.20.main"
    # The SEL with its entries' own time stamps (sel_add would stamp them with the
    # simulator's clock): kinds/KIND/sel.hex, one entry of 16 hex bytes a line, written in
    # the simulator's persisted form; the kind's sim.emu then only enables the SEL.
    if [ -f "$kinddir/sel.hex" ]; then
        write_sel "$kinddir/sel.hex" >"$persist/sel.20"
    fi
    # The command file: the kind's, with each line include "NAME" replaced by
    # fixtures/NAME and @FIXTURES@ by the fixtures' folder.
    while IFS= read -r line; do
        if [[ $line =~ ^include\ \"([^\"/]+)\"$ ]]; then
            cat "$here/fixtures/${BASH_REMATCH[1]}"
        else
            printf '%s\n' "$line"
        fi
    done <"$kinddir/sim.emu" | sed -e "s|@FIXTURES@|$here/fixtures|g" >"$statedir/sim.emu"

    # SIGPIPE ignored: the simulator writes answers after a client has gone away.
    # stdin from /dev/null and -n: no console.
    (
        trap '' PIPE
        cd "$statedir"
        exec ipmi_sim -n -c "$statedir/lan.conf" -f "$statedir/sim.emu" \
            -s "$statedir/state" </dev/null >"$statedir/sim.log" 2>&1
    ) &
    pid=$!
    echo "$pid" >"$statedir/sim.pid"

    # Wait until its own process listens on the system-interface port. Never probe by
    # connecting: the VM socket takes one client, and a probe would take its place.
    for _ in $(seq 1 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            break
        fi
        if listens "$pid" "$si_port"; then
            if seed "127.0.0.1:$si_port"; then
                echo "$si_port $pid ${ports[1]:-0}"
                exit 0
            fi
            kill "$pid" 2>/dev/null || true
            rm -f "$statedir/sim.pid"
            exit 1
        fi
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -f "$statedir/sim.pid"
    # A port taken between the pick and the bind: try other ports.
done
echo "start-sim.sh: ipmi_sim did not come up; its log:" >&2
cat "$statedir/sim.log" >&2 || true
exit 1
