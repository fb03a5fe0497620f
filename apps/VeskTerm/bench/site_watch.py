#!/usr/bin/python3
"""Black-box benchmark of VeskTerm watching a site of many devices.

Writes a site of --devices Ethernet devices on 127.0.0.1, consecutive UDP ports, played by VeskSim
(all but the last by one `VeskSim --devices N-1`, the last by a VeskSim of its own, so it can be
stopped alone), and measures from outside the programs:

  1. The window: the terminal opens the site file (as a double-click gives it) on its own X server,
     with its own settings file and local UDP port; the watch is switched on with its key (Alt+W) at
     a period of --period seconds. Over --seconds: the terminal's CPU (share of one core), its
     resident size, and the window's longest pause (round trips of _NET_WM_PING every 50 ms).
  2. The watch unattended (`-Site FILE -Watch SECONDS`, no display): the last device's simulator is
     stopped; the time until the terminal prints that device's "not answering" line must stay within
     two periods plus 1 s. Started again, the device's next line says it answers.
  3. `-Site FILE -AllDevices -SendPCTime -Exit`: how long the run takes, and whether every simulator
     holds the time it was sent (asked back with "TI").

    apps/VeskTerm/bench/site_watch.py --bin build/release/apps/VeskTerm/VeskTerm \\
        --sim build/release/apps/VeskSim/VeskSim --devices 1000

Goals (checked, the figures printed either way): cpu <= 5 % of one core, rss <= 150 MiB, longest
pause < 50 ms, marked within 2 periods + 1 s, the time sent within 2 s to every device.

As root the script runs itself again in a private network and mount namespace whose only interface is
the loopback, with the real serial devices covered by /dev/null; datagrams go only to 127.0.0.1.
Needs Debian's python3 with python3-xlib, Xvfb, iproute2 and util-linux.
"""

import argparse
import datetime
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serial_ingest import CLOCK_TICK, Pinger, cpu_ticks, find_window, start_x_server, status_kib, wait_idle  # noqa: E402
from udp_ingest import bound_socket_inode, holds_socket, rerun_in_private_namespace  # noqa: E402
from Xlib import X, XK, display as xdisplay  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

NETNS_MARK = "VESKTERM_SITE_BENCH_NETNS"
LAST = "Device {:04d}"  # the names of the devices, from 1


def free_port_run(count):
    """A first port of count consecutive UDP ports free on 127.0.0.1 (a fresh namespace has all)."""
    for base in range(20000, 60000 - count, 1000):
        sockets = []
        try:
            for port in range(base, base + count + 1):  # and one more: the terminal's own
                s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                sockets.append(s)
                s.bind(("127.0.0.1", port))
            return base
        except OSError:
            continue
        finally:
            for s in sockets:
                s.close()
    raise RuntimeError(f"no {count} consecutive free UDP ports")


def write_site(path, base, count, period):
    with open(path, "w") as f:
        f.write(f"[Site]\nWatchSeconds={period}\n")
        for i in range(count):
            f.write(f"[{LAST.format(i + 1)}]\nProduct={PRODUCT}\nEthernet=127.0.0.1\nUdpPort={base + i}\n")


PRODUCT = "Sarabande"


class Lines(threading.Thread):
    """Collects a child's stdout lines with the time each arrived."""

    def __init__(self, stream):
        super().__init__(daemon=True)
        self.stream = stream
        self.lines = []
        self.lock = threading.Lock()

    def run(self):
        for raw in iter(self.stream.readline, b""):
            with self.lock:
                self.lines.append((time.monotonic(), raw.decode("utf-8", "replace").rstrip("\n")))

    def since(self, start):
        with self.lock:
            return [(t, line) for t, line in self.lines if t >= start]

    def wait_for(self, pattern, start, timeout_s):
        deadline = time.monotonic() + timeout_s
        regex = re.compile(pattern)
        while time.monotonic() < deadline:
            for t, line in self.since(start):
                if regex.search(line):
                    return t, line
            time.sleep(0.02)
        return None


class Sim:
    """VeskSim playing count products from port base; log: prints every request (the stopped one)."""

    def __init__(self, binary, base, count, log=False):
        command = [binary, "--product", PRODUCT, "--no-serial", "--udp-port", str(base)]
        if count > 1:
            command += ["--devices", str(count)]
        if log:
            command.append("--log")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.out = Lines(self.process.stdout)
        self.out.start()
        if not self.out.wait_for(r"^Ready$", 0, 60):
            self.stop()
            raise RuntimeError(f"VeskSim on {base} (+{count}) did not get ready")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def environment(work, settings, display=None):
    env = dict(os.environ, HOME=work, XDG_RUNTIME_DIR=work, VESKTERM_SETTINGS=settings,
               VESKTERM_SERIAL_PORTS="", DBUS_SESSION_BUS_ADDRESS="disabled:")
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("WAYLAND_DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    return env


def end(program, grace_s=30):
    if program.poll() is None:
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(grace_s)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()


def wait_bound(program, port, timeout_s=60):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        inode = bound_socket_inode(port)
        if inode is not None and holds_socket(program.pid, inode):
            return True
        if program.poll() is not None:
            return False
        time.sleep(0.05)
    return False


def window_phase(args, work, site, settings, local_port, last_sim):
    """The window watching the site: CPU, memory and the longest pause."""
    server, display_name = start_x_server()
    program = subprocess.Popen([args.bin, site], env=environment(work, settings, display_name),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not wait_bound(program, local_port):
            raise RuntimeError("the terminal did not bind its UDP port (did it open the site?)")
        disp = xdisplay.Display(display_name)
        window = find_window(disp, program.pid, 30)
        if window is None:
            raise RuntimeError("no VeskTerm window")
        wait_idle(program.pid, 0.5, 60)
        rss_idle = status_kib(program.pid, "VmRSS")

        # The watch's toggle, by its key, as a person would.
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        disp.sync()
        codes = [disp.keysym_to_keycode(XK.string_to_keysym(k)) for k in ("Alt_L", "w")]
        switched = time.monotonic()
        for c in codes:
            xtest.fake_input(disp, X.KeyPress, c)
        for c in reversed(codes):
            xtest.fake_input(disp, X.KeyRelease, c)
        disp.flush()
        if not last_sim.out.wait_for(r" <- ", switched, 3 * args.period + 2):
            raise RuntimeError("the watch did not start (no query reached the last device)")
        time.sleep(max(3.0, 2 * args.period))  # every device asked and answered a few times

        pinger = Pinger(display_name, window.id, 0.05)
        rss_max = status_kib(program.pid, "VmRSS")
        ticks0, start = cpu_ticks(program.pid), time.monotonic()
        queries0 = len(last_sim.out.since(0))
        pinger.start()
        while time.monotonic() - start < args.seconds:
            time.sleep(0.1)
            rss_max = max(rss_max, status_kib(program.pid, "VmRSS"))
        elapsed = time.monotonic() - start
        cpu = (cpu_ticks(program.pid) - ticks0) / CLOCK_TICK / elapsed
        pinger.stop.set()
        pinger.join()
        trips = sorted(pinger.round_trips_ms)
        asked = sum(1 for _, line in last_sim.out.since(start) if " <- " in line)
        return {
            "window_cpu_pct": 100 * cpu,
            "window_rss_idle_mib": rss_idle / 1024,
            "window_rss_max_mib": rss_max / 1024,
            "window_hwm_mib": status_kib(program.pid, "VmHWM") / 1024,
            "window_pause_max_ms": trips[-1] if trips else None,
            "window_pause_p99_ms": trips[int(0.99 * (len(trips) - 1))] if trips else None,
            "window_pings": len(trips),
            "window_pings_unanswered": pinger.unanswered,
            "queries_to_last_per_s": asked / elapsed,
            "_queries0": queries0,
        }
    finally:
        end(program)
        server.terminate()
        server.wait()


def watch_phase(args, work, site, settings, base, sim_binary, last_sim):
    """-Watch unattended: a stopped simulator is marked within two periods plus 1 s, and back."""
    name = LAST.format(args.devices)
    program = subprocess.Popen([args.bin, "-Site", site, "-Watch", str(args.period)],
                               env=environment(work, settings), stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = Lines(program.stdout)
    out.start()
    try:
        started = time.monotonic()
        if not last_sim.out.wait_for(r" <- ", started, 3 * args.period + 10):
            raise RuntimeError("the unattended watch did not start")
        # At any point of the watch's period: the worst case is just after an answer came.
        time.sleep(max(3.0, 3 * args.period) + random.uniform(0, args.period))
        ticks0, t_cpu = cpu_ticks(program.pid), time.monotonic()
        rss = status_kib(program.pid, "VmRSS")
        last_sim.stop()
        stopped = time.monotonic()
        marked = out.wait_for(re.escape(name) + r": not answering", stopped, 2 * args.period + 10)
        cpu = (cpu_ticks(program.pid) - ticks0) / CLOCK_TICK / (time.monotonic() - t_cpu)
        again = Sim(sim_binary, base + args.devices - 1, 1, log=True)
        restarted = time.monotonic()
        back = out.wait_for(re.escape(name) + r": (?!not answering)", restarted, 3 * args.period + 10)
        lines = [line for _, line in out.since(started) if name + ":" in line]
        return again, {
            "watch_marked_s": (marked[0] - stopped) if marked else None,
            "watch_limit_s": 2 * args.period + 1,
            "watch_back_s": (back[0] - restarted) if back else None,
            "watch_state_lines": len(lines),
            "watch_cpu_pct": 100 * cpu,
            "watch_rss_mib": rss / 1024,
            "watch_lines_sample": lines[:2],
        }
    finally:
        end(program)


def set_clock_phase(args, work, site, settings, base):
    """-AllDevices -SendPCTime -Exit over every device, then each simulator asked its time."""
    began_wall = datetime.datetime.now()
    began = time.monotonic()
    run = subprocess.run([args.bin, "-Site", site, "-AllDevices", "-SendPCTime", "-Exit"],
                         env=environment(work, settings), stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
    took = time.monotonic() - began
    asker = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    asker.bind(("127.0.0.1", 0))
    asker.settimeout(0.5)
    answers = {}
    for round_ in range(3):  # a lost datagram is asked again
        for i in range(args.devices):
            if base + i not in answers:
                asker.sendto(b"TI\r", ("127.0.0.1", base + i))  # loopback only
        try:
            while len(answers) < args.devices:
                data, (_, port) = asker.recvfrom(256)
                answers[port] = data
        except socket.timeout:
            pass
    asker.close()
    window = [(began_wall + datetime.timedelta(seconds=s)).strftime("%H:%M:%S")
              for s in range(-1, int(took) + 2)]
    holding = sum(1 for data in answers.values() if data.strip().decode(errors="replace") in window)
    missing = [f"{port - base + 1}:{answers.get(port, b'-')!r}" for port in range(base, base + args.devices)
               if answers.get(port, b"").strip().decode(errors="replace") not in window]
    return {
        "clock_not_holding": " ".join(missing[:5]),
        "clock_exit_status": run.returncode,
        "clock_run_s": took,
        "clock_devices_holding": holding,
        "clock_answers": len(answers),
        "clock_stderr": run.stderr.decode(errors="replace").strip()[:300],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.environ.get("VESKTERM_BIN", "build/release/apps/VeskTerm/VeskTerm"))
    parser.add_argument("--sim", default=os.environ.get("VESKSIM_BIN", "build/release/apps/VeskSim/VeskSim"))
    parser.add_argument("--devices", type=int, default=1000)
    parser.add_argument("--period", type=int, default=1, help="the watch's period, seconds")
    parser.add_argument("--seconds", type=float, default=20, help="how long the window is measured")
    parser.add_argument("--skip-window", action="store_true")
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    args.sim = os.path.abspath(args.sim)
    rerun_in_private_namespace(NETNS_MARK, __file__)
    if args.devices < 2:
        parser.error("--devices must be at least 2")

    work = tempfile.mkdtemp(prefix="veskterm-site-bench-")
    sims = []
    results = {"devices": args.devices, "period_s": args.period}
    try:
        base = free_port_run(args.devices)
        local_port = base + args.devices
        site = os.path.join(work, "Bench.vesksite")
        write_site(site, base, args.devices, args.period)
        settings = os.path.join(work, "VeskTerm.conf")
        with open(settings, "w") as f:
            f.write(f"[VeskTerm]\nLocalUDPPort={local_port}\nCheckUpdateOnLaunch=0\n")
        sims.append(Sim(args.sim, base, args.devices - 1))
        sims.append(Sim(args.sim, base + args.devices - 1, 1, log=True))
        if not args.skip_window:
            results.update(window_phase(args, work, site, settings, local_port, sims[1]))
        sims[1], watch = watch_phase(args, work, site, settings, base, args.sim, sims[1])
        results.update(watch)
        results.update(set_clock_phase(args, work, site, settings, base))
    finally:
        for sim in sims:
            sim.stop()
        shutil.rmtree(work, ignore_errors=True)

    results = {k: v for k, v in results.items() if not k.startswith("_")}
    checks = {
        "cpu<=5%": results.get("window_cpu_pct") is None or results["window_cpu_pct"] <= 5,
        "rss<=150MiB": results.get("window_rss_max_mib") is None or results["window_rss_max_mib"] <= 150,
        "pause<50ms": results.get("window_pause_max_ms") is None or results["window_pause_max_ms"] < 50,
        "marked<=2p+1s": results["watch_marked_s"] is not None and results["watch_marked_s"] <= results["watch_limit_s"],
        "setclock<=2s": results["clock_run_s"] <= 2 and results["clock_exit_status"] == 0,
        "all_hold_time": results["clock_devices_holding"] == args.devices,
    }
    for key, value in results.items():
        print(f"{key}={value:.4g}" if isinstance(value, float) else f"{key}={value}")
    print("checks: " + " ".join(f"{k}={'ok' if ok else 'FAILED'}" for k, ok in checks.items()))
    sys.exit(0 if all(checks.values()) else 1)


if __name__ == "__main__":
    main()
