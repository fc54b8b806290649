#!/usr/bin/env bash
# The test suite under AddressSanitizer + UndefinedBehaviorSanitizer, the concurrency test under
# ThreadSanitizer, and a short bounded run of each libFuzzer target. Any report fails the run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

FUZZ_SECONDS="${QUVEX_FUZZ_SECONDS:-60}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
export QUVEX_BANK_DIR="${QUVEX_BANK_DIR:-$QUVEX_BUILD_DIR/test-banks}"

sanitizer_build() { # dir, sanitizer, extra cmake args...
  local dir="$1" sanitize="$2"
  shift 2
  say "Building with -fsanitize=$sanitize ($dir)"
  cmake -S "$QUVEX_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUVEX_SANITIZE="$sanitize" \
    -DQUVEX_BUILD_PLUGIN=OFF -DQUVEX_BUILD_BENCH=OFF "$@" >/dev/null
}

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$QUVEX_ROOT")}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

sanitizer_build "$QUVEX_BUILD_DIR-asan" "address,undefined" -DQUVEX_BUILD_TESTS=ON
cmake --build "$QUVEX_BUILD_DIR-asan" -j "$QUVEX_JOBS" --target quvex_tests
say "Test suite under ASan + UBSan"
xvfb-run -a --server-args="-screen 0 1600x1000x24" "$QUVEX_BUILD_DIR-asan/tests/quvex_tests" --gtest_brief=1

sanitizer_build "$QUVEX_BUILD_DIR-tsan" "thread" -DQUVEX_BUILD_TESTS=ON
cmake --build "$QUVEX_BUILD_DIR-tsan" -j "$QUVEX_JOBS" --target quvex_tests
say "Concurrency test under TSan"
"$QUVEX_BUILD_DIR-tsan/tests/quvex_tests" --gtest_filter='Concurrency*'

say "Fuzz targets (clang, libFuzzer, ASan + UBSan), $FUZZ_SECONDS s each"
CC=clang CXX=clang++ sanitizer_build "$QUVEX_BUILD_DIR-fuzz" "address,undefined" -DQUVEX_FUZZ=ON \
  -DQUVEX_BUILD_TESTS=OFF -DQUVEX_WERROR=OFF
fuzz_targets=()
for source in "$QUVEX_ROOT"/fuzz/*Fuzzer.cpp; do fuzz_targets+=("$(basename "$source" .cpp)"); done
cmake --build "$QUVEX_BUILD_DIR-fuzz" -j "$QUVEX_JOBS" --target "${fuzz_targets[@]}"
for fuzzer in "$QUVEX_BUILD_DIR-fuzz"/fuzz/*Fuzzer; do
  name=$(basename "$fuzzer" Fuzzer | tr '[:upper:]' '[:lower:]')
  seeds="$QUVEX_ROOT/fuzz/corpus/$name"
  work="$QUVEX_BUILD_DIR-fuzz/corpus-$name"
  mkdir -p "$work" "$seeds"
  say "Fuzzing $name (seeds and kept crash inputs: fuzz/corpus/$name)"
  # The kept inputs run first as regression cases; new crash inputs land in the build folder.
  # -timeout: one input running for longer is a hang, reported as such (libFuzzer's default is 20 min).
  (cd "$QUVEX_BUILD_DIR-fuzz" && "$fuzzer" -max_total_time="$FUZZ_SECONDS" -timeout=25 -rss_limit_mb=4096 \
    -artifact_prefix="$QUVEX_BUILD_DIR-fuzz/crash-$name-" "$work" "$seeds") 2>&1 | tail -n 5
done
say "Sanitizers and fuzzing: no reports"
