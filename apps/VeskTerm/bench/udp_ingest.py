#!/usr/bin/python3
"""Black-box UDP flood benchmark of VeskTerm.

Starts the real program on a private X server with its Ethernet channel on a free loopback port,
floods that port with numbered datagrams from one socket as fast as it goes, and measures from
outside the process whether the system dropped any, whether every datagram reached the log, and how
long the window kept a user waiting meanwhile.

    apps/VeskTerm/bench/udp_ingest.py --bin build/release/apps/VeskTerm/VeskTerm --count 100000 --repeat 3

As root the script runs itself again in a private network and mount namespace whose only interface
is the loopback (brought up), with the real serial devices covered by /dev/null: the flood, the
program and its X server see nothing else, and the kernel's UDP counters count only this run.
Datagrams go only to 127.0.0.1.

Fields of a run:
  send_s        first to last sendto
  done_s        first sendto until the last 50 ms poll in which the program's CPU time still grew,
                followed by --idle-ms without growth
  cpu_s         the program's CPU time (all threads) over the same span
  read          datagrams the program read (the namespace's UDP InDatagrams)
  drops         datagrams the kernel dropped for a full receive buffer (RcvbufErrors)
  logged        distinct sequence numbers found in the log file the program wrote (auto-log)
  rss0_mib, hwm_mib  resident size before the flood, peak at the end
  ping_*        round trips of _NET_WM_PING to the main window every 50 ms from the first send until
                done: how long a click waits during the flood

With --flood-seconds S the run is a flood instead: --senders processes send the same datagram to the
port as fast as they can for S seconds, and the program's memory is sampled meanwhile:

    apps/VeskTerm/bench/udp_ingest.py --bin build/release/apps/VeskTerm/VeskTerm --flood-seconds 15

Fields of a flood run:
  sent          datagrams the senders sent
  read          datagrams the program read (InDatagrams)
  drops         datagrams the kernel dropped for a full receive buffer (RcvbufErrors)
  dropped       datagrams the program says it dropped ("N datagrams dropped: ..." lines in its log file)
  report_lines  how many such lines it wrote
  rss0_mib      resident size before the flood; rss_max_mib the largest sample (every 100 ms) during
                the flood and the 3 s after it; hwm_mib the peak (VmHWM) at the end; rss_end_mib the last

Needs Debian's python3 with python3-xlib, Xvfb, iproute2 and util-linux.
"""

import argparse
import os
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serial_ingest import CLOCK_TICK, Pinger, cpu_ticks, find_window, start_x_server, status_kib  # noqa: E402
from Xlib import display as xdisplay  # noqa: E402

NETNS_MARK = "VESKTERM_BENCH_NETNS"
NETNS_SH = ('ip link set lo up || exit 97; '
            'for d in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/ttyAMA*; do '
            '[ -e "$d" ] && mount --bind /dev/null "$d"; done; exec "$@"')


def udp_counters():
    with open("/proc/net/snmp") as f:
        rows = [line.split() for line in f if line.startswith("Udp:")]
    return {k: int(v) for k, v in zip(rows[0][1:], rows[1][1:])}


def bound_socket_inode(port):
    for path in ("/proc/net/udp", "/proc/net/udp6"):
        try:
            with open(path) as f:
                next(f)
                for line in f:
                    cells = line.split()
                    if int(cells[1].rsplit(":", 1)[1], 16) == port:
                        return int(cells[9])
        except FileNotFoundError:
            pass
    return None


def holds_socket(pid, inode):
    want = f"socket:[{inode}]"
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                if os.readlink(f"/proc/{pid}/fd/{fd}") == want:
                    return True
            except OSError:
                pass
    except OSError:
        pass
    return False


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_datagrams(count, size):
    filler = bytes(0x21 + i % 94 for i in range(size))
    return [(b"%08d " % i + filler)[:size] for i in range(count)]


def wait_quiet(pid, idle_s, start):
    """Polls the program's CPU time until it has not grown for idle_s; returns the last growth."""
    last, last_growth = cpu_ticks(pid), time.monotonic()
    while time.monotonic() - last_growth < idle_s:
        time.sleep(0.05)
        now = cpu_ticks(pid)
        if now != last:
            last, last_growth = now, time.monotonic()
    return last, max(last_growth, start)


class Run:
    """One program on its own X server, its own folder and local port, logging to flood.log, with its
    window up and its UDP port bound; ends all of it on leaving."""

    def __init__(self, args, prefix):
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.port = free_udp_port()
        self.log_path = os.path.join(self.work, "flood.log")
        settings = os.path.join(self.work, "VeskTerm.conf")
        with open(settings, "w") as f:
            f.write(f"[VeskTerm]\nLocalUDPPort={self.port}\nAutoLog=1\nAutoLogFile={self.log_path}\n"
                    f"LogLimitMiB={args.log_limit_mib}\n")
        self.server, self.display_name = start_x_server()
        env = dict(os.environ, DISPLAY=self.display_name, HOME=self.work, XDG_RUNTIME_DIR=self.work,
                   VESKTERM_SETTINGS=settings, VESKTERM_SERIAL_PORTS="", DBUS_SESSION_BUS_ADDRESS="disabled:")
        env.pop("QT_QPA_PLATFORM", None)
        self.program = subprocess.Popen([args.bin, "-Ethernet", "127.0.0.1", "-Product", args.product],
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def __enter__(self):
        try:
            deadline = time.monotonic() + 30
            while True:
                inode = bound_socket_inode(self.port)
                if inode is not None and holds_socket(self.program.pid, inode):
                    break
                if time.monotonic() > deadline or self.program.poll() is not None:
                    raise RuntimeError("VeskTerm did not bind its UDP port")
                time.sleep(0.05)
            self.window = find_window(xdisplay.Display(self.display_name), self.program.pid, 30)
            if self.window is None:
                raise RuntimeError("no VeskTerm window")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        self.server.terminate()
        self.server.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def one_run(args, datagrams):
    result = {"ok": 0}
    with Run(args, "veskterm-udp-bench-") as run:
        port, log_path, program = run.port, run.log_path, run.program
        wait_quiet(program.pid, args.idle_ms / 1000, time.monotonic())

        pinger = Pinger(run.display_name, run.window.id, 0.05)
        rss0 = status_kib(program.pid, "VmRSS")
        before = udp_counters()
        ticks0 = cpu_ticks(program.pid)
        sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        target = ("127.0.0.1", port)  # loopback only
        start = time.monotonic()
        pinger.start()
        for datagram in datagrams:
            sender.sendto(datagram, target)
        send_s = time.monotonic() - start
        sender.close()
        ticks, last_growth = wait_quiet(program.pid, args.idle_ms / 1000, start)
        pinger.stop.set()
        pinger.join()
        after = udp_counters()
        hwm = status_kib(program.pid, "VmHWM")

        # A graceful end writes what the log file still holds.
        program.send_signal(signal.SIGTERM)
        program.wait(30)
        with open(log_path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
        logged = {int(m.group(1)) for m in re.finditer(r"(?<![0-9])([0-9]{8}) ", text)
                  if int(m.group(1)) < len(datagrams)}
        trips = sorted(pinger.round_trips_ms)
        result.update(send_s=send_s, done_s=max(send_s, last_growth - start),
                      cpu_s=(ticks - ticks0) / CLOCK_TICK, read=after["InDatagrams"] - before["InDatagrams"],
                      drops=after["RcvbufErrors"] - before["RcvbufErrors"], logged=len(logged),
                      rss0_mib=rss0 / 1024, hwm_mib=hwm / 1024, ping_n=len(trips),
                      ping_unanswered=pinger.unanswered,
                      ping_p50_ms=statistics.median(trips) if trips else None,
                      ping_p95_ms=trips[int(0.95 * (len(trips) - 1))] if trips else None,
                      ping_max_ms=trips[-1] if trips else None, ok=1)
    return result


def flood_sender(port, size, seconds, counter):
    """One sender process: the same datagram, as fast as the socket takes it, for seconds."""
    datagram = (b"flood " + bytes(0x21 + i % 94 for i in range(size)))[:size]
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    target = ("127.0.0.1", port)  # loopback only
    sent = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for _ in range(1000):
            try:
                sender.sendto(datagram, target)
                sent += 1
            except OSError:
                pass
    sender.close()
    with counter.get_lock():
        counter.value += sent


def flood_run(args):
    import multiprocessing
    result = {"ok": 0}
    with Run(args, "veskterm-udp-flood-") as run:
        port, log_path, program = run.port, run.log_path, run.program
        wait_quiet(program.pid, args.idle_ms / 1000, time.monotonic())
        rss0 = status_kib(program.pid, "VmRSS")
        before = udp_counters()
        counter = multiprocessing.Value("q", 0)
        senders = [multiprocessing.Process(target=flood_sender,
                                           args=(port, max(args.size, 9), args.flood_seconds, counter))
                   for _ in range(args.senders)]
        for sender in senders:
            sender.start()
        rss_max = rss0
        end = time.monotonic() + args.flood_seconds + 3
        while time.monotonic() < end and program.poll() is None:
            rss_max = max(rss_max, status_kib(program.pid, "VmRSS"))
            time.sleep(0.1)
        for sender in senders:
            sender.join()
        if program.poll() is not None:
            raise RuntimeError(f"VeskTerm ended during the flood (status {program.returncode})")
        rss_end = status_kib(program.pid, "VmRSS")
        hwm = status_kib(program.pid, "VmHWM")
        after = udp_counters()
        program.send_signal(signal.SIGTERM)
        program.wait(60)
        with open(log_path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
        reports = [int(m.group(1)) for m in re.finditer(r"([0-9]+) datagrams dropped: ", text)]
        result.update(sent=counter.value, read=after["InDatagrams"] - before["InDatagrams"],
                      drops=after["RcvbufErrors"] - before["RcvbufErrors"], dropped=sum(reports),
                      report_lines=len(reports), rss0_mib=rss0 / 1024, rss_max_mib=rss_max / 1024,
                      hwm_mib=hwm / 1024, rss_end_mib=rss_end / 1024, ok=1)
    return result


def rerun_in_private_namespace(mark=NETNS_MARK, script=__file__):
    """As root, runs script again (with this command line) in a private network and mount namespace
    whose only interface is the loopback, the real serial devices covered; mark says it is there."""
    if os.environ.get(mark) or os.geteuid() != 0 or not shutil.which("unshare"):
        return
    env = dict(os.environ, **{mark: "1"})
    command = ["unshare", "--net", "--mount", "--propagation", "private", "sh", "-c", NETNS_SH, "sh",
               sys.executable, os.path.abspath(script)] + sys.argv[1:]
    code = subprocess.call(command, env=env)
    if code == 97:
        name = os.path.splitext(os.path.basename(script))[0]
        print(f"{name}: the private network namespace could not be set up", file=sys.stderr)
    sys.exit(code)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.environ.get("VESKTERM_BIN", "build/release/apps/VeskTerm/VeskTerm"))
    parser.add_argument("--count", type=int, default=100000)
    parser.add_argument("--size", type=int, default=64)
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--idle-ms", type=int, default=500)
    parser.add_argument("--log-limit-mib", type=int, default=64)
    parser.add_argument("--product", default="Gigue")
    parser.add_argument("--flood-seconds", type=float, default=0,
                        help="flood for this long from --senders processes instead of counting datagrams")
    parser.add_argument("--senders", type=int, default=3)
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    rerun_in_private_namespace()
    datagrams = [] if args.flood_seconds > 0 else make_datagrams(args.count, max(args.size, 9))

    runs = []
    for number in range(1, args.repeat + 1):
        run = flood_run(args) if args.flood_seconds > 0 else one_run(args, datagrams)
        runs.append(run)
        print(f"run={number} " + " ".join(f"{k}={v:.4g}" if isinstance(v, float) else f"{k}={v}"
                                          for k, v in run.items()), file=sys.stderr)
    keys = [k for k in runs[0] if all(isinstance(r.get(k), (int, float)) for r in runs)]

    def shown(value):
        return f"{value:.4g}" if isinstance(value, float) else str(value)

    what = f"flood_seconds={args.flood_seconds:g} senders={args.senders}" if args.flood_seconds > 0 \
        else f"count={args.count}"
    print(f"{what} size={args.size} runs={len(runs)} " +
          " ".join(f"{k}={shown(statistics.median(r[k] for r in runs))}"
                   f"[{shown(min(r[k] for r in runs))}-{shown(max(r[k] for r in runs))}]" for k in keys))


if __name__ == "__main__":
    main()
