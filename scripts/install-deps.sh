#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, only when missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-serialport-dev qt6-qpa-plugins qt6-svg-dev qt6-image-formats-plugins libqt6svg6 libgl-dev
  libusb-1.0-0-dev libudev-dev umockdev libumockdev-dev
  libgtest-dev libgmock-dev libbenchmark-dev tzdata
  xvfb xauth dbus-x11 at-spi2-core libxtst-dev python3-xlib
  # the window under Wayland, and a headless compositor for its test
  qt6-wayland weston
  # a real window manager for the window-fit test, so the frame and the screen's limits are real
  openbox
  # the log pane's font tests: a proportional font and its monospace sibling
  fonts-dejavu-core
  dpkg-dev file fakeroot desktop-file-utils shared-mime-info appstream man-db python3
  # a real network serial server (raw TCP and RFC 2217) for the socket:// and rfc2217:// port tests;
  # the tests start it themselves with their own configuration, never its system service
  ser2net
  # the format check of scripts/test.sh (scripts/format.sh --check)
  clang-format
  # the sanitizer and fuzzer pass of scripts/test.sh: clang, its sanitizer and libFuzzer runtimes,
  # llvm-symbolizer for readable reports
  clang libclang-rt-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
