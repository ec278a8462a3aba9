#!/usr/bin/env python3
"""Benchmark, not a test (scripts/bench-qemu.sh runs it): brelvox against ipmitool's in-band
interface (`ipmitool -I open`, copied into the guest with its libraries) in one QEMU guest,
through the real Linux IPMI driver and one ipmi_sim of the kind "bench" (120 temperature
sensors, a SEL of 1,000 entries). Each command runs between two questions of the guest to
the host (faults.Controller): the host times it (wall clock) and counts the requests that
cross the BMC's socket (faults.WireProxy). Prints the figures; asserts nothing.

usage: bench.py BUILD_DIR [SOURCE_DIR]     (the release binary and the guest of the suite)
"""
import os
import subprocess
import sys
import time

import faults
import run_suite as suite

COMMANDS = [
    ("brelvox -sel list", "/run/brelvox -sel list"),
    ("ipmitool -I open sel list", "/run/ipmitool -I open sel list"),
    ("brelvox -sdr", "/run/brelvox -sdr"),
    ("ipmitool -I open sdr list", "/run/ipmitool -I open sdr list"),
]


def ipmitool_entries():
    """ipmitool and the shared libraries it loads, at their own paths in the guest."""
    tool = subprocess.run(["sh", "-c", "command -v ipmitool"], capture_output=True, text=True).stdout.strip()
    if not tool:
        raise suite.SuiteError("ipmitool is not installed")
    out = subprocess.run(["ldd", tool], capture_output=True, text=True, check=True).stdout
    libs = set()
    for line in out.splitlines():
        words = line.split()
        for w in words:
            if w.startswith("/"):
                libs.add(w)
    entries = [("run/ipmitool", 0o100755, suite.read_file(tool))]
    dirs = set()
    for lib in sorted(libs):
        real = os.path.realpath(lib)
        parts = lib.strip("/").split("/")
        for i in range(1, len(parts)):
            dirs.add("/".join(parts[:i]))
        entries.append((lib.strip("/"), 0o100755, suite.read_file(real)))
    return [(d, 0o040755, None) for d in sorted(dirs)] + entries


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    build = suite.BUILD = os.path.abspath(args[0])
    source = os.path.abspath(args[1]) if len(args) > 1 else os.path.dirname(os.path.dirname(suite.HERE))
    prep = os.path.join(build, "qemu")
    rundir = os.path.join(prep, "run-bench")
    subprocess.run(["bash", os.path.join(suite.HERE, "prepare-guest.sh"), prep, source], check=True)
    program = suite.release_programs(source)["64"]
    subprocess.run(["rm", "-rf", rundir], check=True)
    os.makedirs(rundir)
    sim = suite.FixtureSimulator(rundir, "bench", os.path.join(build, "tests", "ipmisim"))
    proxy = control = None
    figures = {}
    try:
        sim.start()
        proxy = faults.WireProxy(sim.vm_port)
        marks = {}

        def before(n):
            proxy.begin("count", 0)
            marks[n] = time.time()

        def after(n):
            seconds = time.time() - marks[n]
            requests, _ = proxy.end()
            figures[n] = (seconds, requests)

        control = faults.Controller(before, after)
        lines = "".join(f"@sync {n} BEFORE\n@timeout 600\n@sh {cmd} >/dev/null\n@sync {n} AFTER\n"
                        for n, (_, cmd) in enumerate(COMMANDS, 1))
        initrd = os.path.join(rundir, "initrd.gz")
        suite.guest_initrd(prep, "bench", program, [], None, initrd, extra=ipmitool_entries(), lines=lines)
        text, _ = suite.boot(prep, proxy.port, initrd, rundir, control.port, limit=1800)
        results, _, _ = suite.parse_results(text, os.path.join(rundir, "console.log"))
    finally:
        suite.shut(control, proxy, sim)
    print("bench-qemu: in a QEMU guest (TCG), the real Linux IPMI driver, ipmi_sim kind bench:"
          " 120 sensors, 1,000 SEL entries")
    print(f"{'command':<30} {'exit':>4} {'wall s':>8} {'requests':>9} {'ms/request':>11}")
    for n, (name, _) in enumerate(COMMANDS, 1):
        seconds, requests = figures.get(n, (0.0, 0))
        status = results.get(n, (None,))[0]
        per = 1000 * seconds / requests if requests else 0.0
        print(f"{name:<30} {status!s:>4} {seconds:>8.1f} {requests:>9} {per:>11.1f}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (suite.SuiteError, subprocess.CalledProcessError, OSError) as e:
        print(f"bench-qemu: cannot run: {e}", file=sys.stderr)
        sys.exit(2)
