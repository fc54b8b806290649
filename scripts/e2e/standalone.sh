#!/usr/bin/env bash
# The Standalone as a user starts it: on a desktop (Xvfb + openbox) with a JACK server running, from an
# empty HOME. It opens its window, plays through JACK (its ports appear in jack_lsp, connected to the
# system outputs), sounds when a key of the on-screen keyboard is held, keeps a knob turned with the
# mouse, quits with status 0 on the desktop's close request, and comes back (twice) with the same plug-in
# state and the audio settings chosen in between.
E2E_NAME=standalone
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup
e2e_start_display
e2e_start_jack

app_ports() { jack_lsp 2>/dev/null | grep "^$E2E_APP_CLIENT:" || true; }
connections_of() { jack_lsp -c "$1" 2>/dev/null | sed -n '2,$s/^ *//p'; }

# A JACK client of this check's own with two inputs, running before the app starts so that the app lists
# it among its output devices; it is picked in the audio settings below.
sink=quvex-e2e-sink
"$E2E_PROBE" capture --name "$sink" --ports 2 --seconds 120 --timeout 120 >"$E2E_OUT/sink.log" 2>&1 &
e2e_track $!
e2e_wait_for 30 "the sink client" eval 'jack_lsp | grep -q "^$sink:in_2"'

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
stats=$(e2e_play_note middle-c type=key name=note60) || exit 1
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

e2e_close_app
state=$(e2e_saved_state) || exit 1
saved=$(echo "$state" | awk '$1=="param" && $2=="releaseEnvAmp"{print $3}')
e2e_assert_close "saved releaseEnvAmp" "$saved" "$turned" 0.001
echo "$state" >"$E2E_OUT/state-after-run1.txt"

# --- The user picks the app's output in its audio settings ----------------------------------------------
# JUCE writes the audio settings once the user has chosen them in the Standalone's Audio/MIDI Settings
# dialog. That dialog's lists open JUCE popup menus, which JUCE closes at once whenever it finds none of
# its windows focused; on a busy desktop under Xvfb that happens too often for a dependable check, so the
# choice (output to a JACK client of this check's own) is written here in JUCE's own settings format.
setup="<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"$sink\" audioInputDeviceName=\"\" audioDeviceRate=\"48000.0\"/>"
sed -i "s|<VALUE name=\"audioSetup\" val=\"\"/>|<VALUE name=\"audioSetup\">$setup</VALUE>|" "$E2E_SETTINGS"
grep -q "audioOutputDeviceName=\"$sink\"" "$E2E_SETTINGS" || e2e_fail "could not write the audio choice into $E2E_SETTINGS"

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
