#!/usr/bin/env bash
# A factory bank saved by an editor that starts UTF-8 files with a byte-order mark, as a user meets it in
# the Standalone: the bank opens with all its programs, "Save Preset" adds one, and after quitting the file
# holds every program it held before plus the new one.
E2E_NAME=bank-bom
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

SELECTOR=(window="$E2E_APP_CLIENT" name=presetSelector)
NEW_PROGRAM="Saved Over BOM"

e2e_setup
bank="$QUVEX_BANK_DIR/Factory.json"
names_in() { grep -ao '"PresetName": "[^"]*"' "$1"; }
names_in "$bank" >"$E2E_OUT/names-before.txt"
before=$(wc -l <"$E2E_OUT/names-before.txt")
[ "$before" -ge 2 ] || e2e_fail "the installed factory bank lists $before programs"
{ printf '\xef\xbb\xbf'; cat "$bank"; } >"$E2E_TMP/with-bom.json" && mv "$E2E_TMP/with-bom.json" "$bank"
e2e_log "Factory.json now starts with a byte-order mark ($before programs)"

e2e_start_display
e2e_start_jack
e2e_start_app
e2e_wait_for 15 "the bank button to name the bank" e2e_shows window="$E2E_APP_CLIENT" text="Bank (Factory)"
e2e_shows window="$E2E_APP_CLIENT" text~"cannot be read" && e2e_fail "the strip says the bank cannot be read"
e2e_screenshot opened

e2e_click window="$E2E_APP_CLIENT" text="Save Preset"
e2e_wait_for 15 "the preset name dialog" e2e_shows window="Add Preset" type=juce::TextEditor
e2e_type_text "$NEW_PROGRAM" window="Add Preset" type=juce::TextEditor
for attempt in 1 2; do
  e2e_click window="Add Preset" text=OK
  e2e_poll 15 e2e_window_gone "Add Preset" && break
done
e2e_wait_for 15 "the selector to show the saved program" e2e_text_is "$NEW_PROGRAM" "${SELECTOR[@]}"
e2e_screenshot saved
e2e_close_app

names_in "$bank" >"$E2E_OUT/names-after.txt"
after=$(wc -l <"$E2E_OUT/names-after.txt")
[ "$after" -eq $((before + 1)) ] || e2e_fail "the bank holds $after programs after the save, expected $((before + 1))"
head -n "$before" "$E2E_OUT/names-after.txt" | cmp -s - "$E2E_OUT/names-before.txt" ||
  e2e_fail "the programs that were in the bank are not all there, in order (see $E2E_OUT/names-*.txt)"
tail -n1 "$E2E_OUT/names-after.txt" | grep -qF "\"$NEW_PROGRAM\"" || e2e_fail "the saved program is not the bank's last"
e2e_log "all $before programs kept and '$NEW_PROGRAM' added"
