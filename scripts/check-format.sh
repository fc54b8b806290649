#!/usr/bin/env bash
# Checks, without rewriting, that our C++ sources follow .clang-format.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
  echo "clang-format not found: format check skipped"
  exit 0
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || exit 0
"$formatter" --dry-run --Werror "${files[@]}"
echo "Format check: ${#files[@]} files ok"
