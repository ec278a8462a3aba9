#!/usr/bin/env python3
"""The chassis controller and the SBB midplane as brelvox and ipmitool see one ipmi_sim.

kr_crosscheck.py BUILD_DIR SRC_DIR

Starts the BMC kind "kr" (a Korvane controller of model A6h and an SBB midplane,
tests/ipmisim/kinds/kr). Fields brelvox writes must read back in a later run (the
controller's commit kept them) and read the same through ipmitool's raw Master Write-Read
and OEM requests over the LAN channel; a node serial number ipmitool writes must show in
brelvox's node reports; the node P/N table must show what ipmitool reads of each block.
"""
import sys

import peer

BUILD, SRC = sys.argv[1], sys.argv[2]
problems = []


def raw(sim, *words):
    r = sim.ipmitool("raw", *words)
    if r.returncode != 0:
        problems.append(f"ipmitool raw {' '.join(words)} failed: {r.stderr.strip()}")
        return b""
    return bytes(int(w, 16) for w in r.stdout.split())


def text_of(data):
    return data.split(b"\xff")[0].split(b"\x00")[0].decode("ascii", "replace")


def run(sim, *args, status=0):
    code, out, err = sim.brelvox(*args)
    if code != status:
        problems.append(f"brelvox {' '.join(args)}: status {code} (expected {status}): {err.strip()}")
    return out


def main():
    try:
        sim = peer.Simulator(BUILD, SRC, "kr", "bv-kr-xcheck.")
    except peer.StartFailed as e:
        print(f"ipmi_sim did not start: {e}")
        return 1
    try:
        # A chassis field written by brelvox: kept by the commit, read by both.
        run(sim, "-kr", "systemname", "XCHECK-NAME")
        if run(sim, "-kr", "systemname") != "XCHECK-NAME\n":
            problems.append("-kr systemname does not read back what was written")
        name = text_of(raw(sim, "0x06", "0x52", "0x07", "0x80", "0x14", "0x29"))
        if name != "XCHECK-NAME":
            problems.append(f"ipmitool reads the system name as {name!r}")

        # A node serial number written by ipmitool into node 1's block (this node: index 0).
        sn = b"IPMITOOL-SN"
        raw(sim, "0x06", "0x52", "0x07", "0x82", "0x00", "0x18",
            *[f"0x{b:02x}" for b in sn.ljust(24, b"\x00")])
        if run(sim, "-kr", "nodesn") != "IPMITOOL-SN\n":
            problems.append("-kr nodesn does not show the serial number ipmitool wrote")

        # The node P/N table against ipmitool's reads of each block.
        table = run(sim, "-kr", "info", "2").splitlines()
        rows = [line for line in table[2:] if line.strip()]
        for i, row in enumerate(rows):
            cells = [c.strip() for c in row.split("|")]
            pn = text_of(raw(sim, "0x06", "0x52", "0x07", "0x82", "0x18", f"0x{i * 64:02x}"))
            if cells[1] != pn:
                problems.append(f"node slot {i}: brelvox shows P/N {cells[1]!r}, ipmitool reads {pn!r}")
        if len(rows) != 4:
            problems.append(f"-kr info 2 shows {len(rows)} nodes, configuration 4 has 4")

        # A midplane field written by brelvox, read by ipmitool's OEM request.
        run(sim, "-sbbfru", "UDS", "XCHECK-UDS")
        uds = text_of(raw(sim, "0x30", "0x70", "0xbc", "0x09", "0x00"))
        if uds != "XCHECK-UDS":
            problems.append(f"ipmitool reads UDS as {uds!r}")
        if run(sim, "-sbbfru", "uds") != "XCHECK-UDS\n":
            problems.append("-sbbfru uds does not read back what was written")
    finally:
        sim.stop()
    for p in problems:
        print(p)
    print(f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
