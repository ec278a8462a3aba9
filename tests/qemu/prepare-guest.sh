#!/usr/bin/env bash
# Prepares what the guest of the real-kernel suite boots from, under OUT (a directory in the
# build tree):
#   OUT/kernel/vmlinuz        Debian's kernel, from the package linux-image-amd64 depends on
#   OUT/kernel/*.ko           its IPMI modules ipmi_msghandler, ipmi_devintf, ipmi_si
#   OUT/base.cpio.gz          busybox, the modules and the guest's /init
#   OUT/probe{64,32}/probe    the driver probe (probe.c), static, 64-bit and 32-bit (-m32)
# and brings the release binaries up to date: scripts/release.sh makes the static programs
# SOURCE_DIR/build/release/brelvox-<version>-x86_64 and -i386, the very files the guests run
# (the 32-bit one goes through the kernel's 32-bit ioctl compatibility). OUT/release.log
# holds its output.
# The kernel package is fetched with apt-get download into OUT/cache and unpacked there; it is
# never installed.
#
# usage: prepare-guest.sh OUT SOURCE_DIR
set -euo pipefail
out=$(realpath -m "$1")
src=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
mkdir -p "$out/cache" "$out/kernel"

log() { echo "prepare-guest: $*" >&2; }

# ---- the kernel and its IPMI modules ----
kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null |
    sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*\)$/\1/p' | head -n1
}

fetch_kernel() {
  local pkg
  pkg=$(kernel_package)
  if [ -z "$pkg" ]; then
    log "apt knows no linux-image-amd64 yet: apt-get update"
    apt-get update >/dev/null
    pkg=$(kernel_package)
  fi
  [ -n "$pkg" ] || { log "cannot find the kernel package that linux-image-amd64 depends on"; exit 1; }
  if [ -f "$out/kernel/package" ] && [ "$(cat "$out/kernel/package")" = "$pkg" ] &&
     [ -f "$out/kernel/vmlinuz" ] && [ -f "$out/kernel/ipmi_si.ko" ]; then
    return
  fi
  log "fetching $pkg"
  rm -f "$out/cache/"*.deb
  (cd "$out/cache" && apt-get download "$pkg" 2>&1 | grep -v '^W: Download is performed unsandboxed' >&2 || true)
  local deb
  deb=$(ls "$out/cache/${pkg}_"*.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || { log "apt-get download $pkg gave no package"; exit 1; }

  # Only the kernel image and the IPMI drivers are unpacked (dpkg-deb's tar stream, filtered).
  local tree="$out/cache/tree"
  rm -rf "$tree" && mkdir -p "$tree"
  dpkg-deb --fsys-tarfile "$deb" |
    tar -x -C "$tree" --wildcards './boot/vmlinuz-*' './lib/modules/*/kernel/drivers/char/ipmi/*'
  cp "$(ls "$tree"/boot/vmlinuz-* | head -n1)" "$out/kernel/vmlinuz"
  local m f
  for m in ipmi_msghandler ipmi_devintf ipmi_si; do
    f=$(find "$tree/lib/modules" -path '*/drivers/char/ipmi/*' -name "$m.ko*" | head -n1)
    [ -n "$f" ] || { log "the package has no $m module"; exit 1; }
    case "$f" in    # busybox insmod loads only uncompressed modules
      *.ko.xz)  xz -dc "$f" >"$out/kernel/$m.ko" ;;
      *.ko.zst) zstd -qdc "$f" >"$out/kernel/$m.ko" ;;
      *.ko.gz)  gzip -dc "$f" >"$out/kernel/$m.ko" ;;
      *)        cp "$f" "$out/kernel/$m.ko" ;;
    esac
  done
  rm -rf "$tree"        # the .deb stays in the cache
  echo "$pkg" >"$out/kernel/package"
}

# ---- the base initramfs ----
build_base() {
  local busybox
  busybox=$(command -v busybox || true)
  [ -n "$busybox" ] && ! ldd "$busybox" >/dev/null 2>&1 || { log "busybox must be the static one (busybox-static)"; exit 1; }
  local root="$out/base-root"
  rm -rf "$root" && mkdir -p "$root"/{bin,dev,proc,sys,tmp,lib/modules,run}
  cp "$busybox" "$root/bin/busybox"
  ln -s busybox "$root/bin/sh"
  cp "$out/kernel/"ipmi_{msghandler,devintf,si}.ko "$root/lib/modules/"
  cp "$here/guest-init.sh" "$root/init"
  chmod 755 "$root/init"
  (cd "$root" && find . | LC_ALL=C sort | cpio -o -H newc -R 0:0 --quiet | gzip -9n) >"$out/base.cpio.gz.new"
  mv "$out/base.cpio.gz.new" "$out/base.cpio.gz"
  rm -rf "$root"
}

# ---- the release binaries ----
release() {
  bash "$src/scripts/release.sh" >"$out/release.log" 2>&1 ||
    { cat "$out/release.log" >&2; log "scripts/release.sh failed"; exit 1; }
}

# The driver probe (probe.c), in both word sizes like the program.
build_probe() {
  gcc -O1 -Wall -Wextra -static $2 "$here/probe.c" -o "$1/probe"
}

fetch_kernel
build_base
release
mkdir -p "$out/probe64" "$out/probe32"
build_probe "$out/probe64" ""
# The 32-bit probe as CMakeLists.txt builds every 32-bit target: SSE2 doubles, 64-bit time
# (it then asks the driver through the C library's 64-bit-time ioctl, as the program does).
build_probe "$out/probe32" "-m32 -msse2 -mfpmath=sse -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64"
log "ready in $out"
