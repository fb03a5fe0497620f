#!/usr/bin/python3
"""Black-box find benchmark of VeskTerm.

Starts the real program on a private X server with a pseudo-terminal as its serial port, fills its
log through the pty (random bytes, shown in Mixed mode at about three characters per byte), opens
the find bar with Ctrl+F, types a text and presses Enter again and again, and measures from outside
how long the window keeps a user waiting meanwhile.

    apps/VeskTerm/bench/find_ui.py --bin build/release/apps/VeskTerm/VeskTerm --payload-mib 35

Needs Debian's python3 with python3-xlib (with the XTEST extension, as Xvfb has it) and Xvfb. The
X helpers come from serial_ingest.py beside this file. Nothing but the pty it creates is opened.

Fields of a run (per needle):
  log_mib      growth of the program's resident size while the log filled: about the bytes the log
               keeps (the text it shows is about three times that in Mixed mode)
  key_ms       from a key press (Enter = find next) until the window answered two _NET_WM_PINGs
               sent one after the other after it. Meant as the time until the match is selected,
               but the toolkit may still answer both before it handles the key (an old build that
               stalled on every press showed the stall here only for the first): read it as a
               lower bound, and the pings below as the measure
  ping_p95_ms, ping_max_ms, pings_over_50ms
               round trips of _NET_WM_PING every 10 ms from a second connection during all the
               presses and the counting after them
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
import serial_ingest as si  # noqa: E402

from Xlib import X, XK, display as xdisplay  # noqa: E402
from Xlib.ext import xtest  # noqa: E402


def keycode(disp, name):
    return disp.keysym_to_keycode(XK.string_to_keysym(name))


def press(disp, names):
    """Presses the keys in order and releases them in reverse (a chord such as Control_L f)."""
    codes = [keycode(disp, n) for n in names]
    for c in codes:
        xtest.fake_input(disp, X.KeyPress, c)
    for c in reversed(codes):
        xtest.fake_input(disp, X.KeyRelease, c)
    disp.flush()


def save_screenshot(disp, window, path):
    """The window as a PPM image, to check by eye that the find bar did what was measured."""
    geometry = window.get_geometry()
    image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
    pixels = image.data
    rgb = bytearray()
    for i in range(0, geometry.width * geometry.height * 4, 4):
        rgb += bytes((pixels[i + 2], pixels[i + 1], pixels[i]))
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (geometry.width, geometry.height) + bytes(rgb))


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def one_run(args, needles):
    work = tempfile.mkdtemp(prefix="veskterm-find-")
    with open(os.path.join(work, "VeskTerm.conf"), "w") as f:
        f.write(f"[VeskTerm]\nLogLimitMiB={args.log_limit_mib}\n")
    master, slave = os.openpty()
    tty.setraw(slave)
    slave_path = os.ttyname(slave)
    server, display_name = si.start_x_server()
    env = dict(os.environ, DISPLAY=display_name, HOME=work, XDG_RUNTIME_DIR=work,
               VESKTERM_SETTINGS=os.path.join(work, "VeskTerm.conf"), VESKTERM_SERIAL_PORTS="",
               DBUS_SESSION_BUS_ADDRESS="disabled:")
    env.pop("QT_QPA_PLATFORM", None)
    program = subprocess.Popen([args.bin, "-Serial", slave_path, "-Product", args.product], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stop_drain = threading.Event()

    def drain():  # whatever the program sends back is discarded
        while not stop_drain.is_set():
            ready, _, _ = si.select.select([master], [], [], 0.1)
            if ready:
                try:
                    os.read(master, 65536)
                except OSError:
                    return

    results = []
    try:
        deadline = time.monotonic() + 30
        while not si.holds_path(program.pid, slave_path):
            if time.monotonic() > deadline or program.poll() is not None:
                raise RuntimeError("VeskTerm did not open the pty")
            time.sleep(0.05)
        disp = xdisplay.Display(display_name)
        window = si.find_window(disp, program.pid, 30)
        if window is None:
            raise RuntimeError("no VeskTerm window")
        si.wait_idle(program.pid, 0.5, 60)
        threading.Thread(target=drain, daemon=True).start()

        rss0 = si.status_kib(program.pid, "VmRSS")
        payload = os.urandom(args.payload_mib << 20)
        os.set_blocking(master, True)
        for offset in range(0, len(payload), 4096):
            view = memoryview(payload)[offset:offset + 4096]
            while view:
                view = view[os.write(master, view):]
        si.wait_idle(program.pid, 1.0, 300)
        log_mib = (si.status_kib(program.pid, "VmRSS") - rss0) / 1024

        probe = si.Pinger(display_name, window.id, 0)
        if not probe.disp.has_extension("XTEST"):
            raise RuntimeError("the X server has no XTEST extension")
        probe.window.set_input_focus(X.RevertToParent, X.CurrentTime)
        probe.disp.sync()
        stamp = 1
        press(probe.disp, ["Control_L", "f"])
        time.sleep(0.3)
        for needle in needles:
            press(probe.disp, ["Control_L", "a"])  # replaces the text in the find box
            for ch in needle:
                press(probe.disp, [ch if ch.isalnum() else {" ": "space"}.get(ch, ch)])
            time.sleep(0.5)  # the search made when typing pauses
            si.wait_idle(program.pid, 0.3, 60)
            pinger = si.Pinger(display_name, window.id, 0.01)
            pinger.start()
            key_ms = []
            for _ in range(args.presses):
                began = time.monotonic()
                press(probe.disp, ["Return"])
                # The toolkit may answer a ping that came with the key before it handles the key;
                # a second ping, sent after that answer, is answered only once the key was handled.
                answered = probe.one(stamp) is not None and probe.one(stamp + 1) is not None
                stamp += 2
                if answered:
                    key_ms.append((time.monotonic() - began) * 1000)
                time.sleep(args.pause_ms / 1000)
            si.wait_idle(program.pid, 0.3, 60)
            if args.screenshot:
                save_screenshot(probe.disp, window, f"{args.screenshot}-{len(results)}.ppm")
            pinger.stop.set()
            pinger.join()
            trips = pinger.round_trips_ms
            results.append(dict(needle=needle, log_mib=log_mib, presses=args.presses,
                                key_p50_ms=statistics.median(key_ms) if key_ms else None,
                                key_max_ms=max(key_ms) if key_ms else None,
                                ping_n=len(trips), ping_unanswered=pinger.unanswered,
                                ping_p95_ms=percentile(trips, 0.95) if trips else None,
                                ping_max_ms=max(trips) if trips else None,
                                pings_over_50ms=sum(1 for t in trips if t > 50)))
            if args.verbose:
                print(f"{needle}: key_ms " + " ".join(f"{k:.1f}" for k in key_ms), file=sys.stderr)
    finally:
        stop_drain.set()
        si.end_run(program, server, master, slave, work, 5)
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.environ.get("VESKTERM_BIN", "build/release/apps/VeskTerm/VeskTerm"))
    parser.add_argument("--payload-mib", type=int, default=35, help="random bytes written to the pty")
    parser.add_argument("--log-limit-mib", type=int, default=512)
    parser.add_argument("--needle", action="append", help="text to find (repeatable); default: a, Received")
    parser.add_argument("--presses", type=int, default=10)
    parser.add_argument("--pause-ms", type=int, default=300, help="between two presses of Enter")
    parser.add_argument("--product", default="Gigue")
    parser.add_argument("--verbose", action="store_true", help="every key time on stderr")
    parser.add_argument("--screenshot", help="path stem: saves the window after each needle's presses")
    args = parser.parse_args()
    for result in one_run(args, args.needle or ["a", "Received"]):
        print(" ".join(f"{k}={v:.4g}" if isinstance(v, float) else f"{k}={v}" for k, v in result.items()))


if __name__ == "__main__":
    main()
