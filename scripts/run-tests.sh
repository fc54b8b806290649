#!/usr/bin/env bash
# Installs the build dependencies, builds everything (plug-ins, tools, tests) and runs the test suite,
# then checks the LV2 bundle from outside with lilv.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_dependencies
configure_and_build -DQUVEX_BUILD_TESTS=ON

export QUVEX_BANK_DIR="$QUVEX_BUILD_DIR/test-banks"
rm -rf "$QUVEX_BANK_DIR"
say "Checking the LV2 bundle with lilv"
bash "$QUVEX_ROOT/scripts/check-lv2.sh"

say "Running the test suite"
cd "$QUVEX_BUILD_DIR"
xvfb-run -a --server-args="-screen 0 1600x1000x24" ctest --output-on-failure -j "$QUVEX_JOBS"
