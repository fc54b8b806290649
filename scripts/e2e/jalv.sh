#!/usr/bin/env bash
# The LV2 plug-in in a host the project did not write: Debian's jalv, on a JACK server with the dummy
# driver, loads the installed bundle by its URI, plays the notes that a JACK MIDI sequencer sends into its
# MIDI port, produces finite sound, follows changes made in jalv (its "enabled" control, and its presets,
# which set every parameter of a program) and quits cleanly. jalv.gtk3 then shows the plug-in's own editor,
# and, with its generic controls, hears the value of every parameter from the plug-in.
E2E_NAME=jalv
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_setup
e2e_require jalv jalv.gtk3 jack_midiseq
e2e_start_display
e2e_start_jack

# Installed as a user installs it: the bundle copied into ~/.lv2, the only folder on the LV2 path.
mkdir -p "$HOME/.lv2"
cp -r "$E2E_LV2_BUNDLE" "$HOME/.lv2/"
export LV2_PATH="$HOME/.lv2"

# A looping sequence on one JACK MIDI port: C4 then D#4, half a second at 48 kHz.
jack_midiseq quvex-e2e-seq 24000 0 60 12000 12000 63 8000 >"$E2E_OUT/midiseq.log" 2>&1 &
e2e_track $!
e2e_wait_for 30 "the MIDI sequencer" eval 'jack_lsp | grep -qx "quvex-e2e-seq:out"'

host=quvex-jalv
capture_host() {
  e2e_capture "$1" 1 "$host:audio_out_1" "$host:audio_out_2"
}

# --- jalv (console): commands on its standard input --------------------------------------------------
commands="$E2E_TMP/jalv-commands"
mkfifo "$commands"
jalv -x -n "$host" "$E2E_LV2_URI" <"$commands" >"$E2E_OUT/jalv.log" 2>&1 &
jalvPid=$!
e2e_track "$jalvPid"
exec 9>"$commands"
e2e_wait_for 20 "jalv's ports" eval 'jack_lsp | grep -qx "$host:in" && jack_lsp | grep -qx "$host:audio_out_2"'
jack_connect quvex-e2e-seq:out "$host:in" || e2e_fail "cannot connect the sequencer to jalv's MIDI input"

jalv_command() {
  echo "$1" >&9
  sleep 0.7 # jalv applies commands between blocks; the old sound's tail is gone after this
}

stats=$(capture_host jalv-notes)
e2e_assert_sound "jalv playing the sequence" "$stats" 0.01
initBrightness=$(e2e_stat "$stats" zcr)

# The plug-in's "enabled" control (bypass in the other formats) silences it and brings it back.
jalv_command "enabled = 0"
stats=$(capture_host jalv-disabled)
e2e_assert_silence "jalv with the plug-in disabled" "$stats" 0
jalv_command "enabled = 1"
stats=$(capture_host jalv-enabled)
e2e_assert_sound "jalv with the plug-in enabled again" "$stats" 0.01

# A preset sets every parameter of a factory program: the sound changes character (its brightness, which
# loudness changes leave alone), and changes again with the next preset.
brightness_changed() {
  awk -v a="$1" -v b="$2" 'BEGIN{r = a > b ? a / b : b / a; exit !(b > 0 && a > 0 && r >= 1.3)}'
}
previous=$initBrightness
for preset in 3 8; do # "Factory 2" (dark) and "Factory 7" (bright)
  jalv_command "preset $E2E_LV2_URI:preset$preset"
  stats=$(capture_host "jalv-preset$preset")
  e2e_assert_sound "jalv after choosing preset $preset" "$stats" 0.01
  brightness=$(e2e_stat "$stats" zcr)
  brightness_changed "$previous" "$brightness" ||
    e2e_fail "choosing preset $preset in jalv did not change the sound (brightness $previous -> $brightness)"
  e2e_log "preset $preset reached the plug-in (brightness $previous -> $brightness)"
  previous=$brightness
done

# End of input is jalv's quit command.
exec 9>&-
status=0
timeout 60 tail --pid="$jalvPid" -f /dev/null || e2e_fail "jalv did not quit within 60 s"
wait "$jalvPid" || status=$?
e2e_untrack "$jalvPid"
[ "$status" -eq 0 ] || e2e_fail "jalv exited with status $status (see $E2E_OUT/jalv.log)"
grep -qi "error" "$E2E_OUT/jalv.log" && e2e_fail "jalv reported an error: $(grep -i error "$E2E_OUT/jalv.log" | head -n3)"
e2e_log "jalv quit cleanly"

# --- jalv.gtk3: the plug-in's own editor ------------------------------------------------------------
jalv.gtk3 -x --jack-name "$host-gtk" "$E2E_LV2_URI" >"$E2E_OUT/jalv-gtk3.log" 2>&1 &
gtkPid=$!
e2e_track "$gtkPid"
window=""
find_window() { window=$(xdotool search --all --pid "$gtkPid" --onlyvisible --name "QuvexSynth" 2>/dev/null | head -n1) && [ -n "$window" ]; }
e2e_wait_for 30 "jalv.gtk3's window" find_window
jack_connect quvex-e2e-seq:out "$host-gtk:in" || e2e_fail "cannot connect the sequencer to jalv.gtk3"
sleep 2 # the editor paints after the window maps
eval "$(xdotool getwindowgeometry --shell "$window")"
e2e_log "jalv.gtk3 window '$(xdotool getwindowname "$window")' at ${WIDTH}x${HEIGHT}+${X}+${Y}"
[ "$WIDTH" -ge 900 ] && [ "$HEIGHT" -ge 450 ] ||
  e2e_fail "jalv.gtk3's window is ${WIDTH}x${HEIGHT}, too small to hold the editor (at least 920x480)"
e2e_screenshot jalv-gtk3-editor
colours=$("$E2E_CONVERT" "$E2E_LAST_SHOT" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format '%k' info:)
[ "$colours" -ge 256 ] || e2e_fail "jalv.gtk3's window looks blank ($colours colours): the editor is not shown"
# The editor's title text is drawn in cyan (0x00ffff): a blank or generic window has none of it.
cyan=$("$E2E_CONVERT" "$E2E_LAST_SHOT" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fuzz 10% -fill black +opaque '#00ffff' \
  -fill white -opaque '#00ffff' -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$cyan" -ge 50 ] || e2e_fail "jalv.gtk3's window does not show the editor's title ($cyan cyan pixels)"
e2e_log "jalv.gtk3 shows the editor ($colours colours, $cyan title pixels)"
stats=$(e2e_capture jalv-gtk3-notes 1 "$host-gtk:audio_out_1" "$host-gtk:audio_out_2")
e2e_assert_sound "jalv.gtk3 playing the sequence with the editor open" "$stats" 0.01

wmctrl -i -c "$window" || e2e_fail "wmctrl could not ask jalv.gtk3's window to close"
timeout 60 tail --pid="$gtkPid" -f /dev/null || e2e_fail "jalv.gtk3 did not quit within 60 s of the close request"
status=0
wait "$gtkPid" || status=$?
e2e_untrack "$gtkPid"
[ "$status" -eq 0 ] || e2e_fail "jalv.gtk3 exited with status $status (see $E2E_OUT/jalv-gtk3.log)"
e2e_log "jalv.gtk3 quit cleanly on the close request"

# --- jalv.gtk3 with its own generic controls: the host learns every value ------------------------------
# An LV2 host knows the parameters' values only from the plug-in's patch:Set messages; jalv dumps each one
# it receives. After instantiation it must have heard all 510, not only those that differ from the Turtle.
dump="$E2E_OUT/jalv-generic-dump.log"
stdbuf -oL jalv.gtk3 -g -d -x --jack-name "$host-generic" "$E2E_LV2_URI" >"$dump" 2>&1 &
genericPid=$!
e2e_track "$genericPid"
heard_every_value() { [ "$(grep -o 'patch:property <[^>]*>' "$dump" | sort -u | wc -l)" -ge 510 ]; }
e2e_wait_for 30 "jalv.gtk3 to hear every parameter's value (see $dump)" heard_every_value
kill "$genericPid" 2>/dev/null
wait "$genericPid" 2>/dev/null
e2e_untrack "$genericPid"
e2e_log "jalv.gtk3 heard all 510 parameter values after instantiation"
e2e_log "passed"
