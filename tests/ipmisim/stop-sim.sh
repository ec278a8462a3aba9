#!/usr/bin/env bash
# stop-sim.sh STATEDIR: stops the ipmi_sim that start-sim.sh started there (by the pid
# it recorded, and only when that pid is still an ipmi_sim). Its files stay for a look;
# its log is sim.log there.
set -uo pipefail
statedir=${1:?usage: stop-sim.sh STATEDIR}
pidfile=$statedir/sim.pid
[ -f "$pidfile" ] || exit 0
pid=$(cat "$pidfile")
rm -f "$pidfile"
[[ "$pid" =~ ^[0-9]+$ ]] || exit 0
[ "$(cat "/proc/$pid/comm" 2>/dev/null)" = ipmi_sim ] || exit 0
# Gone, or ended and waiting to be reaped by whoever adopted it.
alive() {
    local state
    state=$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}
# Its state is thrown away with the folder, so after a short grace it gets SIGKILL.
kill -TERM "$pid" 2>/dev/null
for i in $(seq 1 40); do
    alive || exit 0
    [ "$i" = 5 ] && kill -KILL "$pid" 2>/dev/null
    sleep 0.05
done
exit 0
