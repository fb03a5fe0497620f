#!/usr/bin/python3
"""Black-box Save Log As benchmark of VeskTerm.

Starts the real program on a private X server with a pseudo-terminal as its serial port, fills its
log through the pty, then saves the log as a person would (Ctrl+S, Enter in the file dialog, which
suggests a file in the run's own folder under /tmp) and measures from outside how long the save takes
and how long the window keeps a user waiting meanwhile.

    apps/VeskTerm/bench/save_log.py --bin build/release/apps/VeskTerm/VeskTerm --size 64MiB

Needs what serial_ingest.py needs (its helpers are imported from it). Nothing but the pty it creates is
ever opened.

Fields of a run:
  log_mib   size of the saved file
  fill_s    time to write the payload and for the program to take it in
  save_s    Enter in the file dialog until the saved file appears under its name (a save file is
            linked in place only when complete)
  ping_*    round trips of _NET_WM_PING to the main window every 50 ms from Enter until the file
            appears: how long a click waits during the save (a ping unanswered for 5 s counts in
            ping_unanswered, not in the times); ping_max_at_s is when the longest one was sent
  idle_*    the same pings for --idle-ping-s before the save, with the log full and nothing to do
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serial_ingest import (Pinger, end_run, find_window, holds_path, make_payload, parse_size,  # noqa: E402
                           start_x_server, wait_idle)

from Xlib import X, XK, display as xdisplay  # noqa: E402
from Xlib.ext import xtest  # noqa: E402


class TimedPinger(Pinger):
    """A Pinger that also notes when each ping was sent, to see where in a save a long one falls."""

    def __init__(self, *args):
        super().__init__(*args)
        self.sent_at = []

    def one(self, stamp, timeout_s=5.0):
        self.sent_at.append(time.monotonic())
        return super().one(stamp, timeout_s)


def ping_fields(prefix, pinger, began):
    trips = sorted(pinger.round_trips_ms)
    fields = {f"{prefix}_n": len(trips), f"{prefix}_unanswered": pinger.unanswered}
    if trips:
        fields.update({f"{prefix}_p50_ms": statistics.median(trips),
                       f"{prefix}_p95_ms": trips[min(len(trips) - 1, int(round(0.95 * (len(trips) - 1))))],
                       f"{prefix}_max_ms": trips[-1]})
        if began is not None:
            worst = max(range(len(pinger.round_trips_ms)), key=lambda i: pinger.round_trips_ms[i])
            fields[f"{prefix}_max_at_s"] = pinger.sent_at[worst] - began
    return fields


def press(disp, key, with_control=False):
    code = disp.keysym_to_keycode(XK.string_to_keysym(key))
    control = disp.keysym_to_keycode(XK.string_to_keysym("Control_L"))
    if with_control:
        xtest.fake_input(disp, X.KeyPress, control)
    xtest.fake_input(disp, X.KeyPress, code)
    xtest.fake_input(disp, X.KeyRelease, code)
    if with_control:
        xtest.fake_input(disp, X.KeyRelease, control)
    disp.sync()


def program_windows(disp, pid):
    pid_atom = disp.intern_atom("_NET_WM_PID")
    found = []
    for window in disp.screen().root.query_tree().children:
        try:
            prop = window.get_full_property(pid_atom, X.AnyPropertyType)
            if prop and prop.value[0] == pid and window.get_attributes().map_state == X.IsViewable:
                found.append(window)
        except Exception:
            pass
    return found


def one_run(args, payload):
    work = tempfile.mkdtemp(prefix="veskterm-save-bench-")
    settings = os.path.join(work, "VeskTerm.conf")
    with open(settings, "w") as f:  # room for the whole log: no oldest text is dropped
        f.write(f"[VeskTerm]\nLogLimitMiB={args.log_limit_mib}\nCheckUpdateOnLaunch=0\n")
    master, slave = os.openpty()
    tty.setraw(slave)
    slave_path = os.ttyname(slave)
    server, display_name = start_x_server()
    env = dict(os.environ, DISPLAY=display_name, HOME=work, XDG_RUNTIME_DIR=work, VESKTERM_SETTINGS=settings,
               VESKTERM_SERIAL_PORTS="", DBUS_SESSION_BUS_ADDRESS="disabled:")
    env.pop("QT_QPA_PLATFORM", None)
    program = subprocess.Popen([args.bin, "-Serial", slave_path, "-Product", args.product], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stop_drain = threading.Event()

    def drain():  # whatever the program sends back is discarded
        while not stop_drain.is_set():
            try:
                os.read(master, 65536)
            except BlockingIOError:
                time.sleep(0.05)
            except OSError:
                return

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

        start = time.monotonic()
        for offset in range(0, len(payload), 65536):
            view = memoryview(payload)[offset:offset + 65536]
            while view:
                view = view[os.write(master, view):]
        os.set_blocking(master, False)
        threading.Thread(target=drain, daemon=True).start()
        wait_idle(program.pid, args.idle_ms / 1000, 600)
        result["fill_s"] = time.monotonic() - start
        # The same pings with nothing to do, for comparison on a busy machine.
        idle = TimedPinger(display_name, window.id, 0.05)
        idle.start()
        time.sleep(args.idle_ping_s)
        idle.stop.set()
        idle.join()
        result.update(ping_fields("idle", idle, None))

        # Ctrl+S opens the file dialog; Enter takes the file it suggests in the run's folder.
        disp.set_input_focus(window, X.RevertToParent, X.CurrentTime)
        disp.sync()
        press(disp, "s", with_control=True)
        deadline = time.monotonic() + 30
        dialog = None
        while dialog is None and time.monotonic() < deadline:
            others = [w for w in program_windows(disp, program.pid) if w.id != window.id]
            dialog = others[0] if others else None
            time.sleep(0.05)
        if dialog is None:
            raise RuntimeError("no file dialog after Ctrl+S")
        time.sleep(0.5)  # let the dialog settle on its suggested name
        disp.set_input_focus(dialog, X.RevertToParent, X.CurrentTime)
        disp.sync()
        pinger = TimedPinger(display_name, window.id, 0.05)
        before = set(os.listdir(work))
        press(disp, "Return")
        began = time.monotonic()
        pinger.start()
        saved = None
        deadline = began + args.timeout_s
        while saved is None and time.monotonic() < deadline:
            new = [n for n in set(os.listdir(work)) - before if n.startswith("VeskTerm log")]
            saved = new[0] if new else None
            if saved is None:
                time.sleep(0.005)
        save_s = time.monotonic() - began
        pinger.stop.set()
        pinger.join()
        if saved is None:
            raise RuntimeError("the log was not saved")
        result.update(log_mib=os.path.getsize(os.path.join(work, saved)) / (1 << 20), save_s=save_s)
        result.update(ping_fields("ping", pinger, began))
        result["ok"] = 1
    finally:
        stop_drain.set()
        end_run(program, server, master, slave, work, 10)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.environ.get("VESKTERM_BIN", "build/release/apps/VeskTerm/VeskTerm"))
    parser.add_argument("--size", default="64MiB", help="random bytes sent through the pty to fill the log")
    parser.add_argument("--log-limit-mib", type=int, default=8192)
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--idle-ms", type=int, default=1000)
    parser.add_argument("--idle-ping-s", type=float, default=3)
    parser.add_argument("--timeout-s", type=float, default=600)
    parser.add_argument("--product", default="Gigue")
    parser.add_argument("--seed", type=int, default=20260101)
    args = parser.parse_args()
    # Made in pieces: one call cannot make more than 256 MiB.
    size, piece = parse_size(args.size), 64 << 20
    payload = b"".join(make_payload("random", min(piece, size - at), args.seed + at)
                       for at in range(0, size, piece))
    runs = []
    for number in range(1, args.repeat + 1):
        run = one_run(args, payload)
        runs.append(run)
        print(f"run={number} " + " ".join(f"{k}={v:.4g}" if isinstance(v, float) else f"{k}={v}"
                                          for k, v in run.items()))


if __name__ == "__main__":
    main()
