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
# The steps: start (the editor at its first size), play a note on the on-screen keyboard, choose a factory
# program in the preset selector's menu, open the bank browser and create a bank with "New Bank", save the
# program into that bank with "Save Preset", pick it in the browser (after the factory bank, so that the
# pick is what brings its values back), open the routing window with "Effects Routing" and connect two
# effects by dragging from one box's output onto another box, close the routing window through the window
# manager (the toggle turns off), resize the editor to its minimum and maximum, then quit and check that
# the saved state holds the program's values, the new connection, the new bank and the editor's size.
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

# The factory program chosen in the selector, and values of it that differ from both the defaults and the
# first factory program (which the bank browser applies on the way): one voice, glide 0.15, volume 0.597.
FACTORY_PROGRAM="Factory 3"
PROGRAM_VALUES=(syhthMono:1 gliss:0.15 volumegen:0.597)
NEW_BANK="Scenario Bank"
NEW_PROGRAM="Scenario Program"
BROWSER="Preset Panel"
ROUTING="Effect Network"
# The connection dragged in the routing window: Phaser (node 4) into Distortion (node 5), neither of which the
# factory programs use.
CONNECT_FROM=4
CONNECT_TO=5

SELECTOR=(window="$E2E_APP_CLIENT" name=presetSelector)
MONO=(window="$E2E_APP_CLIENT" text=Monophonic)

menu_open() { e2e_shows type~PopupMenu text="$FACTORY_PROGRAM"; }

# The menu is chosen from with the keyboard, as its items scroll under a resting pointer while the map
# is a tenth of a second behind: the pointer leaves the menu (no item highlighted), Down moves from the
# top to the item's place in the menu (counted in the map), Return chooses it.
step_choose_factory_preset() {
  local attempt place
  for attempt in 1 2; do
    e2e_click "${SELECTOR[@]}"
    if e2e_poll 15 menu_open; then
      e2e_screenshot preset-menu
      e2e_assert_drawn "the preset menu" 3 type~PopupMenu text="$FACTORY_PROGRAM"
      place=$(awk -F'\t' -v t="$FACTORY_PROGRAM" '$2 ~ /PopupMenu.*ItemComponent/ {n++; if ($4 == t) {print n; exit}}' "$E2E_MAP")
      xdotool mousemove 5 5 sleep 0.3
      # shellcheck disable=SC2046
      xdotool key --delay 150 $(printf 'Down %.0s' $(seq "$place")) Return
      e2e_poll 15 e2e_text_is "$FACTORY_PROGRAM" "${SELECTOR[@]}" && break
    fi
    e2e_log "the preset menu missed a click or a key (attempt $attempt)"
    menu_open && xdotool key Escape
    e2e_poll 5 eval '! menu_open'
  done
  e2e_text_is "$FACTORY_PROGRAM" "${SELECTOR[@]}" ||
    e2e_fail "the preset selector shows '$(e2e_text "${SELECTOR[@]}")', expected '$FACTORY_PROGRAM'"
  e2e_wait_for 15 "the mono switch to follow the program" e2e_value_is 1 "${MONO[@]}"
  e2e_wait_for 15 "the preset menu to close" eval '! menu_open'
  e2e_screenshot factory-preset
  e2e_assert_drawn "the preset strip" 8 type=ControlPanel
  e2e_log "the selector shows $FACTORY_PROGRAM (chosen in its menu); the mono switch is on"
}

# Opens the bank browser with the strip's bank button and waits for it to be drawn.
open_bank_browser() {
  local attempt
  for attempt in 1 2; do
    e2e_click window="$E2E_APP_CLIENT" text~"^Bank [(]"
    e2e_poll 15 e2e_window_showing "$BROWSER" && break
  done
  e2e_wait_for 15 "the window '$BROWSER'" e2e_window_showing "$BROWSER"
  e2e_wait_for 15 "the bank list" e2e_shows window="$BROWSER" name=bankList
}

# Dismisses a dialog titled $1 with its button $2, waiting for it to go (a lost click is made again).
answer_dialog() {
  local title=$1 button=$2 attempt
  for attempt in 1 2; do
    e2e_click window="$title" text="$button"
    e2e_poll 15 e2e_window_gone "$title" && return
  done
  e2e_fail "the dialog '$title' did not close on '$button'"
}

step_new_bank() {
  open_bank_browser
  e2e_screenshot bank-browser
  e2e_assert_drawn "the bank browser" 8 window="$BROWSER" type=PresetPanelManager
  e2e_click window="$BROWSER" text="New Bank"
  e2e_wait_for 15 "the bank name dialog" e2e_shows window="Add Preset" type=juce::TextEditor
  e2e_type_text "$NEW_BANK" window="Add Preset" type=juce::TextEditor
  e2e_screenshot new-bank-name
  e2e_assert_drawn "the bank name dialog" 3 window="Add Preset" type=juce::TextEditor
  answer_dialog "Add Preset" OK
  e2e_wait_for 15 "the bank file '$NEW_BANK.json'" test -f "$QUVEX_BANK_DIR/$NEW_BANK.json"
  e2e_wait_for 15 "the new bank's row" e2e_shows window="$BROWSER" type=juce::ListBox::RowComponent text="$NEW_BANK"
  e2e_wait_for 15 "the bank button to name the new bank" \
    e2e_shows window="$E2E_APP_CLIENT" text="Bank ($NEW_BANK)"
  e2e_screenshot new-bank
  e2e_assert_drawn "the bank browser with the new bank" 8 window="$BROWSER" name=bankList
  e2e_close_window "$BROWSER"
  e2e_log "bank '$NEW_BANK' created in $QUVEX_BANK_DIR and made current"
}

step_save_program_into_new_bank() {
  e2e_click window="$E2E_APP_CLIENT" text="Save Preset"
  e2e_wait_for 15 "the preset name dialog" e2e_shows window="Add Preset" type=juce::TextEditor
  e2e_type_text "$NEW_PROGRAM" window="Add Preset" type=juce::TextEditor
  answer_dialog "Add Preset" OK
  e2e_wait_for 15 "the selector to show the saved program" e2e_text_is "$NEW_PROGRAM" "${SELECTOR[@]}"
  e2e_wait_for 15 "the program in the bank file" grep -q "\"$NEW_PROGRAM\"" "$QUVEX_BANK_DIR/$NEW_BANK.json"
  e2e_screenshot program-saved
  e2e_assert_drawn "the preset strip after saving" 8 type=ControlPanel
  e2e_log "'$NEW_PROGRAM' saved into '$NEW_BANK'"
}

# Clicks the browser's list row showing $1 and waits for the condition given after it.
click_row_until() {
  local row=$1 attempt
  shift
  for attempt in 1 2; do
    e2e_click window="$BROWSER" type=juce::ListBox::RowComponent text="$row"
    e2e_poll 15 "$@" && return
  done
  e2e_fail "clicking the row '$row' in the bank browser did not take effect"
}

step_pick_program_in_new_bank() {
  open_bank_browser
  # The factory bank first: its first program (several voices) replaces the sound.
  click_row_until Factory e2e_value_is 0 "${MONO[@]}"
  e2e_wait_for 15 "the factory bank's programs" e2e_shows window="$BROWSER" type=juce::ListBox::RowComponent text="Factory 1"
  # Then the new bank, and its program in the list on the right.
  click_row_until "$NEW_BANK" e2e_shows window="$BROWSER" type=juce::ListBox::RowComponent text="$NEW_PROGRAM"
  click_row_until "$NEW_PROGRAM" e2e_value_is 1 "${MONO[@]}"
  e2e_wait_for 15 "the selector to show the picked program" e2e_text_is "$NEW_PROGRAM" "${SELECTOR[@]}"
  e2e_find window="$E2E_APP_CLIENT" text="Bank ($NEW_BANK)" >/dev/null ||
    e2e_fail "the bank button does not name '$NEW_BANK' after the pick"
  e2e_screenshot program-picked
  e2e_assert_drawn "the bank browser's preset list" 3 window="$BROWSER" name=presetList
  e2e_close_window "$BROWSER"
  e2e_log "'$NEW_PROGRAM' picked in '$NEW_BANK': the mono switch is on again"
}

ROUTING_TOGGLE=(window="$E2E_APP_CLIENT" text="Effects Routing")

feeds() { e2e_find window="$ROUTING" type=effectBox name="node$1" | head -n1 | cut -f5 | tr ',' '\n' | grep -qx "$2"; }

step_open_routing_and_connect() {
  local attempt
  for attempt in 1 2; do
    e2e_click "${ROUTING_TOGGLE[@]}"
    e2e_poll 15 e2e_window_showing "$ROUTING" && break
  done
  e2e_wait_for 15 "the window '$ROUTING'" e2e_window_showing "$ROUTING"
  e2e_wait_for 15 "the routing toggle to be on" e2e_value_is 1 "${ROUTING_TOGGLE[@]}"
  e2e_wait_for 15 "the network's boxes" e2e_shows window="$ROUTING" type=effectBox name="node$CONNECT_TO"
  ! feeds "$CONNECT_FROM" "$CONNECT_TO" || e2e_fail "node $CONNECT_FROM already feeds node $CONNECT_TO before the drag"
  e2e_focus_window "$ROUTING"
  e2e_screenshot routing-window
  e2e_assert_drawn "the routing window" 8 window="$ROUTING" type=EffectNetworkView

  # From just right of the source box's output point (a press on the box's body would move the box) onto
  # the middle of the destination box.
  local fx fy fw fh tx ty tw th
  for attempt in 1 2; do
    read -r fx fy fw fh <<<"$(e2e_rect window="$ROUTING" type=effectBox name="node$CONNECT_FROM")"
    read -r tx ty tw th <<<"$(e2e_rect window="$ROUTING" type=effectBox name="node$CONNECT_TO")"
    e2e_drag_from_to $((fx + fw + 5)) $((fy + fh / 2)) $((tx + tw / 2)) $((ty + th / 2))
    e2e_poll 15 feeds "$CONNECT_FROM" "$CONNECT_TO" && break
    e2e_log "the connection drag was lost (attempt $attempt)"
  done
  feeds "$CONNECT_FROM" "$CONNECT_TO" || e2e_fail "dragging from node $CONNECT_FROM onto node $CONNECT_TO made no connection"
  # The pointer rests in the empty top-left corner of the network, clear of every box and handle, so that
  # no hover decoration is in the picture (and the app still has the pointer: see e2e_wake_app).
  local vx vy vw vh
  read -r vx vy vw vh <<<"$(e2e_rect window="$ROUTING" type=EffectNetworkView)"
  xdotool mousemove $((vx + 10)) $((vy + 10))
  e2e_screenshot connected
  e2e_assert_drawn "the routing window with the new connection" 8 window="$ROUTING" type=EffectNetworkView
  e2e_log "node $CONNECT_FROM connected to node $CONNECT_TO by dragging"
}

step_close_routing_window() {
  e2e_close_window "$ROUTING"
  e2e_wait_for 15 "the routing toggle to turn off" e2e_value_is 0 "${ROUTING_TOGGLE[@]}"
  e2e_screenshot routing-closed
  e2e_assert_drawn "the editor after the routing window closed" 64 "${EDITOR[@]}"
  e2e_log "the routing window closed on the window manager's request; the toggle is off"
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

  local entry id expected actual
  for entry in "${PROGRAM_VALUES[@]}" "EFFECTCONN$CONNECT_FROM-$CONNECT_TO:1"; do
    id=${entry%%:*}
    expected=${entry#*:}
    actual=$(echo "$state" | awk -v id="$id" '$1 == "param" && $2 == id {print $3}')
    e2e_assert_close "saved $id" "$actual" "$expected" 0.0005
  done
  e2e_log "saved state holds the picked program's values and the connection $CONNECT_FROM -> $CONNECT_TO"
  local bank
  bank=$(echo "$state" | grep '^element lastSizeEffectWindow') || e2e_fail "the saved state has no bank entry"
  [[ "$bank" == *"BankString=$NEW_BANK"* ]] || e2e_fail "the saved state does not name the bank '$NEW_BANK': $bank"
  e2e_log "saved state names the bank '$NEW_BANK'"
}

steps=(step_start step_play_note step_choose_factory_preset step_new_bank step_save_program_into_new_bank
  step_pick_program_in_new_bank step_open_routing_and_connect step_close_routing_window step_resize_min step_resize_max step_quit_and_check_state)

e2e_setup
e2e_start_display
e2e_start_jack
for step in "${steps[@]}"; do
  e2e_log "-- ${step#step_}"
  "$step"
done
e2e_log "passed"
