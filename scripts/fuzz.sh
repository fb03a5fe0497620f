#!/usr/bin/env bash
# Runs each libFuzzer target of a sanitizer build (scripts/sanitize-and-fuzz.sh) for a bounded time,
# starting from its committed seed corpus (apps/VeskTerm/tests/fuzz/corpus/<target>/, never written
# to). A crash, a sanitizer report, a leak, a slow input or a memory blow-up fails the run; the input
# is kept in <build>/fuzz/artifacts. Prints executions and coverage per target.
# Usage: fuzz.sh BUILD_DIR   (VESKTERM_FUZZ_SECONDS: time per target, default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
seconds=${VESKTERM_FUZZ_SECONDS:-60}
corpus_root=apps/VeskTerm/tests/fuzz/corpus
work=$build_dir/fuzz
rm -rf "$work"
mkdir -p "$work/artifacts"

failed=0
summary=()
for target in fuzz_custom_string fuzz_vesknet_decode fuzz_settings fuzz_command_line fuzz_rfc2217 fuzz_site_file; do
  binary=$(find "$build_dir" -type f -name "$target" -perm -u+x | head -n 1)
  if [ -z "$binary" ]; then
    echo "fuzz: $target was not built" >&2
    exit 1
  fi
  # New inputs go to a scratch folder; the seed corpus is only read.
  mkdir -p "$work/$target"
  log=$work/$target.log
  echo "-- $target for ${seconds}s"
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/$target-" "$work/$target" "$corpus_root/${target#fuzz_}" \
      >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed=1
    tail -n 60 "$log" >&2
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$last")
  summary+=("$(printf '%-22s %-6s execs %-10s cov %-6s ft %-6s corpus %s' "$target" "$status" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}")")
done

echo "== Fuzzing summary (${seconds}s each)"
printf '%s\n' "${summary[@]}"
exit $failed
