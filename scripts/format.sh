#!/usr/bin/env bash
# Formats every C++ source with the project's .clang-format. With --check it changes nothing and
# fails, naming each place, when a file differs from its formatted form (the test command runs this).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find apps -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = --check ]; then
  if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "Not formatted: run bash scripts/format.sh" >&2
    exit 1
  fi
else
  clang-format -i "${files[@]}"
fi
