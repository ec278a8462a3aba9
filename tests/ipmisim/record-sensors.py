#!/usr/bin/env python3
"""record-sensors.py KIND BUILDDIR [OUT]

Writes the built-in BMC's scenario of an ipmi_sim BMC kind's sensors: the kind's SDR
records (sdrcomp -r of kinds/KIND/board.sdrs) as `sdr` lines and, for each sensor, what a
fresh ipmi_sim of that kind answers to Get Sensor Reading and Get Sensor Thresholds, as
`reply` rules. tests/e2e/bmc/sensors.bmc is this script's output for the kind "sensors";
the ctest sensors_scenario_current checks that it still is. BUILDDIR is the build folder
tests/ipmisim (bvsim.so, vmraw). OUT defaults to standard output.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def records(kind):
    src = os.path.join(HERE, "kinds", kind, "board.sdrs")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "sdr.bin")
        subprocess.run(["sdrcomp", "-r", "-o", out, src], check=True)
        data = open(out, "rb").read()
    result, i = [], 0
    while i + 5 <= len(data):
        n = data[i + 4] + 5
        result.append(data[i:i + n])
        i += n
    return result


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    kind, build = sys.argv[1], os.path.abspath(sys.argv[2])
    recs = records(kind)
    sensors = []
    for r in recs:
        if r[3] in (1, 2) and r[7] not in sensors:
            sensors.append(r[7])
    with tempfile.TemporaryDirectory() as state:
        started = subprocess.run(["bash", os.path.join(HERE, "start-sim.sh"), kind, state, build],
                                 check=True, capture_output=True, text=True)
        si_port = started.stdout.split()[0]
        try:
            args = []
            for s in sensors:
                args += ["04", "2D", f"{s:02X}", ",", "04", "27", f"{s:02X}", ","]
            answers = subprocess.run([os.path.join(build, "vmraw"), f"127.0.0.1:{si_port}"] + args[:-1],
                                     check=True, capture_output=True, text=True).stdout.splitlines()
        finally:
            subprocess.run(["bash", os.path.join(HERE, "stop-sim.sh"), state], check=False)
    if len(answers) != 2 * len(sensors):
        sys.exit(f"record-sensors.py: {len(answers)} answers for {2 * len(sensors)} requests")
    lines = [f"# The BMC kind \"{kind}\" of tests/ipmisim for the built-in BMC: its SDR records and what",
             "# ipmi_sim answers about each sensor. Written by tests/ipmisim/record-sensors.py from",
             f"# tests/ipmisim/kinds/{kind}; do not edit (the ctest sensors_scenario_current compares).",
             "include standard"]
    lines += ["sdr " + " ".join(f"{b:02X}" for b in r) for r in recs]
    for k, s in enumerate(sensors):
        lines.append(f"reply 04 2D {s:02X} -> {answers[2 * k].strip()}")
        lines.append(f"reply 04 27 {s:02X} -> {answers[2 * k + 1].strip()}")
    text = "\n".join(lines) + "\n"
    if len(sys.argv) == 4:
        open(sys.argv[3], "w").write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
