#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine (run as root).
set -euo pipefail
packages=(cmake g++ g++-multilib libgtest-dev)
packages+=(openipmi libopenipmi-dev ipmitool iproute2)           # the real BMC peer (ss)
packages+=(qemu-system-x86 busybox-static cpio)                  # the real-kernel suite
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
