#!/usr/bin/env bash
# Checks the built LV2 bundle as a host sees it: listed under its URI, described without errors, and
# instantiated and run by a lilv host (the benchmark host shipped beside the project, when present).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

uri="https://quvexsynth.org/plugins/quvexsynth"
export LV2_PATH="$QUVEX_BUILD_DIR/QuvexSynth_artefacts/Release/LV2"
lv2ls | grep -qx "$uri" || { echo "LV2 plug-in $uri is not listed by lv2ls"; exit 1; }
info=$(lv2info "$uri" 2>&1)
if echo "$info" | grep -qi "error"; then echo "$info" | grep -i error; exit 1; fi
echo "$info" | grep -q "Name:.*QuvexSynthV-3-1" || { echo "lv2info does not report the plug-in's name"; exit 1; }
echo "lv2ls and lv2info: ok"

bench_src="$QUVEX_ROOT/../shared/tools/lv2synthbench"
if [ -d "$bench_src" ]; then
  bench="$QUVEX_BUILD_DIR/lv2synthbench"
  rm -rf "$bench" && cp -r "$bench_src" "$bench" && chmod -R u+w "$bench"
  make -s -C "$bench" >/dev/null
  out=$(cd "$bench" && ./lv2synthbench -n 1 -t 2 "$uri")
  echo "$out" | grep '^RESULT' || { echo "$out"; echo "lv2synthbench could not run the plug-in"; exit 1; }
  echo "$out" | grep -q 'nonfinite=0' || { echo "lv2synthbench saw non-finite samples"; exit 1; }
  echo "lv2synthbench: ok"
fi
