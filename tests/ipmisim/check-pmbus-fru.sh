#!/usr/bin/env bash
# check-pmbus-fru.sh: the FRU images of the simulated power supplies and battery modules
# (fixtures/psu-fru-*.fru, fixtures/battery-*.fru) as FreeIPMI's ipmi-fru, an independent
# decoder, reads them must be fixtures/pmbus-fru.decoded: every image decodes without an
# error and holds the fields the cases expect. With --write the file is written anew.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/fixtures"
out=$(for f in psu-fru-*.fru battery-*.fru; do
  echo "== $f"
  ipmi-fru -v --fru-file="$f" 2>&1 || echo "ipmi-fru exit status $?"
done)
if [ "${1:-}" = --write ]; then
  printf '%s\n' "$out" >pmbus-fru.decoded
  exit 0
fi
diff -u pmbus-fru.decoded <(printf '%s\n' "$out")
