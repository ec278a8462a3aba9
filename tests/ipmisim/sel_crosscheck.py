#!/usr/bin/env python3
"""The SEL as brelvox and ipmitool read it from the same ipmi_sim.

sel_crosscheck.py BUILD_DIR SRC_DIR [KIND]

Starts the BMC kind KIND (default "events": tests/ipmisim/kinds/events), runs `brelvox -sel raw`,
`-sel list` and `-sel info` through the fake driver against its system interface, and
`ipmitool sel list` and `sel info` over its LAN channel, then checks that both see the
same entries: their number, record IDs, time stamps, sensor numbers, sensor types and
directions, and the same SEL information (entries, free space, last addition).
"""
import re
import sys
import time

import peer

BUILD, SRC = sys.argv[1], sys.argv[2]
KIND = sys.argv[3] if len(sys.argv) > 3 else "events"

# ipmitool's names for the standard sensor types where they differ from the tool's own.
IPMITOOL_NAMES = {
    "Physical Chassis Security": "Physical Security",
    "System Firmware Progress": "System Firmwares",
    "Management Subsystem Health": "Management Subsys Health",
    "System Boot / Restart Initiated": "System Boot Initiated",
}

problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def main():
    try:
        sim = peer.Simulator(BUILD, SRC, KIND, "bv-selcheck-")
    except peer.StartFailed as e:
        print(e)
        return 1
    try:
        def tool(*words):
            for attempt in range(3):
                r = sim.ipmitool(*words)
                if r.returncode == 0:
                    return r.stdout
                time.sleep(1)
            raise RuntimeError(f"ipmitool {' '.join(words)}: {r.stderr}")

        status, raw, err = sim.brelvox("-sel", "raw")
        check(status == 0, f"-sel raw: status {status}: {err}")
        entries = []
        for line in raw.splitlines():
            m = re.match(r"SEL\(\s*(\d+)\) ((?:[0-9A-F]{2} ){16})$", line)
            check(m is not None, f"-sel raw line {line!r}")
            if m:
                entries.append(bytes(int(b, 16) for b in m.group(2).split()))

        status, listing, err = sim.brelvox("-sel", "list")
        check(status == 0, f"-sel list: status {status}: {err}")
        events = re.findall(r"^Event:(\d+) Time:(\S+ \S+) Severity:\S+ SensorType:(.*)\n\| Msg = .* - "
                            r"(Assertion|Deassertion)$", listing, re.M)

        theirs = []
        for line in tool("sel", "list").splitlines():
            cells = [c.strip() for c in line.split("|")]
            # "<sensor type> #0x<number>"; ipmitool leaves out the number 0
            m = re.match(r"(.*?)(?:\s*#0x([0-9a-f]{2}))?$", cells[3]) if len(cells) == 6 else None
            check(m is not None, f"ipmitool sel list line {line!r}")
            if m:
                theirs.append((int(cells[0], 16), cells[1], cells[2], m.group(1),
                               int(m.group(2) or "0", 16), cells[5]))

        check(len(entries) == len(theirs) == len(events) > 0,
              f"entries: -sel raw {len(entries)}, -sel list {len(events)}, ipmitool {len(theirs)}")
        names = {}
        for i, (rec, ev, th) in enumerate(zip(entries, events, theirs)):
            rid = rec[0] | rec[1] << 8
            stamp = int.from_bytes(rec[3:7], "little")
            when = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(stamp))
            where = f"entry {i + 1} (ID {rid:04X})"
            check(int(ev[0]) == i + 1, f"{where}: -sel list numbers it {ev[0]}")
            check(th[0] == rid, f"{where}: ipmitool's ID {th[0]:04X}")
            check(ev[1] == when, f"{where}: -sel list time {ev[1]}, raw {when}")
            tw = time.strftime("%m/%d/%y", time.gmtime(stamp)), time.strftime("%H:%M:%S UTC", time.gmtime(stamp))
            check((th[1], th[2]) == tw, f"{where}: ipmitool time {th[1]} {th[2]}, raw {tw}")
            check(th[4] == rec[11], f"{where}: ipmitool's sensor number {th[4]:02X}, raw {rec[11]:02X}")
            deasserted = bool(rec[12] & 0x80)
            check(ev[3] == ("Deassertion" if deasserted else "Assertion"), f"{where}: -sel list says {ev[3]}")
            check(th[5] == ("Deasserted" if deasserted else "Asserted"), f"{where}: ipmitool says {th[5]}")
            # the same sensor type: for the standard types both name it alike (a group
            # sensor event carries its own type text), and one type code stands for one
            # ipmitool name
            if rec[10] <= 0x2C:
                ours = ev[2].strip()
                check(rec[12] & 0x7F == 0x71 or th[3] == IPMITOOL_NAMES.get(ours, ours),
                      f"{where}: sensor type {rec[10]:02X}: ipmitool {th[3]!r}, brelvox {ours!r}")
                names.setdefault(rec[10], set()).add(th[3])
            else:
                check(th[3] == "Unknown", f"{where}: ipmitool names OEM type {rec[10]:02X} {th[3]!r}")
        for code, seen in names.items():
            check(len(seen) == 1, f"sensor type {code:02X}: ipmitool names {sorted(seen)}")

        status, info, err = sim.brelvox("-sel", "info")
        their_info = tool("sel", "info")

        def field(text, label):
            m = re.search(r"^" + re.escape(label) + r"\s*: (.*?)\s*$", text, re.M)
            return m.group(1) if m else None

        check(field(info, "# of log entries") == field(their_info, "Entries"),
              f"entries: brelvox {field(info, '# of log entries')}, ipmitool {field(their_info, 'Entries')}")
        check(field(info, "Free Space") == field(their_info, "Free Space"),
              f"free space: brelvox {field(info, 'Free Space')}, ipmitool {field(their_info, 'Free Space')}")
        ours_add = field(info, "Most recent add")
        their_add = field(their_info, "Last Add Time")
        conv = time.strftime("%m/%d/%y %H:%M:%S UTC", time.strptime(ours_add, "%Y/%m/%d %H:%M:%S")) \
            if ours_add and ours_add[0].isdigit() else ours_add
        check(conv == their_add, f"last addition: brelvox {ours_add}, ipmitool {their_add}")
    finally:
        sim.stop()

    if problems:
        print("brelvox and ipmitool disagree about the SEL:")
        for p in problems:
            print("  " + p)
        return 1
    print(f"brelvox and ipmitool agree on {len(entries)} SEL entries and the SEL information")
    return 0


sys.exit(main())
