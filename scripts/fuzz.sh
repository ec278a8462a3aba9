#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang and runs each for a bounded number of
# inputs from its seed corpus; a crash or sanitizer report fails the run and leaves the input
# as build/fuzz/crash-*. FUZZ_RUNS sets the bound (default 20000 inputs per target).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${FUZZ_RUNS:-20000}
CC=clang CXX=clang++ cmake -S tests/fuzz -B build/fuzz -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz -j"$(nproc)"
shopt -s nullglob
status=0
for src in tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  corpus=tests/fuzz/corpus/${name#fuzz_}
  work=build/fuzz/work/$name
  rm -rf "$work" && mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "=== fuzz: $name ($runs inputs)"
  if ! (cd build/fuzz && "./$name" -runs="$runs" -max_len=4096 -print_final_stats=1 \
          -artifact_prefix="$PWD/" "work/$name" 2>&1 | tail -n 12); then
    status=1
  fi
done
exit $status
