#!/usr/bin/env bash
# Installs the build dependencies, builds everything in Release, installs the VST3 and LV2 plug-ins
# into the user's plug-in folders, installs the factory bank when missing and renders the demo.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_dependencies
configure_and_build -DQUVEX_BUILD_TESTS=OFF

artefacts="$QUVEX_BUILD_DIR/QuvexSynth_artefacts/Release"
say "Installing plug-ins"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/QuvexSynthV-3-1.vst3" "$HOME/.lv2/QuvexSynthV-3-1.lv2"
cp -r "$artefacts/VST3/QuvexSynthV-3-1.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/QuvexSynthV-3-1.lv2" "$HOME/.lv2/"
echo "VST3:       $HOME/.vst3/QuvexSynthV-3-1.vst3"
echo "LV2:        $HOME/.lv2/QuvexSynthV-3-1.lv2"
echo "Standalone: $artefacts/Standalone/QuvexSynthV-3-1"

if [ -x "$QUVEX_BUILD_DIR/tools/install-factory-bank" ]; then
  say "Installing the factory bank (kept if already present)"
  "$QUVEX_BUILD_DIR/tools/install-factory-bank"
fi

if [ -x "$QUVEX_BUILD_DIR/tools/synth-render" ] && [ -f "$QUVEX_ROOT/resources/demo.mid" ]; then
  say "Rendering the demo"
  mkdir -p "$QUVEX_ROOT/out"
  "$QUVEX_BUILD_DIR/tools/synth-render" "$QUVEX_ROOT/resources/demo.mid" --out "$QUVEX_ROOT/out/demo.wav"
  echo "Demo:       $QUVEX_ROOT/out/demo.wav"
fi
say "Done"
