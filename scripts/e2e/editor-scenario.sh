#!/usr/bin/env bash
# An editor scenario end to end, in the Standalone on a desktop, with synthetic mouse input: each step does
# what a user does, takes a screenshot (kept in build/e2e/editor-scenario as CI artefacts) and asserts what
# the user would see (window title, regions drawn) and, at the end, what the saved state holds.
#
# Steps are small functions run in the order of `steps` below. To add one: write `step_<what>` that acts
# through e2e_click / e2e_drag / e2e_press on components found by name, type or text (see lib.sh; the map
# of the running app is "$E2E_MAP", one line per showing component), calls e2e_screenshot and asserts, then
# add it to `steps`. Assertions about the saved state go into step_quit_and_check_state.
#
# Steps to add once the preset strip and the routing window are in the editor, between step_play_note and
# step_resize_min: choose a factory preset in the preset selector; open the bank browser with "Bank",
# create a bank with "New Bank" and pick a program in it; open the routing window with "Effects Routing"
# (a window titled "Effect Network" shows, the toggle is on); connect two effects by dragging from one box
# to another; close the routing window with its close button (the window goes, the toggle is off). The
# quit step then also checks the chosen program's values and the new connection in the saved state.
E2E_NAME=editor-scenario
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

EDITOR=(type=QuvexSynthAudioProcessorEditor)
editor_size() { e2e_find "${EDITOR[@]}" | head -n1 | awk -F'\t' '{print $8 "x" $9}'; }

step_start() {
  e2e_start_app
  e2e_screenshot start
  e2e_assert_window_title "$E2E_APP_CLIENT"
  e2e_assert_drawn "the editor" 64 "${EDITOR[@]}"
  e2e_assert_drawn "the on-screen keyboard" 3 type=juce::MidiKeyboardComponent
  e2e_assert_drawn "the first knob group" 16 type=SliderGroup
  [ "$(editor_size)" = "1150x600" ] || e2e_fail "a first start opens the editor at $(editor_size), expected 1150x600"
}

step_play_note() {
  local stats
  stats=$(e2e_play_note note-held type=key name=note72) || exit 1
  e2e_screenshot after-note
  e2e_assert_drawn "the keyboard after the note" 3 type=juce::MidiKeyboardComponent
  e2e_assert_sound "C5 held on the on-screen keyboard" "$stats" 0.01
}

# Drags the editor's resize corner by dx, dy and waits for the editor to settle at the expected size.
# (A drag that a busy machine lost is made again.)
resize_editor_to() {
  local dx=$1 dy=$2 expected=$3 attempt
  for attempt in 1 2 3; do
    e2e_drag "$dx" "$dy" type=juce::ResizableCornerComponent
    e2e_poll 15 eval '[ "$(editor_size)" = "$expected" ]' && return
  done
  e2e_fail "the editor is $(editor_size) after dragging its corner, expected $expected"
}

step_resize_min() {
  resize_editor_to -700 -500 920x480
  e2e_screenshot minimum-size
  e2e_assert_window_title "$E2E_APP_CLIENT"
  e2e_assert_drawn "the editor at its minimum size" 64 "${EDITOR[@]}"
  e2e_assert_drawn "the on-screen keyboard at the minimum size" 3 type=juce::MidiKeyboardComponent
}

step_resize_max() {
  # Room to grow: the window is first dragged by its title bar to the top left of the screen.
  local x y w h rect attempt
  for attempt in 1 2 3; do
    rect=$(e2e_rect type=juce::StandaloneFilterWindow) || exit 1
    read -r x y w h <<<"$rect"
    xdotool mousemove $((x + w / 2)) $((y + 10)) sleep 0.1 mousedown 1 sleep 0.1 \
      mousemove $((x + w / 2 - x / 2)) $((y + 10 - y / 2)) sleep 0.05 mousemove $((w / 2)) 10 sleep 0.1 mouseup 1
    e2e_poll 15 e2e_window_near_origin && break
  done
  e2e_window_near_origin || e2e_fail "the window did not move to the top left when dragged by its title bar"
  resize_editor_to 800 600 1437x750
  e2e_screenshot maximum-size
  e2e_assert_window_title "$E2E_APP_CLIENT"
  e2e_assert_drawn "the editor at its maximum size" 64 "${EDITOR[@]}"
  e2e_assert_drawn "the on-screen keyboard at the maximum size" 3 type=juce::MidiKeyboardComponent
}

e2e_window_near_origin() {
  e2e_find type=juce::StandaloneFilterWindow | awk -F'\t' '$6 <= 20 && $7 <= 20 {ok=1} END{exit !ok}'
}

step_quit_and_check_state() {
  e2e_close_app
  local state
  state=$(e2e_saved_state) || exit 1
  echo "$state" >"$E2E_OUT/saved-state.txt"
  local size
  size=$(echo "$state" | grep '^element lastSizeMainWindow') || e2e_fail "the saved state has no editor size"
  [[ "$size " == *" width=1437 "* && "$size " == *" height=750 "* ]] ||
    e2e_fail "the saved state does not keep the editor's last size 1437x750: $size"
  e2e_log "saved state keeps the editor size 1437x750"
}

steps=(step_start step_play_note step_resize_min step_resize_max step_quit_and_check_state)

e2e_setup
e2e_start_display
e2e_start_jack
for step in "${steps[@]}"; do
  e2e_log "-- ${step#step_}"
  "$step"
done
e2e_log "passed"
