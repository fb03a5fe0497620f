#!/usr/bin/env bash
# Builds the terminal and the product simulator, starts VeskSim playing one product, and opens the
# terminal talking to it over the simulator's serial device, with a settings file of its own (the
# user's settings are never touched). Closing the terminal stops the simulator.
#
#   bash scripts/run.sh                       # the terminal and a simulated Sarabande
#   VESKSIM_PRODUCT=Sonnet bash scripts/run.sh
#   bash scripts/run.sh -Product Cinder ...   # further arguments go to the terminal
#   VESKTERM_DEMO_SITE=1 bash scripts/run.sh  # a small simulated site instead: three products on UDP
#                                             # (127.0.0.1:2640-2642) and the serial one above
#
# For real hardware, start build/release/apps/VeskTerm/VeskTerm directly (README, "Running").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=build/release
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESKTERM_BUILD_TESTS=OFF
cmake --build "$build_dir" -j "$(nproc)" --target VeskTerm DriverLaunch VeskSim

product=${VESKSIM_PRODUCT:-Sarabande}
demo_dir="$PWD/$build_dir/demo"
mkdir -p "$demo_dir"
serial_link="$demo_dir/vesksim-serial"
sim_log="$demo_dir/vesksim.log"

# The simulator also answers on 127.0.0.1:2638, plain or VeskNet as the request comes. It leaves 2639
# to the terminal, whose start-up check binds that port. If another program holds 2638, the
# simulator plays over serial only.
start_sim() {
  "$build_dir/apps/VeskSim/VeskSim" --product "$product" --link "$serial_link" --log --udp-port 2638 "$@" \
    >"$sim_log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 50); do
    grep -q '^Ready' "$sim_log" 2>/dev/null && return 0
    kill -0 "$sim_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
if ! start_sim; then
  echo "VeskSim could not listen on UDP ($(tail -n 1 "$sim_log")); playing over serial only."
  start_sim --no-udp || { cat "$sim_log" >&2; exit 1; }
fi
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT

# The demo's own settings, made once: Ethernet goes to the simulator.
settings="$demo_dir/VeskTerm.conf"
if [ ! -f "$settings" ]; then
  printf '[VeskTerm]\nLocalUDPPort=2639\nProductIPAddress=127.0.0.1\nProductUDPPort=2638\nCheckUpdateOnLaunch=0\n' \
    >"$settings"
fi

echo "VeskSim plays $product on $serial_link (its traffic: $sim_log)."
target=(-Product "$product" -Serial "$serial_link")
if [ "${VESKTERM_DEMO_SITE:-0}" = 1 ]; then
  # A second simulator plays three more products on consecutive loopback ports, never another address.
  site_sim_log="$demo_dir/vesksim-site.log"
  "$build_dir/apps/VeskSim/VeskSim" --product "$product" --devices 3 --bind 127.0.0.1 --udp-port 2640 \
    --no-serial --log >"$site_sim_log" 2>&1 &
  site_sim_pid=$!
  trap 'kill "$sim_pid" "$site_sim_pid" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    grep -q '^Ready' "$site_sim_log" 2>/dev/null && break
    kill -0 "$site_sim_pid" 2>/dev/null || { cat "$site_sim_log" >&2; exit 1; }
    sleep 0.1
  done
  site_file="$demo_dir/Demo.vesksite"
  {
    for i in 1 2 3; do
      printf '[Stage %s]\nProduct=%s\nEthernet=127.0.0.1\nUdpPort=%s\n' "$i" "$product" "$((2639 + i))"
    done
    printf '[Booth]\nProduct=%s\nSerial=%s\n' "$product" "$serial_link"
  } >"$site_file"
  echo "The demo site $site_file: Stage 1-3 on 127.0.0.1:2640-2642 (their traffic: $site_sim_log), Booth on $serial_link."
  target=(-Site "$site_file")
fi
VESKTERM_SETTINGS="$settings" \
VESKTERM_SERIAL_PORTS="" \
VESKTERM_FIRST_LOG_LINE="Talking to a SIMULATED $product (VeskSim on $serial_link; Ethernet: 127.0.0.1 port 2638). For real hardware, start $build_dir/apps/VeskTerm/VeskTerm directly and choose your port." \
  "$build_dir/apps/VeskTerm/VeskTerm" "${target[@]}" "$@"
