#!/bin/sh
# /init of the real-kernel suite's guest. Loads the Linux IPMI driver, runs every command line
# of /run/cases.sh with /run/brelvox and writes each result to the second serial port (ttyS1):
#   BEGIN <n>
#   EXIT <status>
#   OUT
#   <standard output, base64>
#   ERR
#   <standard error, base64>
#   END <n>
# then DONE, and powers off. Progress and failures go to the console (ttyS0).
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
exec </dev/null >/dev/ttyS0 2>&1

fail() {
  echo "guest: $*"
  echo "FAIL $*" >/dev/ttyS1
  poweroff -f
}

stty -F /dev/ttyS1 raw -echo 2>/dev/null
for m in ipmi_msghandler ipmi_devintf ipmi_si; do
  insmod /lib/modules/$m.ko || fail "insmod $m"
done
i=0
while [ ! -e /dev/ipmi0 ]; do
  i=$((i + 1))
  [ $i -le 100 ] || fail "no /dev/ipmi0 after 10 s"
  usleep 100000
done
[ -x /run/brelvox ] || fail "no /run/brelvox"

out=/dev/ttyS1
echo "START $(cat /run/label 2>/dev/null)" >$out
[ -x /run/probe ] && /run/probe >/tmp/probe.txt 2>&1 && {
  echo "PROBE" >$out
  base64 /tmp/probe.txt >$out
  echo "ENDPROBE" >$out
}
# Fault steps (tests/qemu/faults.py): "@sync <n> BEFORE|AFTER" asks the host over the third
# serial port (ttyS2, open for the whole run) and waits for its answer; "@sh <command>" is a
# case run by the shell instead of the program (to look at a local file).
if [ -e /dev/ttyS2 ] && stty -F /dev/ttyS2 raw -echo 2>/dev/null; then
  exec 3<>/dev/ttyS2
fi
n=0
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  case "$line" in
  '@timeout '*)
    limit=${line#@timeout }
    continue ;;
  '@sync '*)
    echo "SYNC ${line#@sync }" >&3
    read -r ack <&3 || fail "no answer to $line"
    continue ;;
  esac
  n=$((n + 1))
  # A command that hangs ends after 60 s (exit status 143) instead of holding the guest,
  # or after the limit an "@timeout <seconds>" line gives it.
  case "$line" in
  '@sh '*)
    timeout ${limit:-60} sh -c "${line#@sh }" >/tmp/out 2>/tmp/err ;;
  *)
    eval "set -- $line"
    timeout ${limit:-60} /run/brelvox "$@" >/tmp/out 2>/tmp/err ;;
  esac
  status=$?
  limit=
  {
    echo "BEGIN $n"
    echo "EXIT $status"
    echo "OUT"
    base64 /tmp/out
    echo "ERR"
    base64 /tmp/err
    echo "END $n"
  } >$out
done </run/cases.sh
echo "DONE $n" >$out
sync
poweroff -f
