#!/usr/bin/env bash
# The install check, run by scripts/test.sh after the tests, on a build folder that has been built:
#  1. `cmake --install` into a staging folder puts every file in its standard place; the desktop
#     entry, the site file's type, the AppStream metainfo and the man page pass their validators.
#  2. `cpack -G DEB` builds the Debian package; `apt-get install ./veskterm_*.deb` installs it (as a
#     user would, so apt resolves its dependencies) and every library the installed programs load
#     comes from a package that it depends on, so a fresh Debian 12 gets them all.
#  3. The installed program answers --help and --version, runs unattended with -Exit against a
#     pseudo-terminal with its own settings file, and the installed DriverLaunch finds its rule
#     (with pkexec and sudo hidden from it in a private mount namespace, so nothing is installed).
# The package is removed again unless it was installed before. Installing needs root (or sudo
# without a password); VESKTERM_SKIP_PACKAGE_INSTALL=1 stops after step 1 and the package build.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(realpath "${1:-build/test}")
app_id=com.tivaneosterby.VeskTerm
work=$(mktemp -d)
installed_here=0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo -n"

cleanup() {
    if [ "$installed_here" = 1 ]; then
        $SUDO dpkg --purge veskterm >/dev/null || echo "package check: could not remove veskterm again" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "package check FAILED: $*" >&2
    exit 1
}
step() { echo "package check: $*"; }

# 1. cmake --install
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >/dev/null
expected=(
    usr/bin/VeskTerm
    usr/bin/DriverLaunch
    usr/libexec/veskterm/DriverLaunch
    usr/libexec/veskterm/Drivers/70-vesk-usb.rules
    "usr/share/applications/$app_id.desktop"
    "usr/share/mime/packages/$app_id.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    "usr/share/metainfo/$app_id.metainfo.xml"
    usr/share/man/man1/VeskTerm.1.gz
    usr/share/doc/veskterm/user-guide.md
)
for f in "${expected[@]}"; do
    [ -e "$stage/$f" ] || fail "cmake --install did not put $f"
done
[ "$(readlink "$stage/usr/bin/DriverLaunch")" = ../libexec/veskterm/DriverLaunch ] ||
    fail "usr/bin/DriverLaunch is not a link to the installed DriverLaunch"
desktop-file-validate "$stage/usr/share/applications/$app_id.desktop" || fail "desktop entry"
# The site file's type: the database tool accepts it, a *.vesksite is of that type, and the desktop
# entry opens that type with the file as the program's argument.
mkdir -p "$work/mime/packages"
cp "$stage/usr/share/mime/packages/$app_id.xml" "$work/mime/packages/"
update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log" >&2; fail "site file type"; }
grep -qx 'application/x-vesksite:\*\.vesksite' <(grep -v '^#' "$work/mime/globs2" | cut -d: -f2-) ||
    fail "the site file type does not claim *.vesksite"
grep -qx 'MimeType=application/x-vesksite;' "$stage/usr/share/applications/$app_id.desktop" &&
    grep -qx 'Exec=VeskTerm %f' "$stage/usr/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not open site files"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" ||
    { cat "$work/appstream.log" >&2; fail "metainfo"; }
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$stage/usr/share/man/man1/VeskTerm.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man page: $man_warnings"
step "cmake --install puts ${#expected[@]} files in their places; desktop entry, site file type, metainfo and man page valid"

# 2. The Debian package
(cd "$build_dir" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/package/veskterm_*.deb)
step "built $(basename "$deb")"

if [ "${VESKTERM_SKIP_PACKAGE_INSTALL:-0}" = 1 ]; then
    step "installing skipped (VESKTERM_SKIP_PACKAGE_INSTALL=1)"
    exit 0
fi
if [ -n "$SUDO" ] && ! sudo -n true 2>/dev/null; then
    fail "installing the package needs root or sudo without a password (or VESKTERM_SKIP_PACKAGE_INSTALL=1)"
fi

if ! dpkg-query -W -f='${Status}' veskterm 2>/dev/null | grep -q "install ok installed"; then
    installed_here=1
fi
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install"; }
dpkg-query -W -f='${Status} ${Version}\n' veskterm | grep -q "install ok installed 3.21" || fail "not installed"

# Every library the programs load must come with a package in the dependency closure.
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances veskterm | grep -v '^ ' | sed 's/:.*//' | sort -u)
for lib in $(ldd /usr/bin/VeskTerm /usr/libexec/veskterm/DriverLaunch | awk '/not found/ { print "MISSING:" $1 } /=> \// { print $3 }' | sort -u); do
    case "$lib" in MISSING:*) fail "the installed program cannot load ${lib#MISSING:}" ;; esac
    owner=$(dpkg -S "$lib" 2>/dev/null || dpkg -S "$(realpath "$lib")" 2>/dev/null || true)
    owner=${owner%%:*}
    [ -n "$owner" ] || fail "$lib belongs to no package"
    grep -qx "$owner" <<<"$closure" || fail "$lib comes from $owner, which veskterm does not depend on"
done
step "installed with apt-get; every library it loads comes with its dependencies"

# 3. The installed programs
[ "$(/usr/bin/VeskTerm --version)" = "Vesk Terminal Version 3.21" ] || fail "VeskTerm --version"
/usr/bin/VeskTerm --help | grep -q '^Usage: VeskTerm ' || fail "VeskTerm --help"

# Unattended, as a scheduled job runs it: no display, its own settings, a pty as the serial port.
mkdir -m 0700 "$work/home" "$work/runtime"
/usr/bin/python3 - "$work" <<'EOF' || fail "the installed VeskTerm did not run unattended"
import os, pty, re, select, subprocess, sys, time

work = sys.argv[1]
master, slave = pty.openpty()
port = os.ttyname(slave)  # kept open here too: a pty without its slave open reads as hung up
settings = os.path.join(work, "VeskTerm.conf")
# A local UDP port of the system's choosing: without a file the program binds the usual 2639.
with open(settings, "w") as f:
    f.write("[VeskTerm]\nLocalUDPPort=0\n")
env = {"PATH": os.environ["PATH"], "HOME": os.path.join(work, "home"),
       "XDG_RUNTIME_DIR": os.path.join(work, "runtime"), "VESKTERM_SETTINGS": settings,
       "VESKTERM_SERIAL_PORTS": ""}
program = subprocess.Popen(["/usr/bin/VeskTerm", "-Product", "Cinder", "-Serial", port,
                            "-SendPCTime", "-Exit"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
wire, deadline = b"", time.monotonic() + 30
while not wire.endswith(b"\r") and time.monotonic() < deadline:
    if select.select([master], [], [], 0.2)[0]:
        wire += os.read(master, 64)
try:
    code = program.wait(timeout=30)
except subprocess.TimeoutExpired:
    program.kill()
    sys.exit("still running 30 s after -Exit")
output = program.stdout.read().decode(errors="replace")
if code != 0 or not re.fullmatch(rb"[0-2]\d:[0-5]\d:[0-5]\dTI\r", wire):
    sys.exit(f"exit code {code}, sent {wire!r}, output:\n{output}")
saved = open(settings).read()
if f"ComPort={port}" not in saved:
    sys.exit(f"settings not saved:\n{saved}")
print(f"package check: the installed VeskTerm sent {wire!r} to {port} and exited 0")
EOF

# DriverLaunch, started through its link, finds the rule in its Drivers folder and accepts it. It
# elevates only with the system's own pkexec or sudo, which would really install the rule, so it runs
# in a private mount namespace where an unreadable, unexecutable file is bound over each of them: it
# then says which tool it lacks and names its rule for the manual steps. The system is not changed.
hidden="$work/hidden-tool"
: >"$hidden"
chmod 000 "$hidden"
hide=""
for folder in /usr/bin /bin /usr/sbin /sbin /usr/local/bin /usr/local/sbin; do
    for tool in pkexec sudo; do
        # A folder that is a link to another (/bin -> usr/bin) names the same file twice; bind it once.
        [ -x "$folder/$tool" ] && [ ! -L "$folder" ] && hide="$hide $folder/$tool"
    done
done
skipped=""
if ! unshare -m true 2>/dev/null; then
    skipped="the installed DriverLaunch (no private mount namespace here: unshare -m needs root)"
else
    HIDE="$hide" unshare -m sh -c '
        hidden=$1; shift
        for tool in $HIDE; do mount --bind "$hidden" "$tool" || exit 90; done
        for tool in $HIDE; do [ ! -x "$tool" ] || exit 91; done
        exec /usr/bin/DriverLaunch' sh "$hidden" </dev/null >"$work/driverlaunch.log" 2>&1 &&
        code=0 || code=$?
    [ "$code" -ne 90 ] && [ "$code" -ne 91 ] ||
        fail "pkexec or sudo could not be hidden from the installed DriverLaunch"
    [ "$code" -eq 0 ] || { cat "$work/driverlaunch.log" >&2; fail "DriverLaunch (exit code $code)"; }
    # It stops at a missing tool (udevadm, pkexec/sudo), after the rule was found and checked.
    ! grep -q -e "is missing" -e "is not the one this program was built with" "$work/driverlaunch.log" &&
        grep -q "/usr/libexec/veskterm/Drivers/70-vesk-usb.rules" "$work/driverlaunch.log" ||
        { cat "$work/driverlaunch.log" >&2; fail "the installed DriverLaunch did not find and accept its rule"; }
    step "the installed DriverLaunch finds and accepts the rule in its Drivers folder"
fi
if [ -n "$skipped" ]; then
    # A step that did not run is never reported as passed; on CI it fails the check.
    [ "${CI:-}" != true ] || fail "not run: $skipped"
    step "NOT fully checked; not run: $skipped"
    exit 0
fi
step "passed"
