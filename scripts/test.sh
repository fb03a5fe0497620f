#!/usr/bin/env bash
# Builds everything (warnings as errors) and runs every test. Used by the README and by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
# First the cheap checks, before the slow build: lower layers never include higher ones, and no
# GoogleTest source uses a Qt test macro (whose failure would pass the test); the macro check first
# shows on a file of its own that it finds one.
bash scripts/check-layers.sh
bash scripts/check-test-macros.sh --self-test
bash scripts/check-test-macros.sh
bash scripts/install-deps.sh
# The sources are as clang-format writes them (.clang-format; scripts/format.sh formats them).
bash scripts/format.sh --check
build_dir=${VESKTERM_TEST_BUILD_DIR:-build/test}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESKTERM_WARNINGS_AS_ERRORS=ON
cmake --build "$build_dir" -j "$(nproc)"
(cd "$build_dir" && ctest --output-on-failure -j "$(nproc)")

# --- Second pass: the tests again under AddressSanitizer + UndefinedBehaviorSanitizer, then the
# fuzzers (clang). VESKTERM_SKIP_SANITIZERS=1 leaves it out of a quick local run; CI always runs it.
if [ "${VESKTERM_SKIP_SANITIZERS:-0}" != 1 ]; then
  bash scripts/sanitize-and-fuzz.sh
fi

# --- Last: install the Debian package and run the installed program (scripts/package-test.sh says how).
bash scripts/package-test.sh "$build_dir"
