#!/usr/bin/env bash
# The Standalone as a user starts it: on a desktop (Xvfb + openbox) with a JACK server running, from an
# empty HOME. It opens its window, plays through JACK (its ports appear in jack_lsp, connected to the
# system outputs), sounds when a key of the on-screen keyboard is held, keeps a knob turned with the
# mouse, takes another output in its Audio/MIDI Settings dialog, quits with status 0 on the desktop's
# close request, and comes back (twice) with the same plug-in state and audio settings.
E2E_NAME=standalone
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup
e2e_start_display
e2e_start_jack

app_ports() { jack_lsp 2>/dev/null | grep "^$E2E_APP_CLIENT:" || true; }
connections_of() { jack_lsp -c "$1" 2>/dev/null | sed -n '2,$s/^ *//p'; }

# A JACK client of this check's own with two inputs, running before the app starts so that the app lists
# it among its output devices; the user picks it in the audio settings below.
sink=quvex-e2e-sink
"$E2E_PROBE" capture --name "$sink" --ports 2 --seconds 120 --timeout 120 >"$E2E_OUT/sink.log" 2>&1 &
e2e_track $!
e2e_wait_for 30 "the sink client" eval 'jack_lsp | grep -q "^$sink:in_2"'

# Picks an output device in the Standalone's Audio/MIDI Settings dialog (Options menu), as a user does.
choose_output_device() {
  local device=$1 dialog="window=Audio/MIDI Settings"
  # The Options menu opens on the button's mouse-down; a menu that a busy machine lost is asked for again.
  local attempt
  for attempt in 1 2 3; do
    e2e_click type=juce::TextButton text=Options
    e2e_poll 15 e2e_find "text=Audio/MIDI Settings..." >/dev/null && break
    xdotool key Escape
  done
  e2e_click text="Audio/MIDI Settings..."
  e2e_wait_for 30 "the Audio/MIDI Settings dialog" eval 'e2e_find "$dialog" type=juce::AudioDeviceSelectorComponent >/dev/null'
  # The output list is the combo box on the row of the "Output:" label.
  local labelY box x y w h
  labelY=$(e2e_find "$dialog" type=juce::Label text=Output: | head -n1 | cut -f7) || e2e_fail "no Output: row in the dialog"
  box=$(e2e_find "$dialog" type=juce::ComboBox | awk -F'\t' -v y="$labelY" '$7 == y' | head -n1)
  [ -n "$box" ] || e2e_fail "no output list in the Audio/MIDI Settings dialog"
  read -r x y w h <<<"$(echo "$box" | cut -f6-9 | tr '\t' ' ')"
  # A click gives the list the keyboard focus; the choice is made with the arrow keys (under Xvfb JUCE's
  # menu of a combo box inside this modal dialog does not stay open, so Escape closes it if it did).
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) sleep 0.1 click 1 sleep 0.4 key Escape sleep 0.3
  local tries current
  for tries in $(seq 8); do
    current=$(e2e_find "$dialog" type=juce::ComboBox | awk -F'\t' -v y="$labelY" '$7 == y {print $4; exit}')
    [ "$current" = "$device" ] && break
    xdotool key Down sleep 0.4
  done
  [ "$current" = "$device" ] || e2e_fail "could not choose $device as the output (the list shows '$current')"
  e2e_screenshot audio-settings
  e2e_wait_for 30 "the app's output connected to $device" eval \
    'connections_of "$E2E_APP_CLIENT:out_1" | grep -qx "$device:in_1" && connections_of "$E2E_APP_CLIENT:out_2" | grep -qx "$device:in_2"'
  # Closed as any window is: the desktop's close request.
  local dialogWindow
  dialogWindow=$(xdotool search --all --pid "$E2E_APP_PID" --name "^Audio/MIDI Settings\$" | head -n1)
  [ -n "$dialogWindow" ] || e2e_fail "the Audio/MIDI Settings window was not found"
  wmctrl -i -c "$dialogWindow"
  e2e_wait_for 30 "the Audio/MIDI Settings dialog to close" eval '! e2e_find "$dialog" >/dev/null'
  e2e_log "output device set to $device in the Audio/MIDI Settings dialog"
}

# --- First start: no settings at all ------------------------------------------------------------------
e2e_start_app
e2e_assert_window_title "$E2E_APP_CLIENT"
e2e_wait_for 30 "the app's ports in jack_lsp" eval '[ "$(app_ports | wc -l)" -eq 2 ]'
for n in 1 2; do
  connections_of "$E2E_APP_CLIENT:out_$n" | grep -qx "system:playback_$n" ||
    e2e_fail "$E2E_APP_CLIENT:out_$n is not connected to system:playback_$n ($(connections_of "$E2E_APP_CLIENT:out_$n"))"
done
e2e_log "JACK ports: $(app_ports | tr '\n' ' ')"
e2e_screenshot first-start
e2e_assert_drawn "the editor" 64 type=QuvexSynthAudioProcessorEditor

stats=$(e2e_capture before-note 0.5 "$E2E_APP_CLIENT:out_1" "$E2E_APP_CLIENT:out_2")
e2e_assert_silence "before any note" "$stats" 0.0001

# Hold middle C on the on-screen keyboard while recording the app's output.
e2e_press type=key name=note60
stats=$(e2e_capture_until_sound middle-c 20 0.01 "$E2E_APP_CLIENT:out_1" "$E2E_APP_CLIENT:out_2") || exit 1
e2e_release
e2e_assert_sound "middle C held on the on-screen keyboard" "$stats" 0.01

# Turn the release knob of the first amplitude envelope up with the mouse.
knob=(type=MySlider name=releaseEnvAmp)
before=$(e2e_value "${knob[@]}")
e2e_drag 0 -60 "${knob[@]}"
sleep 0.3
turned=$(e2e_value "${knob[@]}")
awk -v a="$before" -v b="$turned" 'BEGIN{exit !(b > a + 0.05)}' ||
  e2e_fail "dragging the release knob up did not raise it ($before -> $turned)"
e2e_screenshot knob-turned
e2e_log "release knob turned from $before to $turned"

# The user sends the app's output to another JACK client in its audio settings.
choose_output_device "$sink"

e2e_close_app
state=$(e2e_saved_state) || exit 1
saved=$(echo "$state" | awk '$1=="param" && $2=="releaseEnvAmp"{print $3}')
e2e_assert_close "saved releaseEnvAmp" "$saved" "$turned" 0.001
echo "$state" >"$E2E_OUT/state-after-run1.txt"
echo "$state" | grep -q "^audio.* deviceType=JACK.* audioOutputDeviceName=$sink" ||
  e2e_fail "the audio settings chosen in the dialog were not saved: $(echo "$state" | grep '^audio' || echo none)"

# --- Second and third starts: state and audio settings come back --------------------------------------
for run in 2 3; do
  e2e_start_app
  e2e_wait_for 30 "the app's output connected to $sink" eval \
    'connections_of "$E2E_APP_CLIENT:out_1" | grep -qx "$sink:in_1" && connections_of "$E2E_APP_CLIENT:out_2" | grep -qx "$sink:in_2"'
  connections_of "$E2E_APP_CLIENT:out_1" | grep -q "^system:" && e2e_fail "run $run: the app still plays to the system outputs"
  restored=$(e2e_value "${knob[@]}")
  e2e_assert_close "run $run: release knob after restart" "$restored" "$turned" 0.001
  e2e_screenshot "restart-$run"
  e2e_assert_drawn "the editor after restart $run" 64 type=QuvexSynthAudioProcessorEditor
  e2e_close_app
  grep -q "audioOutputDeviceName=\"$sink\"" "$E2E_SETTINGS" || e2e_fail "run $run: the audio settings were lost on quitting"
  state=$(e2e_saved_state) || exit 1
  saved=$(echo "$state" | awk '$1=="param" && $2=="releaseEnvAmp"{print $3}')
  e2e_assert_close "run $run: saved releaseEnvAmp" "$saved" "$turned" 0.001
  e2e_log "run $run: plug-in state and audio settings restored and kept"
done
e2e_log "passed"
