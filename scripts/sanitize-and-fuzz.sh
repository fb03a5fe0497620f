#!/usr/bin/env bash
# CI's second pass: builds everything with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (plus the fuzzers' coverage instrumentation), runs every test again, then runs each libFuzzer
# target for a bounded time from its committed seed corpus. Any sanitizer report or fuzzer finding
# fails the run. Called by scripts/test.sh; VESKTERM_FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${VESKTERM_SANITIZE_BUILD_DIR:-build/sanitize}

cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DVESKTERM_SANITIZE=ON -DVESKTERM_BUILD_FUZZERS=ON -DVESKTERM_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" -j "$(nproc)"

# Every finding stops the program with a failing exit code; child processes (the terminal and
# DriverLaunch started by the tests) inherit the same options.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:print_summary=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# Time figures are recorded here, not judged (the sanitizers slow everything several times): each
# test's output, with its "[ FIGURE   ]" lines, is kept in sanitize-tests.xml in the build folder.
(cd "$build_dir" && ctest --output-on-failure -j "$(nproc)" --output-junit sanitize-tests.xml)
grep -ho '\[ FIGURE   \][^&<]*' "$build_dir/sanitize-tests.xml" || true

echo "== Fuzzers"
bash scripts/fuzz.sh "$build_dir"
