#!/usr/bin/env bash
# Installs what is missing, builds every target (64-bit, 32-bit, sanitizers) and the
# release binaries (scripts/release.sh: checked, sizes printed), and runs the whole test
# suite on each target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tests/qemu/install-deps.sh   # the real-kernel suite's packages and everything else
jobs=$(nproc)

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
}

configure_and_build build/x64
configure_and_build build/x86 -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32
configure_and_build build/asan -DBRELVOX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

# The release binaries and their package; the real-kernel suite of build/x64 runs these files.
echo "=== release"
bash scripts/release.sh

# The fuzz targets first, so that the test runs' summaries end the output.
bash scripts/fuzz.sh

status=0
for dir in build/x64 build/x86 build/asan; do
  echo "=== tests: $dir"
  (cd "$dir" && ctest --output-on-failure -j"$jobs") || status=1
done

# The benchmark on the real road, once: figures printed, not asserted.
echo "=== benchmark: -sel list and -sdr against ipmitool in the QEMU guest"
bash scripts/bench-qemu.sh build/x64 || echo "bench-qemu.sh could not run"
exit $status
