#!/usr/bin/env python3
"""DCMI as brelvox, ipmitool and FreeIPMI read it from the same ipmi_sim.

dcmi_crosscheck.py BUILD_DIR SRC_DIR

Starts the BMC kind "standard" (its module answers DCMI: bvsim_dcmi.c), runs `brelvox -dcmi
power`, `-dcmi cap` and `-dcmi ctl` through the fake driver against its system interface,
`ipmitool dcmi power reading`, `dcmi discover` and `dcmi get_mc_id_string` and FreeIPMI's
`ipmi-dcmi` over its LAN channel, and checks that all three see the same power values, time
stamp, period and state, the same capabilities and attributes, and the same identifier:
one brelvox writes, one of 20 characters that ipmitool writes (brelvox reads it in full),
and one of 16 that brelvox writes over it (no old tail left).
"""
import re
import sys

import peer

BUILD, SRC = sys.argv[1], sys.argv[2]
problems = []
checked = 0


def check(what, ours, theirs):
    global checked
    checked += 1
    if ours != theirs:
        problems.append(f"{what}: brelvox {ours!r}, the other tool {theirs!r}")


def field(text, label, pattern=r"(.*)"):
    """The value after `label` and a colon (or a bar) in a tool's output, or None."""
    m = re.search(re.escape(label) + r"\s*[:|]?\s*" + pattern, text)
    return m.group(1).strip() if m else None


def run(sim, tool, *words):
    r = sim.ipmitool(*words) if tool == "ipmitool" else sim.freeipmi(tool, *words)
    if r.returncode != 0:
        problems.append(f"{tool} {' '.join(words)} failed: {r.stderr.strip()}")
    return r.stdout


def brelvox(sim, *args):
    status, text, err = sim.brelvox(*args)
    if status != 0:
        problems.append(f"brelvox {' '.join(args)}: status {status}: {err.strip()}")
    return text


def power(sim):
    ours = brelvox(sim, "-dcmi", "power")
    tool = run(sim, "ipmitool", "dcmi", "power", "reading")
    free = run(sim, "ipmi-dcmi", "--get-system-power-statistics")
    rows = [("Instantaneous Power Reading", "Instantaneous power reading", "Current Power"),
            ("Minimum During Sampling Period", "Minimum during sampling period",
             "Minimum Power over sampling duration"),
            ("Maximum During Sampling Period", "Maximum during sampling period",
             "Maximum Power over sampling duration"),
            ("Average Power Reading Over Sample Period", "Average power reading over sample period",
             "Average Power over sampling duration")]
    for mine, theirs, freeipmi in rows:
        watts = field(ours, mine, r"(\d+) Watts")
        check(f"{mine} (ipmitool)", watts, field(tool, theirs, r"(\d+) Watts"))
        check(f"{mine} (FreeIPMI)", watts, field(free, freeipmi, r"(\d+) [Ww]atts"))
    # 2026/03/31 12:00:00 here, 03/31/26 12:00:00 UTC in ipmitool, 03/31/2026 - 12:00:00 in FreeIPMI
    y, mo, d, hms = re.search(r"(\d{4})/(\d\d)/(\d\d) (\d\d:\d\d:\d\d)", field(ours, "IPMI Timestamp")).groups()
    check("time stamp (ipmitool)", f"{mo}/{d}/{y[2:]} {hms}",
          field(tool, "IPMI timestamp", r"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)"))
    check("time stamp (FreeIPMI)", f"{mo}/{d}/{y} - {hms}", field(free, "Time Stamp"))
    period = field(ours, "Sampling Period", r"(\d+) Milliseconds")
    check("period (FreeIPMI)", period, field(free, "Statistics reporting time period", r"(\d+) milliseconds"))
    seconds = field(tool, "Sampling period", r"(\d+) Seconds")
    check("period (ipmitool)", int(period) // 1000, int(seconds) if seconds else None)
    active = field(ours, "Power Reading State") == "Activated"
    check("state (ipmitool)", active, field(tool, "Power reading state is") == "activated")
    check("state (FreeIPMI)", active, field(free, "Power Measurement") == "Active")


def capabilities(sim):
    ours = brelvox(sim, "-dcmi", "cap")
    tool = run(sim, "ipmitool", "dcmi", "discover")
    free = run(sim, "ipmi-dcmi", "--get-dcmi-capability-info")

    def ours_row(label):
        return field(ours, label)

    # ipmitool names what is there and leaves out what is not
    for mine, theirs in [("Identification Support", "Identification support available"),
                         ("SEL Logging", "SEL logging available"),
                         ("Chassis Power", "Chassis power available"),
                         ("Temperature Monitor", "Temperature monitor available"),
                         ("Power Management", "Power management available")]:
        check(mine, ours_row(mine) == "Compliant", theirs in tool)
    for mine, theirs in [("In-Band KCS Channel Available", "In-band KCS channel available"),
                         ("OOB Primary LAN Channel Available", "Out-of-band primary LAN channel available"),
                         ("OOB Secondary LAN Channel Available", "Out-of-band secondary LAN channel available"),
                         ("OOB Serial TMODE Available", "Out-of-band serial TMODE available"),
                         ("SOL Supported", "SOL enabled"),
                         ("VLAN Capable", "VLAN capable")]:
        check(mine, ours_row(mine) == "Available", theirs in tool)
    for mine, theirs in [("In-Band KCS Channel Available", "In-band System Interface Channel"),
                         ("OOB Secondary LAN Channel Available", "Out-Of-Band Secondary LAN Channel"),
                         ("OOB Serial TMODE Available", "Serial TMODE"),
                         ("Power Management", "Power Management / Monitoring Support")]:
        check(f"{mine} (FreeIPMI)", ours_row(mine) in ("Available", "Compliant"), field(free, theirs) == "Available")

    entries = ours_row("Number Of SEL Entries")
    check("SEL entries (ipmitool)", entries, (re.search(r"(\d+) SEL entries", tool) or [None, None])[1])
    check("SEL entries (FreeIPMI)", entries, field(free, "Number of SEL entries"))
    rollover = ours_row("SEL Automatic Rollover Enabled") == "Available"
    check("SEL rollover (ipmitool)", rollover, "SEL automatic rollover is enabled" in tool)
    check("SEL rollover (FreeIPMI)", rollover, field(free, "SEL automatic rollover") == "Available")
    for mine, theirs in [("GUID Support", "GUID"), ("DHCP Host Name Support", "DHCP hostname"),
                         ("Asset Tag Support", "Asset tag")]:
        check(mine, ours_row(mine) == "Available", re.search(r"^\s*" + theirs + r"\s*$", tool, re.M) is not None)
    for mine, theirs in [("Inlet temperature", "inlet"), ("Processors temperature", "cpu"),
                         ("Baseboard temperature", "baseboard")]:
        check(mine, ours_row(mine) == "At least 1", re.search(r"^\s*" + theirs + r"\s*$", tool, re.M) is not None)

    address = int(field(ours, "7-bit I2C Slave Address Of Device On IPMB", r"([0-9A-F]+)h"), 16)
    check("power manager address (ipmitool, 8-bit)", address * 2,
          int(field(tool, "Slave address of device", r"([0-9a-f]+)h"), 16))
    check("power manager address (FreeIPMI)", address,
          int(field(free, "Power Management Device Slave Address", r"([0-9A-F]+)h"), 16))
    channel = int(field(ours, "Channel Number", r"([0-9A-F]+)h"), 16)
    revision = int(field(ours, "Device Revision", r"([0-9A-F]+)h"), 16)
    check("power manager channel (ipmitool)", channel, int(field(tool, "Channel number is", r"([0-9a-f]+)h"), 16))
    check("power manager channel (FreeIPMI)", channel, int(field(free, "Power Management Controller Channel Number")))
    check("power manager revision (ipmitool)", revision, int(field(tool, "Device revision is", r"(\d+)")))
    check("power manager revision (FreeIPMI)", revision, int(field(free, "Power Management Controller Device Revision")))
    primary = ours_row("Mandatory Primary LAN OOB Support (RMCP+ Support Only)") == "Supported"
    check("primary LAN (ipmitool)", primary, re.search(r"Primary LAN channel number: \d+ is available", tool) is not None)
    check("primary LAN (FreeIPMI)", primary, field(free, "Primary LAN Out-of-band Channel Number") != "Not supported")
    secondary = ours_row("Optional Secondary LAN OOB Support (RMCP+ Support Only)") == "Supported"
    check("secondary LAN (ipmitool)", secondary, "Secondary LAN channel is not available" not in tool)
    check("secondary LAN (FreeIPMI)", secondary, field(free, "Secondary LAN Out-of-band Channel Number") != "Not supported")
    serial = ours_row("Optional Serial OOB TMODE Capability") == "Supported"
    check("serial TMODE (ipmitool)", serial, "No serial channel is available" not in tool)
    check("serial TMODE (FreeIPMI)", serial,
          field(free, "Serial Out-of-band TMODE Capability Channel Number") != "Not supported")


def identifier(sim):
    def theirs():
        tool = field(run(sim, "ipmitool", "dcmi", "get_mc_id_string"),
                     "Get Management Controller Identifier String")
        free = run(sim, "ipmi-dcmi", "--get-management-controller-identifier-string").strip()
        return tool, free

    def read_all(what):
        ours = brelvox(sim, "-dcmi", "ctl").rstrip("\n")
        tool, free = theirs()
        check(f"{what} (ipmitool)", ours, tool)
        check(f"{what} (FreeIPMI)", ours, free)
        return ours

    read_all("identifier at start")
    brelvox(sim, "-dcmi", "ctl", "rack7-node3")
    check("identifier written", read_all("identifier written by brelvox"), "rack7-node3")
    run(sim, "ipmitool", "dcmi", "set_mc_id_string", "abcdefghijklmnopqrst")
    check("20 characters", read_all("identifier of 20 written by ipmitool"), "abcdefghijklmnopqrst")
    brelvox(sim, "-dcmi", "ctl", "0123456789ABCDEF")
    check("16 characters", read_all("identifier of 16 written over it"), "0123456789ABCDEF")


def main():
    try:
        sim = peer.Simulator(BUILD, SRC, "standard", "bv-dcmicheck-")
    except peer.StartFailed as e:
        print(e)
        return 1
    try:
        power(sim)
        capabilities(sim)
        identifier(sim)
    except (TypeError, ValueError, AttributeError) as e:
        problems.append(f"an output was not as expected: {e!r}")
    finally:
        sim.stop()

    for p in problems:
        print(p)
    print(f"{'FAILED' if problems else 'passed'}: {checked} DCMI values, brelvox against ipmitool and FreeIPMI")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
