#!/usr/bin/env python3
"""The sensors as brelvox and ipmitool read them from the same ipmi_sim.

sdr_crosscheck.py BUILD_DIR SRC_DIR

Starts the BMC kind "sensors" (tests/ipmisim/kinds/sensors), runs `brelvox -sdr full`
through the fake driver against its system interface and `ipmitool sensor list` and
`sdr list` over its LAN channel, then checks that both see the same sensor names and,
wherever both show a value, the same readings and thresholds (within the listing's three
truncated decimals; whole-number rows truncated to whole numbers; brelvox shows an absent
threshold as 0). Then sets the SDR version with brelvox and reads it back with ipmitool.
"""
import math
import re
import sys

import peer

BUILD, SRC = sys.argv[1], sys.argv[2]
# brelvox's columns of -sdr full after the reading, and ipmitool's for the same thresholds.
BRELVOX_COLUMNS = ["lnr", "lc", "lnc", "unc", "uc", "unr"]
IPMITOOL_COLUMNS = ["lnr", "lc", "lnc", "unc", "uc", "unr"]  # ipmitool sensor list, columns 5 to 10
# Sensor types whose thresholds the listing leaves out on purpose (C1h) and records without a row (C3h).
NO_THRESHOLDS = {"GPU Temp"}
NO_ROW = {"OEM Status"}

problems = []
compared = 0


def ipmitool(sim, *words):
    r = sim.ipmitool(*words)
    if r.returncode != 0:
        problems.append(f"ipmitool {' '.join(words)} failed: {r.stderr.strip()}")
    return r.stdout


def value_of(text):
    """The number a brelvox column shows (temperatures: the Celsius part), or None."""
    text = text.strip()
    m = re.fullmatch(r"(-?\d+)C/-?\d+F", text)
    if m:
        return float(m.group(1)), True
    m = re.fullmatch(r"(-?\d+\.\d{3}) ?.*", text)
    if m:
        return float(m.group(1)), False
    m = re.fullmatch(r"(-?\d+\.\d{2}) \S+", text)
    if m:
        return float(m.group(1)), False
    m = re.fullmatch(r"(-?\d+) \S+", text)
    if m:
        return float(m.group(1)), True
    return None, False


def same(ours, whole, theirs):
    if whole:
        return ours == math.trunc(theirs)
    return abs(ours - math.trunc(theirs * 1000) / 1000) < 0.0005


def brelvox_rows(text):
    rows = {}
    for line in text.splitlines()[2:]:
        cells = [c.strip() for c in line.split("|")]
        m = re.fullmatch(r"\((\d+)\) (.*)", cells[1]) if len(cells) > 1 else None
        if not m:
            problems.append(f"brelvox row without a sensor: {line!r}")
            continue
        rows[m.group(2)] = cells[2:-1] if len(cells) > 4 else None  # text rows have one cell
    return rows


def main():
    try:
        sim = peer.Simulator(BUILD, SRC, "sensors", "bv-sdrcheck-")
    except peer.StartFailed as e:
        print(e)
        return 1
    try:
        status, listing, err = sim.brelvox("-sdr", "full")
        if status != 0:
            problems.append(f"brelvox -sdr full: status {status}: {err}")
        ours = brelvox_rows(listing)
        sensors = {}
        for line in ipmitool(sim, "sensor", "list").splitlines():
            cells = [c.strip() for c in line.split("|")]
            if len(cells) >= 10:
                sensors[cells[0]] = cells
        names = {line.split("|")[0].strip() for line in ipmitool(sim, "sdr", "list").splitlines() if "|" in line}

        if set(ours) != names - NO_ROW:
            problems.append(f"sensor names differ: brelvox only {sorted(set(ours) - names)},"
                            f" ipmitool only {sorted(names - NO_ROW - set(ours))}")
        global compared
        compared = 0
        for name, cells in ours.items():
            if cells is None or name not in sensors:
                continue
            theirs = sensors[name]
            ours_reading, whole = value_of(cells[0])
            if ours_reading is not None and theirs[1] != "na" and not theirs[1].startswith("0x"):
                compared += 1
                if not same(ours_reading, whole, float(theirs[1])):
                    problems.append(f"{name}: brelvox reads {cells[0]!r}, ipmitool {theirs[1]}")
            if name in NO_THRESHOLDS:
                continue
            for i, column in enumerate(BRELVOX_COLUMNS):
                ours_limit, whole_limit = value_of(cells[1 + i])
                theirs_limit = theirs[4 + IPMITOOL_COLUMNS.index(column)]
                if ours_limit in (None, 0.0) or theirs_limit == "na":
                    continue
                compared += 1
                if not same(ours_limit, whole_limit, float(theirs_limit)):
                    problems.append(f"{name} {column}: brelvox {cells[1 + i]!r}, ipmitool {theirs_limit}")
        if compared < 30:
            problems.append(f"only {compared} values compared")

        status, text, err = sim.brelvox("-sdr", "ver", "18", "52")
        if status != 0 or text != "Done.\nSDR version is 12.34\n":
            problems.append(f"brelvox -sdr ver 18 52: status {status}: {text!r} {err!r}")
        version = ipmitool(sim, "raw", "0x30", "0x70", "0x0d", "0x00").split()
        if version != ["12", "34"]:
            problems.append(f"ipmitool reads the SDR version as {version}")
    finally:
        sim.stop()

    for p in problems:
        print(p)
    print(f"{'FAILED' if problems else 'passed'}: {compared} readings and thresholds of the kind 'sensors', brelvox against ipmitool")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
