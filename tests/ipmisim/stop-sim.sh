#!/usr/bin/env bash
# stop-sim.sh STATEDIR: stops the ipmi_sim that start-sim.sh started there (by the pid
# it recorded, and only when that pid is still an ipmi_sim). Its files stay for a look.
set -uo pipefail
statedir=${1:?usage: stop-sim.sh STATEDIR}
pidfile=$statedir/sim.pid
[ -f "$pidfile" ] || exit 0
pid=$(cat "$pidfile")
rm -f "$pidfile"
[[ "$pid" =~ ^[0-9]+$ ]] || exit 0
[ "$(cat "/proc/$pid/comm" 2>/dev/null)" = ipmi_sim ] || exit 0
kill -TERM "$pid" 2>/dev/null
for _ in $(seq 1 30); do
    kill -0 "$pid" 2>/dev/null || exit 0
    sleep 0.1
done
kill -KILL "$pid" 2>/dev/null
exit 0
