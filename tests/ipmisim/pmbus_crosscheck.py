#!/usr/bin/env python3
"""The battery modules as brelvox and the open tools read them from the same ipmi_sim.

pmbus_crosscheck.py BUILD_DIR SRC_DIR

Starts the BMC kind "power" (tests/ipmisim/kinds/power), runs `brelvox -pslhbinfo` through
the fake driver against its system interface and checks every module it lists against what
the peers see: the product fields against FreeIPMI's decoding of the module's image
(`ipmi-fru --fru-file`), and the registers shown as they are (remaining energy, cycle
count, discharge status and setting, the status word) against ipmitool's own Master
Write-Read (`i2c`) over the LAN channel. Then `-autodischarge 2 9` must leave EAh = 89h,
as ipmitool reads it back.
"""
import os
import re
import subprocess
import sys
import time

import peer

BUILD, SRC = sys.argv[1], sys.argv[2]
FIXTURES = os.path.join(SRC, "tests/ipmisim/fixtures")
IMAGES = {"70": "battery-1.fru", "72": "battery-2.fru", "74": "battery-3.fru"}
FRU_FIELDS = {"Manufacturer": "FRU Product Manufacturer Name", "Model Name": "FRU Product Name",
              "Serial Number": "FRU Product Serial Number", "Product Version": "FRU Product Version"}

problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def modules(text):
    """{slave: {label: value}} of the -pslhbinfo report."""
    out, cur = {}, None
    for line in text.splitlines():
        m = re.match(r" \[SlaveAddress = ([0-9A-F]{2})h\]", line)
        if m:
            cur = out.setdefault(m.group(1), {})
            continue
        m = re.match(r" (.{30}) \| *(.*)$", line)
        if m and cur is not None and m.group(1).strip():
            cur[m.group(1).strip()] = m.group(2)
    return out


def freeipmi_fields(image):
    r = subprocess.run(["ipmi-fru", "-v", "--fru-file=" + os.path.join(FIXTURES, image)],
                       capture_output=True, text=True, timeout=60)
    fields = {}
    for line in r.stdout.splitlines():
        key, sep, value = line.strip().partition(": ")
        if sep:
            fields[key] = value
    return fields


def main():
    try:
        sim = peer.Simulator(BUILD, SRC, "power", "bv-pmbuscheck-")
    except peer.StartFailed as e:
        print(e)
        return 1
    try:
        def registers(slave, reg, count):
            for _ in range(3):
                r = sim.ipmitool("i2c", "bus=public", "0x" + slave, str(count), "0x%02X" % reg)
                if r.returncode == 0:
                    return [int(b, 16) for b in r.stdout.split("\n")[0].split()]
                time.sleep(1)
            raise RuntimeError(f"ipmitool i2c {slave} {reg:02X}: {r.stderr}")

        status, out, err = sim.brelvox("-pslhbinfo")
        check(status == 0, f"-pslhbinfo: exit {status}: {err}")
        found = modules(out)
        check(sorted(found) == sorted(IMAGES), f"modules listed: {sorted(found)}")
        for slave, rows in found.items():
            fields = freeipmi_fields(IMAGES[slave])
            for mine, theirs in FRU_FIELDS.items():
                check(rows.get(mine) == fields.get(theirs),
                      f"{slave}h {mine}: brelvox {rows.get(mine)!r}, ipmi-fru {fields.get(theirs)!r}")
            b = registers(slave, 0xE0, 11)  # E0h to EAh
            check(rows.get("Remaining Energy") == f"{b[0]}%", f"{slave}h energy {rows.get('Remaining Energy')} / {b[0]}")
            check(rows.get("Cycle Count") == str(b[7] | b[8] << 8), f"{slave}h cycle count {rows.get('Cycle Count')} / {b[7:9]}")
            check(rows.get("Battery Status") == f"0x{b[6]:02X}{b[5]:02X}", f"{slave}h status word {rows.get('Battery Status')} / {b[5:7]}")
            check(rows.get("Discharge Remaining Days") == f"{b[9] & 0x3F} days", f"{slave}h days / {b[9]:02X}")
            setting = f"Auto ({b[10] & 0x3F} days)" if b[10] & 0x80 else "User"
            check(rows.get("Discharge Setting") == setting, f"{slave}h setting {rows.get('Discharge Setting')} / {b[10]:02X}")

        status, out, err = sim.brelvox("-autodischarge", "2", "9")
        check(status == 0 and out == "Done.\n", f"-autodischarge 2 9: exit {status}: {out} {err}")
        check(registers("72", 0xEA, 1) == [0x89], "EAh of module 2 after -autodischarge 2 9")
    finally:
        sim.stop()
    for p in problems:
        print("MISMATCH " + p)
    print(f"pmbus cross-check: {len(problems)} mismatches")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
