#!/usr/bin/env bash
# Builds the terminal and starts it. Arguments are passed to the program (e.g. -Product Cinder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=build/release
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESKTERM_BUILD_TESTS=OFF
cmake --build "$build_dir" -j "$(nproc)" --target VeskTerm DriverLaunch
exec "$build_dir/apps/VeskTerm/VeskTerm" "$@"
