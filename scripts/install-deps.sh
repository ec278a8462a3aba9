#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine (run as root), and any
# further packages named as arguments. Safe to run again: it installs only what is missing.
set -euo pipefail
packages=(cmake g++ g++-multilib libgtest-dev googletest file)
packages+=(openipmi libopenipmi-dev ipmitool iproute2)           # the real BMC peer (ss)
packages+=(freeipmi-tools)                                       # ipmi-fru: the FRU images decoded offline; ipmi-dcmi
packages+=(clang-14 libclang-rt-14-dev)                          # the fuzz targets (libFuzzer)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
