#!/usr/bin/env bash
# Runs every end-to-end check against the binaries of the last build, each under a time limit, and fails
# when any of them fails or runs out of time. The checks start and stop their own X display, window
# manager and JACK server; their screenshots, recordings and logs stay in build/e2e/<check>/.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# check name and its time limit in seconds (the editor scenario takes two to three minutes on a busy
# 2-core machine, the others about a minute; the limits leave room for a busier one)
checks=(lv2-turtle:60 standalone:300 editor-scenario:420 jalv:300 bank-bom:180)

failed=()
for entry in "${checks[@]}"; do
  name=${entry%%:*}
  limit=${entry#*:}
  printf '\n--- end-to-end: %s (limit %ss)\n' "$name" "$limit"
  start=$(date +%s)
  timeout --kill-after=15 "$limit" bash "$here/$name.sh"
  status=$?
  if [ "$status" -eq 0 ]; then
    echo "--- end-to-end: $name passed in $(($(date +%s) - start)) s"
  else
    [ "$status" -eq 124 ] && echo "--- end-to-end: $name ran out of time (${limit}s)"
    echo "--- end-to-end: $name FAILED (status $status)"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "End-to-end checks failed: ${failed[*]}"
  exit 1
fi
echo "End-to-end checks: all ${#checks[@]} passed"
