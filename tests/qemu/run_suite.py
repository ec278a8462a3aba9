#!/usr/bin/env python3
"""The real-kernel suite: brelvox in a QEMU guest with Debian's kernel and its IPMI driver.

For each build of the program (the release binaries of scripts/release.sh: 64-bit and 32-bit,
both static) one guest boots, with its KCS interface wired to an ipmi_sim of its own. The guest runs every command line of cases.txt and
sends back standard output, standard error and exit status; this script compares them with the
expected ones. Afterwards ipmitool asks the same ipmi_sim over its LAN channel for the values
the cases name, and the two tools must agree. A probe program in the guest checks the driver
behaviours the fake driver of the end-to-end tests is modelled on (probe.expected).

usage: run_suite.py [--show] [--only FILE,...] BUILD_DIR [SOURCE_DIR]
--show prints every case's actual output too (for writing new cases); --only runs only the
case files named (e.g. cases-faults.txt).
Exits 0 when everything matches, 1 on any mismatch (with a diff), 2 when the suite cannot run.
"""
import base64
import concurrent.futures
import difflib
import gzip
import os
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import time

import faults

HERE = os.path.dirname(os.path.abspath(__file__))
IPMISIM = os.path.join(os.path.dirname(HERE), "ipmisim")
BOOT_TIMEOUT = 150  # seconds for one guest: boot, every case, power-off (about 10 s normally)
QEMU_MEMORY = "256M"
SHOW = False
FAULT_LINES = []  # one line per fault case: its status, time and requests
# The case files; each names its BMC kind ("plain" is sim/ here, any other a kind of
# tests/ipmisim) and its builds.
CASE_FILES = ["cases.txt", "cases-plain.txt", "cases-locked.txt", "cases-multilan.txt", "cases-user.txt", "cases-fru.txt", "cases-zev.txt", "cases-kr.txt", "cases-nvme.txt", "cases-nm.txt", "cases-power.txt",
              "cases-faults-stop.txt", "cases-faults-slow.txt", "cases-faults-restart.txt",
              "cases-faults-back-r.txt", "cases-faults-back-fd.txt", "cases-faults-gone-r.txt",
              "cases-faults-gone-fd.txt"]
BUILD = None
CASE_FILES.append("cases-y2038.txt")  # the guest's clock in 2039
# ipmi_sim and QEMU end with the runner, however it ends (the signal comes when the thread that
# started them is gone).
ORPHAN_GUARD = ["setpriv", "--pdeathsig", "TERM"]
NEEDED_COMMANDS = ["setpriv", "qemu-system-x86_64", "ipmi_sim", "ipmitool", "busybox", "cpio", "gzip", "ss",
                   "file", "ldd", "strip", "timeout", "apt-get", "dpkg-deb", "gcc", "g++", "cmake"]


class SuiteError(Exception):
    pass


# The release file of each word size (scripts/release.sh names them by the version in VERSION).
RELEASE_ARCH = {"64": "x86_64", "32": "i386"}


def release_programs(source):
    """{bits: path} of the release binaries, which prepare-guest.sh has brought up to date."""
    with open(os.path.join(source, "VERSION"), encoding="utf-8") as f:
        version = f.readline().strip()
    release = os.path.join(source, "build", "release")
    programs = {bits: os.path.join(release, f"brelvox-{version}-{arch}")
                for bits, arch in RELEASE_ARCH.items()}
    for path in programs.values():
        if not os.path.isfile(path):
            raise SuiteError(f"no release binary {path} (scripts/release.sh makes it)")
    return programs


# ---------------------------------------------------------------- cases.txt

class Case:
    def __init__(self, name, line):
        self.name = name
        self.line = line
        self.args = None
        self.exit = None
        self.stdout = ""
        self.stderr = ""
        self.ipmitool = None   # the ipmitool words, run after the guest
        self.checks = []       # ("same-bytes",) | ("line", text) | ("value", theirs, ours, nocase)
                               # | ("revision", ours)
        self.sh = None         # a shell command run in the guest in place of the program
        self.fault = None      # (kind, seconds) of tests/qemu/faults.py, for this case
        self.within = None     # the most seconds the case may take (fault files)
        self.table = None      # the columns of a table case, its rows expanded after parsing
        self.rows = []


def parse_words(text):
    """Words split on blanks; "a b" is one word, "" an empty one."""
    return shlex.split(text, posix=True)


class CaseFile:
    """One file of cases: the BMC kind they expect, the builds they run with, the cases."""

    def __init__(self, path):
        self.path = path
        self.name = os.path.splitext(os.path.basename(path))[0]
        self.bmc = None
        self.builds = ["64", "32"]
        self.probe = False
        self.clock = None  # the guest's clock at boot (QEMU -rtc base=), None: the host's
        self.faults = False    # fault steps around every case (faults.py)
        self.cases = []


def expand_table(case):
    """A table case as one case per row: each row's cells (separated by "|") stand for its
    columns (args, exit, and one-line stdout or stderr), the other keys are shared. The
    row's case is named after the table and its args."""
    if case.table is None:
        return [case]
    out = []
    for row in "".join(case.rows).splitlines():
        cells = [c.strip() for c in row.split("|")]
        if len(cells) != len(case.table):
            raise SuiteError(f"{case.line}: the row {row!r} has not {len(case.table)} cells")
        c = Case(case.name, case.line)
        c.__dict__.update({k: v for k, v in case.__dict__.items() if k not in ("table", "rows")})
        c.checks = list(case.checks)
        for column, cell in zip(case.table, cells):
            if column == "args":
                c.args = parse_words(cell)
                c.name = f"{case.name}: {cell}"
            elif column == "exit":
                c.exit = int(cell)
            else:
                setattr(c, column, cell + "\n" if cell else "")
        out.append(c)
    return out


def parse_cases(path):
    """A CaseFile. Before the first case: bmc: <kind>, builds: 64 32, probe: yes|no,
    clock: YYYY-MM-DDTHH:MM:SS (UTC)."""
    cf = CaseFile(path)
    cases = cf.cases
    cur = None
    block = None  # (attribute, lines) while reading "> " lines

    def close_block():
        nonlocal block
        if block:
            attr, lines = block
            text = "".join(lines)
            setattr(cur, attr, text)
        block = None

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            where = f"{path}:{number}"
            if line.startswith("=== "):
                close_block()
                cur = Case(line[4:].strip(), where)
                cases.append(cur)
                continue
            if block and (line == ">" or line.startswith("> ")):
                text = line[2:]
                if text.endswith("\\"):
                    block[1].append(text[:-1])
                else:
                    block[1].append(text + "\n")
                continue
            close_block()
            if not line.strip() or line.startswith("#"):
                continue
            key, sep, value = line.partition(":")
            if cur is None:
                words = value.split()
                if key == "bmc" and len(words) == 1:
                    cf.bmc = words[0]
                elif key == "builds" and words and set(words) <= {"64", "32"}:
                    cf.builds = words
                elif key == "probe" and words in (["yes"], ["no"]):
                    cf.probe = words == ["yes"]
                elif key == "faults" and words in (["yes"], ["no"]):
                    cf.faults = words == ["yes"]
                elif key == "clock" and len(words) == 1 and re.fullmatch(
                        r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d", words[0]):
                    cf.clock = words[0]
                else:
                    raise SuiteError(f"{where}: before the first case only bmc:, builds:, probe:, clock:, faults:")
                continue
            if not sep and line.strip() not in ("same-bytes", "same-users"):
                raise SuiteError(f"{where}: not a 'key: value' line: {line!r}")
            key = key.strip()
            if key in ("stdout", "stderr"):
                value = value[1:] if value.startswith(" ") else value  # the rest is verbatim
            else:
                value = value.strip()
            if key == "args":
                cur.args = parse_words(value)
            elif key == "sh":
                cur.sh = value
            elif key == "fault":
                try:
                    cur.fault = faults.parse_fault(value.split(), where)
                except ValueError as e:
                    raise SuiteError(str(e))
            elif key == "within":
                cur.within = float(value)
            elif key == "table":
                cur.table = [c.strip() for c in value.split("|")]
                if not set(cur.table) <= {"args", "exit", "stdout", "stderr"}:
                    raise SuiteError(f"{where}: table: columns args, exit, stdout, stderr")
                block = ("rows", [])
            elif key == "exit":
                cur.exit = int(value)
            elif key in ("stdout", "stderr"):
                if value:
                    text = value[:-1] if value.endswith("\\") else value + "\n"
                    setattr(cur, key, text)
                else:
                    block = (key, [])
            elif key == "ipmitool":
                cur.ipmitool = parse_words(value)
            elif key == "same-bytes":
                cur.checks.append(("same-bytes",))
            elif key == "same-users":
                cur.checks.append(("same-users",))
            elif key == "ipmitool-line":
                cur.checks.append(("line", value))
            elif key == "ipmitool-lacks":
                cur.checks.append(("lacks", value))
            elif key == "same-revision":
                if not value:
                    raise SuiteError(f"{where}: same-revision: <brelvox label>")
                cur.checks.append(("revision", value))
            elif key in ("same-value", "same-value-nocase"):
                left, eq, right = value.partition("=")
                if not eq:
                    raise SuiteError(f"{where}: {key}: <ipmitool label> = <brelvox label>")
                cur.checks.append(("value", left.strip(), right.strip(), key == "same-value-nocase"))
            else:
                raise SuiteError(f"{where}: unknown key {key!r}")
    close_block()
    cases[:] = [row for c in cases for row in expand_table(c)]
    for c in cases:
        if (c.args is None) == (c.sh is None) or c.exit is None:
            raise SuiteError(f"{c.line}: case {c.name!r} needs args: (or sh:) and exit:")
        if (c.fault or c.within) and not cf.faults:
            raise SuiteError(f"{c.line}: fault: and within: need faults: yes before the first case")
        if c.checks and not c.ipmitool:
            raise SuiteError(f"{c.line}: case {c.name!r} has checks but no ipmitool:")
    if not cf.bmc:
        raise SuiteError(f"{path}: no bmc: line")
    return cf


# ---------------------------------------------------------------- the BMC (ipmi_sim)

def free_port(kind):
    s = socket.socket(socket.AF_INET, kind)
    try:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]
    finally:
        s.close()


def listening(pid, port, proto):
    """Whether process pid listens on 127.0.0.1:port (seen by ss, without connecting)."""
    flag = "-ltnp" if proto == "tcp" else "-lunp"
    out = subprocess.run(["ss", "-H", flag, f"sport = :{port}"], capture_output=True, text=True).stdout
    return f"pid={pid}," in out


class Simulator:
    """An ipmi_sim with a VM system interface for the guest and a LAN channel for ipmitool."""

    def __init__(self, workdir):
        self.dir = workdir
        self.proc = None
        self.vm_port = None
        self.lan_port = None

    def config_files(self, vm_port, lan_port):
        fixture = os.path.join(HERE, "sim")
        with open(os.path.join(fixture, "lan.conf.in"), encoding="utf-8") as f:
            conf = f.read()
        conf = conf.replace("@VM_PORT@", str(vm_port)).replace("@LAN_PORT@", str(lan_port))
        lan = os.path.join(self.dir, "lan.conf")
        with open(lan, "w", encoding="utf-8") as f:
            f.write(conf)
        return lan, os.path.join(fixture, "bmc.emu")

    def start(self):
        for attempt in range(5):
            vm_port, lan_port = free_port(socket.SOCK_STREAM), free_port(socket.SOCK_DGRAM)
            state = os.path.join(self.dir, f"state{attempt}")
            shutil.rmtree(state, ignore_errors=True)
            os.makedirs(state)
            lan, emu = self.config_files(vm_port, lan_port)
            log = open(os.path.join(self.dir, "ipmi_sim.log"), "w")
            # SIGPIPE stays ignored in the simulator (restore_signals=False): it would die
            # answering a guest that has gone.
            self.proc = subprocess.Popen(
                ORPHAN_GUARD + ["ipmi_sim", "-n", "-c", lan, "-f", emu, "-s", state],
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                restore_signals=False)
            log.close()
            deadline = time.time() + 10
            while time.time() < deadline and self.proc.poll() is None:
                if listening(self.proc.pid, vm_port, "tcp") and listening(self.proc.pid, lan_port, "udp"):
                    self.vm_port, self.lan_port = vm_port, lan_port
                    return
                time.sleep(0.05)
            self.stop()  # a port taken meanwhile, or a slow start: try other ports
        raise SuiteError(f"ipmi_sim does not start (see {self.dir}/ipmi_sim.log)")

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None

    def ipmitool(self, words):
        cmd = ["ipmitool", "-I", "lanplus", "-C", "3", "-H", "127.0.0.1", "-p", str(self.lan_port),
               "-U", "admin", "-P", "brelvox-test", "-N", "2", "-R", "2"] + words
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
        return r.returncode, r.stdout, r.stderr


class FixtureSimulator:
    """ipmi_sim as tests/ipmisim/start-sim.sh starts it: a BMC kind with the maker's module."""

    def __init__(self, workdir, kind, build):
        self.dir = os.path.join(workdir, "sim")
        self.kind = kind
        self.build = build
        self.vm_port = None
        self.lan_port = None
        self.user = self.password = None

    def start(self):
        r = subprocess.run(["bash", os.path.join(IPMISIM, "start-sim.sh"), self.kind, self.dir, self.build],
                           capture_output=True, text=True, timeout=60)
        words = r.stdout.split()
        if r.returncode != 0 or len(words) != 3:
            raise SuiteError(f"start-sim.sh {self.kind} failed: {r.stderr.strip()}")
        self.vm_port, self.lan_port = int(words[0]), int(words[2])
        # ipmitool logs in as the fixture's administrator.
        with open(os.path.join(self.dir, "lan.conf"), encoding="utf-8") as f:
            for line in f:
                w = shlex.split(line, comments=True)
                if len(w) >= 6 and w[0] == "user" and w[2] == "true" and w[5] == "admin":
                    self.user, self.password = w[3], w[4]
        if not self.user:
            raise SuiteError(f"no enabled admin user in the {self.kind} BMC's lan.conf")

    def stop(self):
        subprocess.run(["bash", os.path.join(IPMISIM, "stop-sim.sh"), self.dir], timeout=30)

    def ipmitool(self, words):
        cmd = ["ipmitool", "-I", "lanplus", "-C", "3", "-H", "127.0.0.1", "-p", str(self.lan_port),
               "-U", self.user, "-P", self.password, "-N", "2", "-R", "2"] + words
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
        return r.returncode, r.stdout, r.stderr


# ---------------------------------------------------------------- the guest

def cpio_newc(entries):
    """A cpio (newc) archive of (path, mode, data) entries; directories have data None."""
    out = bytearray()
    ino = 1000

    def header(name, mode, size):
        nonlocal ino
        ino += 1
        fields = [ino, mode, 0, 0, 1, 0, size, 0, 0, 0, 0, len(name) + 1, 0]
        return b"070701" + b"".join(b"%08X" % v for v in fields)

    def pad(n):
        return b"\0" * ((4 - n % 4) % 4)

    for path, mode, data in entries + [("TRAILER!!!", 0, b"")]:
        name = path.encode()
        body = data or b""
        h = header(name, mode, len(body)) + name + b"\0"
        out += h + pad(len(h)) + body + pad(len(body))
    return bytes(out)


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def shown(c):
    """The case's command line as a report shows it."""
    return "sh: " + c.sh if c.sh is not None else "brelvox " + " ".join(c.args)


def case_line(c):
    line = "@sh " + c.sh if c.sh is not None else " ".join(shlex.quote(w) for w in c.args)
    # A case allowed more than the guest's 60 s gets its own limit first.
    return (f"@timeout {int(c.within) + 30}\n" if c.within and c.within > 30 else "") + line


def guest_initrd(prep, label, program, cases, probe, path, synced=False, extra=(), lines=None):
    """The guest's initramfs: the base one, the program and the case lines (or the lines
    given), the probe, and any extra (path, mode, data) entries."""
    if lines is None and synced:
        lines = "".join(f"@sync {n} BEFORE\n{case_line(c)}\n@sync {n} AFTER\n" for n, c in enumerate(cases, 1))
    elif lines is None:
        lines = "".join(case_line(c) + "\n" for c in cases)
    entries = [
        ("run", 0o040755, None),
        ("run/brelvox", 0o100755, read_file(program)),
        ("run/cases.sh", 0o100644, lines.encode()),
        ("run/label", 0o100644, label.encode() + b"\n"),
    ]
    if probe:
        entries.append(("run/probe", 0o100755, read_file(probe)))
    entries += list(extra)
    with open(path, "wb") as f:
        f.write(read_file(os.path.join(prep, "base.cpio.gz")))
        f.write(gzip.compress(cpio_newc(entries), mtime=0))


def boot(prep, sim_port, initrd, rundir, control_port=None, limit=BOOT_TIMEOUT, clock=None):
    results = os.path.join(rundir, "results.txt")
    console = os.path.join(rundir, "console.log")
    for p in (results, console):
        if os.path.exists(p):
            os.remove(p)
    cmd = ORPHAN_GUARD + [
        "timeout", "-k", "5", str(int(limit)),
        "qemu-system-x86_64", "-accel", "tcg", "-m", QEMU_MEMORY, "-smp", "1",
        "-nodefaults", "-nic", "none", "-display", "none", "-monitor", "none", "-no-reboot",
        "-kernel", os.path.join(prep, "kernel", "vmlinuz"), "-initrd", initrd,
        "-append", "console=ttyS0 quiet panic=-1",
        "-serial", f"file:{console}", "-serial", f"file:{results}",
        "-chardev", f"socket,id=bmcsock,host=127.0.0.1,port={sim_port},reconnect=1",
        "-device", "ipmi-bmc-extern,chardev=bmcsock,id=bmc0",
        "-device", "isa-ipmi-kcs,bmc=bmc0",
    ]
    if control_port:
        cmd[cmd.index("-chardev"):cmd.index("-chardev")] = ["-serial", f"tcp:127.0.0.1:{control_port}"]
    if clock:
        # The guest's real-time clock, which its kernel takes as the system time at boot.
        cmd += ["-rtc", f"base={clock}"]
    start = time.time()
    r = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    took = time.time() - start
    with open(os.path.join(rundir, "qemu.log"), "w") as f:
        f.write(" ".join(shlex.quote(c) for c in cmd) + "\n" + r.stdout + r.stderr)
    if r.returncode == 124 or r.returncode == 137:
        raise SuiteError(f"the guest did not power off within {int(limit)} s (see {console})")
    if r.returncode != 0:
        raise SuiteError(f"qemu failed with status {r.returncode}: {r.stderr.strip()}")
    return read_file(results).decode("latin-1").replace("\r", ""), took


def parse_results(text, console):
    """The guest's report: {n: (exit, stdout, stderr)}, the probe text, the count."""
    lines = text.split("\n")
    results = {}
    probe = None
    done = None
    i = 0

    def take_b64(stop):
        nonlocal i
        chunk = []
        while i < len(lines) and lines[i] != stop and not lines[i].startswith(stop + " "):
            chunk.append(lines[i])
            i += 1
        return base64.b64decode("".join(chunk)).decode("utf-8", "replace")

    while i < len(lines):
        line = lines[i]
        i += 1
        if line.startswith("FAIL "):
            raise SuiteError(f"the guest failed: {line[5:]} (see {console})")
        if line == "PROBE":
            probe = take_b64("ENDPROBE")
            i += 1
        elif line.startswith("BEGIN "):
            n = int(line.split()[1])
            if not lines[i].startswith("EXIT ") or lines[i + 1] != "OUT":
                raise SuiteError(f"malformed result {n}")
            status = int(lines[i].split()[1])
            i += 2
            out = take_b64("ERR")
            i += 1
            err = take_b64("END")
            i += 1
            results[n] = (status, out, err)
        elif line.startswith("DONE "):
            done = int(line.split()[1])
    if done is None:
        raise SuiteError(f"the guest's report ends early (see {console})")
    return results, probe, done


# ---------------------------------------------------------------- comparisons

def quoted(text):
    """Text in the case file's "> " form."""
    if not text:
        return ""
    lines = text.split("\n")
    last = lines.pop()
    out = "".join(("> " + l if l else ">") + "\n" for l in lines)
    return out + ("> " + last + "\\\n" if last else "")


def diff(expected, actual, what):
    return "".join(difflib.unified_diff(
        expected.splitlines(True), actual.splitlines(True),
        f"expected {what}", f"actual {what}"))


def hex_bytes(text):
    return [w.upper() for w in text.split() if re.fullmatch(r"[0-9A-Fa-f]{2}", w)]


def normalised(line):
    return " ".join(line.split())


def labelled_value(text, label, separators):
    for line in text.splitlines():
        for sep in separators:
            left, found, right = line.partition(sep)
            if found and left.strip() == label:
                return right.strip()
    return None


def brelvox_users(text):
    """(ID, name, privilege) of each row of brelvox's user table."""
    users = set()
    for line in text.splitlines():
        cells = [c.strip() for c in line.split("|")]
        if len(cells) == 4 and cells[0].isdigit():
            users.add((int(cells[0]), cells[1], cells[2].upper()))
    return users


def ipmitool_users(text):
    """(ID, name, privilege) of each named row of `ipmitool user list`: ID in 4 columns, the
    name in 17, then Callin, Link Auth, IPMI Msg and the privilege limit."""
    users = set()
    for line in text.splitlines():
        if not line[:4].strip().isdigit():
            continue
        name = line[4:21].strip()
        rest = line[21:].split(None, 3)
        if name and len(rest) == 4:
            users.add((int(line[:4]), name, rest[3].strip().upper()))
    return users


def revision_mismatch(ipmitool_out, ours):
    """Why brelvox's firmware version text ("01.73.05") disagrees with ipmitool's mc info
    (Firmware Revision major.minor, the first Aux Firmware Rev Info byte), or None."""
    theirs = labelled_value(ipmitool_out, "Firmware Revision", (":",))
    lines = ipmitool_out.splitlines()
    aux = []
    for i, line in enumerate(lines):
        if line.startswith("Aux Firmware Rev Info"):
            for more in lines[i + 1:]:
                m = re.fullmatch(r"\s+0x([0-9A-Fa-f]{2})\s*", more)
                if not m:
                    break
                aux.append(int(m.group(1), 16))
    if theirs is None or ours is None:
        return f"no firmware revision: ipmitool {theirs!r}, brelvox {ours!r}"
    major, _, minor = theirs.partition(".")
    parts = ours.split(".")
    try:
        if len(parts) < 2 or int(parts[0]) != int(major) or parts[1].lower() != minor.lower():
            return f"ipmitool shows firmware {theirs}, brelvox {ours}"
        if len(parts) > 2 and (not aux or int(parts[2], 16) != aux[0]):
            return f"ipmitool shows the auxiliary revision {aux}, brelvox {ours}"
    except ValueError:
        return f"ipmitool shows firmware {theirs}, brelvox {ours!r}"
    return None


def cross_check(case, brelvox_out, tool):
    """Failures of the case's ipmitool checks; tool is (status, stdout, stderr)."""
    status, out, err = tool
    if status != 0:
        return [f"ipmitool {' '.join(case.ipmitool)} failed with status {status}: {err.strip()}"]
    problems = []
    for check in case.checks:
        if check[0] == "same-bytes":
            if hex_bytes(out) != hex_bytes(brelvox_out):
                problems.append(f"ipmitool {' '.join(case.ipmitool)} shows {' '.join(hex_bytes(out))},"
                                f" brelvox {' '.join(hex_bytes(brelvox_out))}")
        elif check[0] == "same-users":
            ours, theirs = brelvox_users(brelvox_out), ipmitool_users(out)
            if not ours or ours != theirs:
                problems.append(f"ipmitool {' '.join(case.ipmitool)} lists {sorted(theirs)},"
                                f" brelvox {sorted(ours)}")
        elif check[0] == "line":
            if normalised(check[1]) not in (normalised(l) for l in out.splitlines()):
                problems.append(f"ipmitool {' '.join(case.ipmitool)} shows no line {check[1]!r}:\n{out}")
        elif check[0] == "lacks":
            if normalised(check[1]) in (normalised(l) for l in out.splitlines()):
                problems.append(f"ipmitool {' '.join(case.ipmitool)} shows the line {check[1]!r}:\n{out}")
        elif check[0] == "revision":
            problem = revision_mismatch(out, labelled_value(brelvox_out, check[1], (":",)))
            if problem:
                problems.append(problem)
        elif check[0] == "value":
            theirs = labelled_value(out, check[1], (":",))
            ours = labelled_value(brelvox_out, check[2], ("=", ":"))
            if check[3] and theirs and ours:
                theirs, ours = theirs.upper(), ours.upper()
            if theirs is None or ours is None or theirs != ours:
                problems.append(f"{check[1]!r}: ipmitool shows {theirs!r}, brelvox {check[2]!r} {ours!r}")
    return problems


def compare_probe(expected_path, actual):
    wanted = [l for l in open(expected_path, encoding="utf-8").read().splitlines()
              if l.strip() and not l.startswith("#")]
    got = [l for l in actual.splitlines() if not l.startswith("info:")]
    return [] if wanted == got else [diff("\n".join(wanted) + "\n", "\n".join(got) + "\n", "probe")]


# ---------------------------------------------------------------- one guest

def shut(control, proxy, sim):
    """Ends a guest's fault steps (faults.py) and its simulator."""
    if control:
        control.close()
    if proxy:
        proxy.close()
    sim.stop()


def make_simulator(kind, rundir):
    if kind == "plain":
        return Simulator(rundir)
    return FixtureSimulator(rundir, kind, os.path.join(BUILD, "tests", "ipmisim"))


def run_guest(prep, label, program, probe, cf, rundir):
    """Boots one guest with one build and one file of cases; returns (failures, seconds, probe text)."""
    shutil.rmtree(rundir, ignore_errors=True)
    os.makedirs(rundir)
    cases = cf.cases
    sim = make_simulator(cf.bmc, rundir)
    proxy = control = None
    steps = {}      # case number -> {"seconds", "requests", "swallowed", "ipmitool"}
    try:
        sim.start()
        initrd = os.path.join(rundir, "initrd.gz")
        guest_initrd(prep, label, program, cases, probe, initrd, synced=cf.faults)
        port = sim.vm_port
        if cf.faults:
            proxy = faults.WireProxy(sim.vm_port)
            port = proxy.port

            def before(n):
                case = cases[n - 1]
                steps[n] = {"start": time.time()}
                if case.fault:
                    proxy.begin(*case.fault)

            def after(n):
                step = steps[n]
                step["seconds"] = time.time() - step["start"]
                step["requests"], step["swallowed"] = proxy.end() if cases[n - 1].fault else (0, 0)
                # What the BMC holds now, once it is back (over LAN, past the proxy).
                if cases[n - 1].ipmitool:
                    step["ipmitool"] = sim.ipmitool(cases[n - 1].ipmitool)

            control = faults.Controller(before, after)
        # A fault file may take what its cases' bounds add up to.
        limit = BOOT_TIMEOUT + sum(c.within or 0 for c in cases)
        text, took = boot(prep, port, initrd, rundir, control.port if control else None, limit, cf.clock)
        results, probe_text, count = parse_results(text, os.path.join(rundir, "console.log"))
        failures = []
        if count != len(cases):
            failures.append(f"[{label}] the guest ran {count} command lines, not {len(cases)}")
        for n, case in enumerate(cases, 1):
            if n not in results:
                failures.append(f"[{label}] {case.name}: no result")
                continue
            status, out, err = results[n]
            if SHOW:
                print(f"--- [{label}] {case.name}: {shown(case)}\nexit: {status}\n"
                      f"stdout:\n{quoted(out)}stderr:\n{quoted(err)}", end="")
            what = []
            if status != case.exit:
                what.append(f"exit status {status}, expected {case.exit}")
            if out != case.stdout:
                what.append(diff(case.stdout, out, "stdout"))
            if err != case.stderr:
                what.append(diff(case.stderr, err, "stderr"))
            step = steps.get(n, {})
            if case.ipmitool:
                what += cross_check(case, out, step.get("ipmitool") or sim.ipmitool(case.ipmitool))
            if case.within is not None and step.get("seconds", 0) > case.within:
                what.append(f"took {step['seconds']:.1f} s, more than the {case.within:g} s it may")
            if case.fault:
                kind, seconds, later = case.fault
                fault = kind + (f" {seconds:g} s" if seconds else "") + (f" after {later:g} s" if later else "")
                FAULT_LINES.append(f"qemu suite: [{label}] {case.name}: fault {fault}: exit {status},"
                                   f" {step.get('seconds', 0):.1f} s, {step.get('requests', 0)} requests"
                                   + (f" ({step['swallowed']} unanswered)" if kind == "stop" else ""))
            if what:
                failures.append(f"[{label}] {case.name} ({case.line}): {shown(case)}\n  "
                                + "\n  ".join(w.rstrip("\n").replace("\n", "\n  ") for w in what))
        if probe:
            if probe_text is None:
                failures.append(f"[{label}] the driver probe did not report")
            else:
                with open(os.path.join(rundir, "probe.txt"), "w") as f:
                    f.write(probe_text)
                failures += [f"[{label}] driver probe:\n{d}" for d in
                             compare_probe(os.path.join(HERE, "probe.expected"), probe_text)]
        if control:
            failures += [f"[{label}] {e}" for e in control.errors]
        return failures, took, probe_text
    finally:
        shut(control, proxy, sim)


def main():
    global SHOW, BUILD
    args = sys.argv[1:]
    only = None
    while args and args[0].startswith("--"):
        if args[0] == "--show":
            SHOW = True
            args = args[1:]
        elif args[0] == "--only" and len(args) > 1:
            only = args[1].split(",")
            args = args[2:]
        else:
            break
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    build = BUILD = os.path.abspath(args[0])
    source = os.path.abspath(args[1]) if len(args) > 1 else os.path.dirname(os.path.dirname(HERE))
    prep = os.path.join(build, "qemu")
    started = time.time()
    missing = [c for c in NEEDED_COMMANDS if not shutil.which(c)]
    if missing:
        print(f"qemu suite: cannot run: missing {' '.join(missing)}; "
              f"install them with tests/qemu/install-deps.sh", file=sys.stderr)
        return 2
    try:
        files = [parse_cases(os.path.join(HERE, f)) for f in (only or CASE_FILES)]
        subprocess.run(["bash", os.path.join(HERE, "prepare-guest.sh"), prep, source], check=True)
        programs = release_programs(source)
        for bits in sorted(programs, reverse=True):
            print(f"qemu suite: {bits}-bit program {os.path.relpath(programs[bits], source)}")
        guests = [(f"{cf.name} {bits}-bit", cf, bits) for cf in files for bits in cf.builds]
        failures = []
        with concurrent.futures.ThreadPoolExecutor(len(guests)) as pool:
            jobs = [(label, cf, pool.submit(run_guest, prep, label, programs[bits],
                                            os.path.join(prep, f"probe{bits}", "probe")
                                            if cf.probe else None, cf,
                                            os.path.join(prep, "run-" + label.replace(" ", "-"))))
                    for label, cf, bits in guests]
            for label, cf, job in jobs:
                fails, took, probe_text = job.result()
                print(f"qemu suite: {label}: {len(cf.cases)} command lines, BMC {cf.bmc}, "
                      f"{took:.1f} s, {len(fails)} failures")
                for line in (probe_text or "").splitlines():
                    if line.startswith("info:"):
                        print(f"qemu suite: {label} probe: {line[5:].strip()}")
                failures += fails
    except (SuiteError, subprocess.CalledProcessError, OSError) as e:
        print(f"qemu suite: cannot run: {e}", file=sys.stderr)
        return 2
    for line in FAULT_LINES:
        print(line)
    for f in failures:
        print("FAIL " + f)
    print(f"qemu suite: {len(guests)} guests, {sum(len(cf.cases) for cf in files)} cases, "
          f"{len(failures)} failures, {time.time() - started:.0f} s in all")
    return 1 if failures else 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # the finally blocks stop ipmi_sim
    sys.exit(main())
