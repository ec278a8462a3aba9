"""Fault steps of the real-kernel suite: a BMC that does not answer, one that goes away and
comes back, one that answers late.

The guest's KCS interface reaches ipmi_sim through QEMU's ipmi-bmc-extern, a socket that
carries the VM codec's frames (a message ends in A0h, a control command in A1h, AAh
escapes the next byte, which has bit 4 set). A WireProxy sits on that socket and plays the
faults:

  stop          every request frame from the guest is swallowed: the BMC hangs and
                answers nothing (control commands still pass, as a hung BMC's socket stays
                open); the simulator never sees the requests, so nothing stale comes later.
                QEMU answers each request with C3h after its 4-second time-out.
  restart S [after D]
                from D seconds into the case (default 0), for S seconds, the BMC is away:
                every request gets at once what QEMU answers while its BMC socket is
                closed, completion code D2h (initialisation in progress), as from an
                ipmi_sim that has ended and is started again. The proxy gives that answer
                itself instead of closing the socket: QEMU aborts ("Got command when not
                finished with the previous command") when the socket closes under a
                request in flight. Then, or at the end of the case if that comes first,
                requests pass again; the simulator keeps its state, as a real BMC keeps
                its settings across a restart.
  slow S        every answer is held back S seconds before it goes to the guest (QEMU
                answers C3h after 4 s and drops an answer that comes later).

A fault holds for one case: the guest asks the host (third serial port, a socket of the
runner) before the case and after it; the host starts the fault at the first question and
ends it at the second, and records the case's wall time and the requests the proxy saw.
"""
import socket
import threading
import time

MSG_END = 0xA0
CMD_END = 0xA1
ESCAPE = 0xAA
CC_INIT_IN_PROGRESS = 0xD2

# fault kind -> whether it takes a number of seconds
KINDS = {"stop": False, "restart": True, "slow": True}


def parse_fault(words, where):
    """(kind, seconds, after) from the words of a fault: line: stop, restart S [after D],
    slow S."""
    if not words or words[0] not in KINDS:
        raise ValueError(f"{where}: fault: stop | restart <seconds> [after <seconds>] | slow <seconds>")
    kind = words[0]
    if not KINDS[kind]:
        if len(words) != 1:
            raise ValueError(f"{where}: fault: {kind} takes no number")
        return kind, 0.0, 0.0
    if kind == "restart" and len(words) == 4 and words[2] == "after":
        return kind, float(words[1]), float(words[3])
    if len(words) != 2:
        raise ValueError(f"{where}: fault: {kind} <seconds>" + (" [after <seconds>]" if kind == "restart" else ""))
    return kind, float(words[1]), 0.0


def frames(buffer):
    """Splits bytes into whole frames (each with its end byte) and the rest."""
    out = []
    start = 0
    escaped = False
    for i, b in enumerate(buffer):
        if escaped:
            escaped = False
        elif b == ESCAPE:
            escaped = True
        elif b in (MSG_END, CMD_END):
            out.append(bytes(buffer[start:i + 1]))
            start = i + 1
    return out, bytes(buffer[start:])


def unescape(frame):
    out = bytearray()
    escaped = False
    for b in frame[:-1]:
        if escaped:
            out.append(b & ~0x10 & 0xFF)
            escaped = False
        elif b == ESCAPE:
            escaped = True
        else:
            out.append(b)
    return bytes(out)


def escape(data):
    out = bytearray()
    for b in data:
        if b in (MSG_END, CMD_END, ESCAPE):
            out += bytes([ESCAPE, b | 0x10])
        else:
            out.append(b)
    return bytes(out)


def error_answer(request_frame, cc):
    """The answer frame to a request frame (sequence, NetFn/LUN, command, data, checksum)
    that holds the completion code alone."""
    req = unescape(request_frame)
    if len(req) < 3:
        return None
    rsp = bytes([req[0], req[1] | 0x04, req[2], cc])
    return escape(rsp + bytes([(-sum(rsp)) & 0xFF])) + bytes([MSG_END])


class WireProxy:
    """Between QEMU (which connects to self.port) and ipmi_sim's VM socket."""

    def __init__(self, sim_port):
        self.sim_port = sim_port
        self.lock = threading.Lock()
        self.mode = None          # None, "count", "stop", "armed" (restart to come), "restart", "slow"
        self.delay = 0.0
        self.requests = 0         # request frames from the guest since the fault began
        self.swallowed = 0        # of them, those that got no answer
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.guest = None
        self.sim = None
        self.closed = False
        threading.Thread(target=self._accept, daemon=True).start()

    def begin(self, kind, seconds=0.0, after=0.0):
        """Starts a fault (or "count": none, the requests counted)."""
        with self.lock:
            self.mode = "armed" if kind == "restart" and after else kind
            self.delay = seconds
            self.requests = 0
            self.swallowed = 0
        if kind == "restart":
            if after:
                threading.Timer(after, self._set_mode, args=("armed", "restart")).start()
            threading.Timer(after + seconds, self._set_mode, args=("restart", "back")).start()

    def end(self):
        """Ends the fault; (requests seen, requests unanswered) since it began."""
        with self.lock:
            self.mode = None
            return self.requests, self.swallowed

    def _set_mode(self, expected, new):
        with self.lock:
            if self.mode == expected:
                self.mode = new

    def close(self):
        self.closed = True
        for s in (self.guest, self.sim, self.listener):
            if s:
                try:
                    s.close()
                except OSError:
                    pass

    def _accept(self):
        while not self.closed:
            try:
                guest, _ = self.listener.accept()
                sim = socket.create_connection(("127.0.0.1", self.sim_port), timeout=5)
            except OSError:
                if self.closed:
                    return
                continue
            sim.settimeout(None)
            self.guest, self.sim = guest, sim
            threading.Thread(target=self._pump, args=(guest, sim, True), daemon=True).start()
            threading.Thread(target=self._pump, args=(sim, guest, False), daemon=True).start()

    def _pump(self, src, dst, from_guest):
        rest = b""
        while True:
            try:
                data = src.recv(4096)
            except OSError:
                data = b""
            if not data:
                for s in (src, dst):
                    try:
                        s.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
                return
            whole, rest = frames(rest + data)
            for frame in whole:
                self._pass(frame, src, dst, from_guest)

    def _pass(self, frame, src, dst, from_guest):
        with self.lock:
            mode, delay = self.mode, self.delay
            if from_guest and frame[-1] == MSG_END:
                self.requests += 1
                if mode == "stop":
                    self.swallowed += 1
                    return
                if mode == "restart":
                    answer = error_answer(frame, CC_INIT_IN_PROGRESS)
                    if answer:
                        self._send(src, answer)
                    return
        if not from_guest and mode == "slow" and frame[-1] == MSG_END:
            threading.Timer(delay, self._send, args=(dst, frame)).start()
            return
        self._send(dst, frame)

    @staticmethod
    def _send(dst, frame):
        try:
            dst.sendall(frame)
        except OSError:
            pass


class Controller:
    """The host's side of the guest's questions (its third serial port): before a fault
    case the guest writes "SYNC <n> BEFORE", after it "SYNC <n> AFTER", and waits for a line
    back each time. on_before(n) and on_after(n) run in between."""

    def __init__(self, on_before, on_after):
        self.on_before = on_before
        self.on_after = on_after
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.errors = []
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        try:
            self.listener.settimeout(120)
            conn, _ = self.listener.accept()
        except OSError:
            return
        conn.settimeout(None)
        buf = b""
        with conn:
            while True:
                try:
                    data = conn.recv(1024)
                except OSError:
                    return
                if not data:
                    return
                buf += data
                while b"\n" in buf:
                    line, buf = buf.split(b"\n", 1)
                    words = line.decode("latin-1").strip().split()
                    if len(words) == 3 and words[0] == "SYNC":
                        try:
                            n = int(words[1])
                            (self.on_before if words[2] == "BEFORE" else self.on_after)(n)
                        except Exception as e:  # reported with the case, never a hang
                            self.errors.append(f"fault step {line!r}: {e}")
                        conn.sendall(b"GO\n")

    def close(self):
        try:
            self.listener.close()
        except OSError:
            pass
