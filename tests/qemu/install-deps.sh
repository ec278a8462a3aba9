#!/usr/bin/env bash
# Installs the Debian packages the real-kernel suite needs (run as root). Safe to run again:
# it installs only what is missing. The guest kernel itself is not installed: prepare-guest.sh
# fetches its package with apt-get download and unpacks it under the build directory.
set -euo pipefail
packages=(
  qemu-system-x86          # the guest (TCG)
  openipmi                 # ipmi_sim, the BMC the guest's KCS interface is wired to
  libopenipmi-dev          # the headers of tests/ipmisim's simulator module
  ipmitool                 # second client of the same BMC over its LAN channel
  busybox-static cpio gzip # the guest's initramfs
  xz-utils zstd            # kernel modules may come compressed
  g++-multilib             # the 32-bit static brelvox (lib32 libstdc++ and libc)
  iproute2                 # ss: wait until ipmi_sim listens
  file                     # checks that the guest programs are static
  python3                  # the host-side runner
  cmake g++
)
exec bash "$(dirname "$0")/../../scripts/install-deps.sh" "${packages[@]}"
