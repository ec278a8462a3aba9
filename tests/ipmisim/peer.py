"""A fresh ipmi_sim of one kind for the ipmitool cross-checks: brelvox reads it through the
fake driver over its system interface, ipmitool over its LAN channel."""
import os
import subprocess
import tempfile


class StartFailed(Exception):
    pass


class Simulator:
    def __init__(self, build, src, kind, prefix):
        self.sim = os.path.join(src, "tests/ipmisim")
        self.brelvox_bin = os.path.join(build, "src/brelvox")
        self.fakedrv = os.path.join(build, "tests/fakedrv/libfakedrv.so")
        self.state = tempfile.mkdtemp(prefix=prefix)
        self.statedir = os.path.join(self.state, "sim")
        out = subprocess.run(["bash", os.path.join(self.sim, "start-sim.sh"), kind, self.statedir,
                              os.path.join(build, "tests/ipmisim")],
                             capture_output=True, text=True, timeout=60)
        if out.returncode != 0:
            raise StartFailed(out.stderr)
        self.si_port, _pid, self.lan_port = out.stdout.split()
        self.scenario = os.path.join(self.state, "backend.bmc")
        with open(self.scenario, "w") as f:
            f.write(f"backend 127.0.0.1:{self.si_port}\n")

    def stop(self):
        subprocess.run(["bash", os.path.join(self.sim, "stop-sim.sh"), self.statedir],
                       capture_output=True, timeout=60)

    def brelvox(self, *args):
        """(status, stdout, stderr) of one run of brelvox against the simulator."""
        env = dict(os.environ, LD_PRELOAD=self.fakedrv, FAKEBMC_SCENARIO=self.scenario, TZ="UTC",
                   LC_ALL="C")
        # A sanitizer build would refuse a preload ahead of its runtime.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""),
                                                     "verify_asan_link_order=0"]))
        r = subprocess.run([self.brelvox_bin, *args], capture_output=True, text=True, env=env,
                           timeout=120)
        return r.returncode, r.stdout, r.stderr

    def ipmitool(self, *words):
        """The finished ipmitool run over the simulator's LAN channel (the test user)."""
        return subprocess.run(["ipmitool", "-I", "lanplus", "-C", "3", "-H", "127.0.0.1",
                               "-p", str(self.lan_port), "-U", "admin", "-P", "bvsim-test", *words],
                              capture_output=True, text=True, timeout=120)

    def freeipmi(self, tool, *words):
        """The finished run of a FreeIPMI tool over the LAN channel (IPMI 2.0, cipher suite 3, the
        test user). ipmi_sim answers the RMCP+ Open Session with a privilege FreeIPMI does not
        expect: the workaround "opensesspriv" takes it."""
        return subprocess.run([tool, "-h", f"127.0.0.1:{self.lan_port}", "-u", "admin",
                               "-p", "bvsim-test", "--driver-type=LAN_2_0", "-I", "3", "-l", "ADMIN",
                               "-W", "opensesspriv", *words], capture_output=True, text=True,
                              timeout=120)
