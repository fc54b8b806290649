#!/usr/bin/env bash
# Installs the build dependencies, builds everything (plug-ins, tools, tests) and runs the test suite,
# then checks the LV2 bundle from outside with lilv and runs the end-to-end checks (scripts/e2e).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_dependencies
say "Checking who includes whom (docs/ARCHITECTURE.md)"
python3 "$QUVEX_ROOT/scripts/check-layers.py"
configure_and_build -DQUVEX_BUILD_TESTS=ON

export QUVEX_BANK_DIR="$QUVEX_BUILD_DIR/test-banks"
rm -rf "$QUVEX_BANK_DIR"
say "Checking the LV2 bundle with lilv"
bash "$QUVEX_ROOT/scripts/check-lv2.sh"

say "Running the test suite"
cd "$QUVEX_BUILD_DIR"
ctest_log="$QUVEX_BUILD_DIR/ctest-last.log"
xvfb-run -a --server-args="-screen 0 1600x1000x24" ctest --output-on-failure -j "$QUVEX_JOBS" 2>&1 | tee "$ctest_log"
cd "$QUVEX_ROOT"

# The instrument as a user meets it: the Standalone on a desktop with JACK, the LV2 plug-in in jalv, the
# bundle's Turtle against the LV2 schemas, and an editor scenario driven with synthetic mouse input.
say "Running the end-to-end checks"
bash "$QUVEX_ROOT/scripts/e2e/run-all.sh"

# The suite again under AddressSanitizer + UndefinedBehaviorSanitizer, the concurrency test under
# ThreadSanitizer and a bounded run of each fuzz target (QUVEX_SKIP_SANITIZERS=1 skips them locally).
if [ "${QUVEX_SKIP_SANITIZERS:-0}" != "1" ]; then
  bash "$QUVEX_ROOT/scripts/run-sanitizers.sh"
fi

# One summary line at the very end, after the sanitizer and fuzz output.
total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$ctest_log" | tail -n 1)
failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$ctest_log" | tail -n 1)
skipped=$(grep -c '(Skipped)$' "$ctest_log" || true)
say "Summary"
echo "Tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
