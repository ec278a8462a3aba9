#!/usr/bin/env bash
# Benchmark, not a test: `brelvox -sel list` over 1,000 SEL entries and `brelvox -sdr` over
# 120 sensors against `ipmitool -I open sel list` and `sdr list`, in one QEMU guest through
# the real Linux IPMI driver and the same ipmi_sim (tests/qemu/bench.py). Prints each
# command's wall time, the requests that crossed the BMC's socket, and the time per request;
# asserts nothing.
#
#   scripts/bench-qemu.sh [BUILD_DIR]      (default build/x64; a 64-bit build without
#                                           sanitizers, with the targets bvsim and vmraw)
#
# Needs the packages of tests/qemu/install-deps.sh (ipmitool among them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/x64}
cmake --build "$build" -j4 --target bvsim vmraw >/dev/null
exec python3 "$root/tests/qemu/bench.py" "$build" "$root"
