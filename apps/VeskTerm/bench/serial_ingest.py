#!/usr/bin/python3
"""Black-box serial ingest benchmark of VeskTerm.

Starts the real program on a private X server with a pseudo-terminal as its serial port, floods the
port with a payload and measures, from outside the process, how long the program takes to take it
all in, how much memory it needs for it and how long the window keeps a user waiting meanwhile.

    apps/VeskTerm/bench/serial_ingest.py --bin build/release/apps/VeskTerm/VeskTerm --size 1MiB --repeat 3

Needs Debian's python3 with python3-xlib, and Xvfb (apt-get install python3-xlib xvfb). Nothing but
the pty it creates is ever opened: the program's start-up probe is given an empty port list.

Fields of a run:
  write_s    first write until the last byte was accepted by the pty (the writer blocks while the
             program lags; the kernel buffers only a few KiB)
  done_s     first write until the last 50 ms poll in which the program's CPU time still grew,
             followed by --idle-ms without growth ("fully processed")
  cpu_s      the program's CPU time over the same span
  rss0_mib   resident size just before the flood; hwm_mib its peak (VmHWM) at the end
  growth_per_mib  (hwm - rss0) per MiB of payload
  ping_*     round trips of _NET_WM_PING to the main window every 50 ms while writing: the toolkit
             answers from its event loop, so this is how long a click waits during the flood

--expect-pending runs the program as a script that sends "?V" CR and then waits (a day) for a reply
that never comes, so the whole flood arrives while an expect is pending:

    apps/VeskTerm/bench/serial_ingest.py --bin ... --size 16MiB --expect-pending --repeat 3
"""

import argparse
import json
import os
import random
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import tty

from Xlib import X, display as xdisplay, protocol

CLOCK_TICK = os.sysconf("SC_CLK_TCK")


def parse_size(text):
    units = {"kib": 1 << 10, "mib": 1 << 20, "gib": 1 << 30, "k": 1 << 10, "m": 1 << 20, "": 1}
    lower = text.strip().lower()
    for unit in sorted(units, key=len, reverse=True):
        if lower.endswith(unit):
            number = lower[: len(lower) - len(unit)] if unit else lower
            return int(float(number) * units[unit])
    raise ValueError(text)


def make_payload(kind, size, seed):
    rng = random.Random(seed)
    if kind == "random":
        return rng.randbytes(size)
    printable = bytes(range(0x21, 0x7F))
    lines, total, number = [], 0, 0
    while total < size:
        line = b"%07d " % number + bytes(rng.choice(printable) for _ in range(56)) + b"\r\n"
        lines.append(line)
        total += len(line)
        number += 1
    return b"".join(lines)[:size]


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def holds_path(pid, path):
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                if os.readlink(f"/proc/{pid}/fd/{fd}") == path:
                    return True
            except OSError:
                pass
    except OSError:
        pass
    return False


def wait_idle(pid, idle_s, timeout_s):
    """Waits until the program's CPU time has not grown for idle_s."""
    deadline = time.monotonic() + timeout_s
    last, since = cpu_ticks(pid), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.05)
        now = cpu_ticks(pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= idle_s:
            return True
    return False


def start_x_server():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 10)
        if not ready:
            server.kill()
            raise RuntimeError("Xvfb did not start")
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def find_window(disp, pid, timeout_s):
    """The mapped top-level window whose _NET_WM_PID is the program's."""
    pid_atom = disp.intern_atom("_NET_WM_PID")
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        for window in disp.screen().root.query_tree().children:
            try:
                prop = window.get_full_property(pid_atom, X.AnyPropertyType)
                if prop and prop.value[0] == pid and window.get_attributes().map_state == X.IsViewable:
                    return window
            except Exception:
                pass
        time.sleep(0.1)
    return None


class Pinger(threading.Thread):
    """Sends _NET_WM_PING every period and records how long each answer took."""

    def __init__(self, display_name, window_id, period_s):
        super().__init__(daemon=True)
        self.disp = xdisplay.Display(display_name)
        self.root = self.disp.screen().root
        # The answer goes to the root window; toolkits differ in the mask they send it with (Qt:
        # StructureNotify, others SubstructureNotify), so listen for both.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask | X.StructureNotifyMask)
        self.window = self.disp.create_resource_object("window", window_id)
        self.protocols = self.disp.intern_atom("WM_PROTOCOLS")
        self.ping = self.disp.intern_atom("_NET_WM_PING")
        self.period_s = period_s
        self.stop = threading.Event()
        self.round_trips_ms = []
        self.unanswered = 0

    def one(self, stamp, timeout_s=5.0):
        event = protocol.event.ClientMessage(window=self.window, client_type=self.protocols,
                                             data=(32, [self.ping, stamp, self.window.id, 0, 0]))
        sent = time.monotonic()
        self.window.send_event(event, event_mask=X.NoEventMask)
        self.disp.flush()
        while time.monotonic() - sent < timeout_s:
            while self.disp.pending_events():
                e = self.disp.next_event()
                if (e.type == X.ClientMessage and e.client_type == self.protocols
                        and e.data[1][0] == self.ping and e.data[1][1] == stamp):
                    return (time.monotonic() - sent) * 1000
            select.select([self.disp.fileno()], [], [], 0.005)
        return None

    def run(self):
        stamp = 1
        while not self.stop.is_set():
            began = time.monotonic()
            rtt = self.one(stamp)
            stamp += 1
            if rtt is None:
                self.unanswered += 1
            else:
                self.round_trips_ms.append(rtt)
            self.stop.wait(max(0.0, self.period_s - (time.monotonic() - began)))


def end_run(program, server, master, slave, work, grace_s):
    """Ends a run: the program (TERM, then KILL after grace_s), its X server, the pty and the folder."""
    program.send_signal(signal.SIGTERM)
    try:
        program.wait(grace_s)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
    server.terminate()
    server.wait()
    os.close(master)
    os.close(slave)
    subprocess.run(["rm", "-rf", work], check=False)


def one_run(args, payload):
    work = tempfile.mkdtemp(prefix="veskterm-bench-")
    master, slave = os.openpty()
    tty.setraw(slave)
    slave_path = os.ttyname(slave)
    server, display_name = start_x_server()
    env = dict(os.environ, DISPLAY=display_name, HOME=work, XDG_RUNTIME_DIR=work,
               VESKTERM_SETTINGS=os.path.join(work, "VeskTerm.conf"), VESKTERM_SERIAL_PORTS="",
               DBUS_SESSION_BUS_ADDRESS="disabled:")
    env.pop("QT_QPA_PLATFORM", None)
    command = [args.bin, "-Serial", slave_path, "-Product", args.product]
    if args.expect_pending:
        command += ["-Send", '"?V" h0D', "-Timeout", "86400000", "-Expect", '"never comes"']
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    echoed = [0]
    stop_drain = threading.Event()

    def drain():  # whatever the program sends back is counted and discarded
        while not stop_drain.is_set():
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                try:
                    echoed[0] += len(os.read(master, 65536))
                except OSError:
                    return

    drainer = threading.Thread(target=drain, daemon=True)
    result = {"ok": 0}
    try:
        deadline = time.monotonic() + 30
        while not holds_path(program.pid, slave_path):
            if time.monotonic() > deadline or program.poll() is not None:
                raise RuntimeError("VeskTerm did not open the pty")
            time.sleep(0.05)
        disp = xdisplay.Display(display_name)
        window = find_window(disp, program.pid, 30)
        if window is None:
            raise RuntimeError("no VeskTerm window")
        wait_idle(program.pid, args.idle_ms / 1000, 60)
        drainer.start()

        pinger = None
        if not args.no_ping:
            pinger = Pinger(display_name, window.id, 0.05)
            idle = [pinger.one(1_000_000 + i) for i in range(5)]
            answered = [x for x in idle if x is not None]
            if not answered:
                raise RuntimeError("the window does not answer _NET_WM_PING")
            result["ping_idle_ms"] = statistics.median(answered)
        rss0 = status_kib(program.pid, "VmRSS")
        ticks0 = cpu_ticks(program.pid)

        os.set_blocking(master, True)
        start = time.monotonic()
        if pinger:
            pinger.start()
        for offset in range(0, len(payload), args.chunk):
            view = memoryview(payload)[offset:offset + args.chunk]
            while view:
                view = view[os.write(master, view):]
        write_s = time.monotonic() - start
        if pinger:
            pinger.stop.set()
            pinger.join()

        last_ticks, last_growth, quiet_since = cpu_ticks(program.pid), time.monotonic(), time.monotonic()
        while time.monotonic() - quiet_since < args.idle_ms / 1000:
            time.sleep(0.05)
            now = cpu_ticks(program.pid)
            if now != last_ticks:
                last_ticks, last_growth, quiet_since = now, time.monotonic(), time.monotonic()
        done_s = max(write_s, last_growth - start)
        hwm = status_kib(program.pid, "VmHWM")
        size_mib = len(payload) / (1 << 20)
        result.update(write_s=write_s, done_s=done_s, cpu_s=(last_ticks - ticks0) / CLOCK_TICK,
                      rss0_mib=rss0 / 1024, hwm_mib=hwm / 1024,
                      growth_per_mib=(hwm - rss0) / 1024 / size_mib, echo_bytes=echoed[0], ok=1)
        if pinger:
            trips = sorted(pinger.round_trips_ms)
            result.update(ping_n=len(trips), ping_unanswered=pinger.unanswered,
                          ping_p50_ms=statistics.median(trips) if trips else None,
                          ping_max_ms=trips[-1] if trips else None)
    finally:
        stop_drain.set()
        end_run(program, server, master, slave, work, 5)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.environ.get("VESKTERM_BIN", "build/release/apps/VeskTerm/VeskTerm"))
    parser.add_argument("--payload", choices=["random", "text"], default="random")
    parser.add_argument("--size", default="1MiB")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--chunk", type=int, default=4096)
    parser.add_argument("--idle-ms", type=int, default=500)
    parser.add_argument("--product", default="Gigue")
    parser.add_argument("--seed", type=int, default=20260101)
    parser.add_argument("--no-ping", action="store_true")
    parser.add_argument("--expect-pending", action="store_true",
                        help="send a query and keep an expect pending that the flood never satisfies")
    parser.add_argument("--json", action="store_true")
    args = parser.parse_args()
    payload = make_payload(args.payload, parse_size(args.size), args.seed)

    runs = []
    for number in range(1, args.repeat + 1):
        run = one_run(args, payload)
        runs.append(run)
        print(f"run={number} " + " ".join(f"{k}={v:.4g}" if isinstance(v, float) else f"{k}={v}"
                                          for k, v in run.items()), file=sys.stderr)
    keys = [k for k in runs[0] if all(isinstance(r.get(k), (int, float)) for r in runs)]
    summary = {k: (statistics.median(r[k] for r in runs), min(r[k] for r in runs), max(r[k] for r in runs))
               for k in keys}
    if args.json:
        print(json.dumps({"payload": args.payload, "size": len(payload), "expect_pending": args.expect_pending,
                          "runs": runs, "summary": summary}))
    else:
        print(f"payload={args.payload} size={len(payload)} runs={len(runs)} "
              f"expect_pending={int(args.expect_pending)} " +
              " ".join(f"{k}={m:.4g}[{lo:.4g}-{hi:.4g}]" for k, (m, lo, hi) in summary.items()))


if __name__ == "__main__":
    main()
