#!/usr/bin/env bash
# Shared by the end-to-end checks. Each check sources this with E2E_NAME set and gets: an empty temporary
# HOME, a bank folder holding the factory bank, a private X display (Xvfb) with a window manager (openbox,
# so that close requests go through a real desktop), a JACK server on the dummy driver, and helpers that
# find the app's controls through its component map, click them with xdotool and photograph the screen.
# Everything started here is stopped, by its process id, when the check exits. A check that cannot set
# up what it needs fails: nothing is skipped.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

: "${E2E_NAME:?set E2E_NAME before sourcing lib.sh}"
E2E_OUT="$QUVEX_BUILD_DIR/e2e/$E2E_NAME" # kept as CI artefacts: screenshots, recordings, logs
E2E_ARTEFACTS="$QUVEX_BUILD_DIR/QuvexSynth_artefacts/Release"
E2E_STANDALONE="$E2E_ARTEFACTS/Standalone/QuvexSynthV-3-1"
E2E_LV2_BUNDLE="${E2E_LV2_BUNDLE:-$E2E_ARTEFACTS/LV2/QuvexSynthV-3-1.lv2}"
E2E_LV2_URI="https://quvexsynth.org/plugins/quvexsynth"
E2E_PROBE="$QUVEX_BUILD_DIR/tests/e2e/quvex-e2e-probe"
E2E_APP_CLIENT="QuvexSynthV-3-1"   # the Standalone's JACK client and window title
E2E_SCREEN_SIZE="1600x1000"        # room for the editor at its largest with the window's title bar
# Debian's ImageMagick by full path: a stand-in `convert` may come first on PATH.
E2E_IMPORT=/usr/bin/import
E2E_CONVERT=/usr/bin/convert

E2E_PIDS=()
E2E_STEP=0

e2e_fail() {
  echo "FAIL [$E2E_NAME]: $*" >&2
  exit 1
}

e2e_log() { printf '[%s] %s\n' "$E2E_NAME" "$*"; }

e2e_require() {
  local missing=()
  for tool in "$@"; do
    if [[ "$tool" == /* ]]; then [ -x "$tool" ] || missing+=("$tool"); else command -v "$tool" >/dev/null || missing+=("$tool"); fi
  done
  [ ${#missing[@]} -eq 0 ] || e2e_fail "cannot run: missing ${missing[*]} (scripts/common.sh installs them)"
}

# Stops what this check started, newest first: TERM, then KILL after a grace period.
e2e_cleanup() {
  local status=$?
  set +e
  # For the post-mortem of a failed check: the JACK graph as it was.
  if [ "$status" -ne 0 ]; then
    [ -n "${JACK_DEFAULT_SERVER:-}" ] && timeout 5 jack_lsp -c >"$E2E_OUT/jack-connections-at-failure.txt" 2>&1
    [ -n "${DISPLAY:-}" ] && timeout 10 "$E2E_IMPORT" -display "$DISPLAY" -window root "$E2E_OUT/at-failure.png" 2>/dev/null
    [ -n "${E2E_MAP:-}" ] && [ -f "$E2E_MAP" ] && cp "$E2E_MAP" "$E2E_OUT/components-at-failure.tsv"
  fi
  local i pid grace
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${E2E_PIDS[i]}
    kill -0 "$pid" 2>/dev/null || continue
    kill -TERM "$pid" 2>/dev/null || true
    # Tenths of a second. JACK's server gets longer: it may first wait out a client that was just killed,
    # and only a server that stops by itself gives its place in JACK's registry back.
    grace=30
    [ "$pid" = "${E2E_JACK_PID:-}" ] && grace=150
    for _ in $(seq "$grace"); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
  exit "$status"
}

e2e_track() { E2E_PIDS+=("$1"); }

e2e_untrack() {
  local keep=() pid
  for pid in "${E2E_PIDS[@]}"; do [ "$pid" = "$1" ] || keep+=("$pid"); done
  E2E_PIDS=("${keep[@]}")
}

# Polls a shell condition until it holds (status 0) or the time runs out (status 1).
e2e_poll() {
  local seconds=$1
  shift
  local deadline=$(($(date +%s%N) + ${seconds%.*} * 1000000000))
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Polls a shell condition and fails the check when it does not hold in time.
e2e_wait_for() {
  local seconds=$1 description=$2
  shift 2
  e2e_poll "$seconds" "$@" || e2e_fail "timed out after ${seconds}s waiting for $description"
}

# An empty HOME and XDG folders, the factory bank in a bank folder of its own, and the output folder.
e2e_setup() {
  e2e_require "$E2E_PROBE" "$QUVEX_BUILD_DIR/tools/install-factory-bank"
  rm -rf "$E2E_OUT"
  mkdir -p "$E2E_OUT"
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quvex-e2e-$E2E_NAME-XXXXXX")
  trap e2e_cleanup EXIT
  # A time limit (timeout) or Ctrl-C still stops what this check started.
  trap 'exit 143' TERM
  trap 'exit 130' INT
  export HOME="$E2E_TMP/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export QUVEX_BANK_DIR="$E2E_TMP/banks"
  "$QUVEX_BUILD_DIR/tools/install-factory-bank" >"$E2E_OUT/install-factory-bank.log" 2>&1 ||
    e2e_fail "install-factory-bank failed (see $E2E_OUT/install-factory-bank.log)"
  [ -s "$QUVEX_BANK_DIR/Factory.json" ] || e2e_fail "the factory bank was not installed into $QUVEX_BANK_DIR"
  E2E_SETTINGS="$HOME/.config/$E2E_APP_CLIENT.settings"
}

# Xvfb on a free display number (it reports the number it took), then openbox.
e2e_start_display() {
  e2e_require Xvfb openbox xdotool wmctrl xwininfo "$E2E_IMPORT" "$E2E_CONVERT"
  local displayFile="$E2E_TMP/display"
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_SIZE}x24" -nolisten tcp -noreset \
    3>"$displayFile" >"$E2E_OUT/xvfb.log" 2>&1 &
  e2e_track $!
  e2e_wait_for 30 "Xvfb to start" test -s "$displayFile"
  export DISPLAY=":$(head -n1 "$displayFile")"
  openbox --sm-disable >"$E2E_OUT/openbox.log" 2>&1 &
  e2e_track $!
  e2e_wait_for 30 "openbox to manage the display" eval 'wmctrl -m 2>/dev/null | grep -qi openbox'
  e2e_log "display $DISPLAY with openbox"
}

# jackd (JACK 2) on the dummy driver under a server name of this run's own, so that parallel runs and a
# user's own server are never touched; clients never start a server by themselves. Synchronous, with a
# long client timeout: on a busy machine a cycle waits for every client instead of dropping a late one's
# output (there is no sound card whose clock could be missed).
e2e_start_jack() {
  e2e_require jackd jack_lsp jack_connect
  export JACK_DEFAULT_SERVER="quvex-e2e-$E2E_NAME-$$"
  export JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
  e2e_launch_jackd
  e2e_poll 30 e2e_jack_answers_or_exited || true
  if ! kill -0 "$E2E_JACK_PID" 2>/dev/null && grep -q "Too many servers" "$E2E_OUT/jackd.log"; then
    e2e_reclaim_jack_registry
    e2e_launch_jackd
  fi
  e2e_wait_for 30 "the JACK server" eval 'jack_lsp >/dev/null 2>&1'
  e2e_log "JACK server $JACK_DEFAULT_SERVER (dummy driver, 48 kHz, 512 frames, synchronous)"
}

E2E_JACK_PID=""

e2e_jack_answers_or_exited() { jack_lsp >/dev/null 2>&1 || ! kill -0 "$E2E_JACK_PID" 2>/dev/null; }

e2e_launch_jackd() {
  [ -n "$E2E_JACK_PID" ] && { wait "$E2E_JACK_PID" 2>/dev/null || true; e2e_untrack "$E2E_JACK_PID"; }
  jackd --no-realtime --sync --timeout 10000 --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 -C 0 -P 2 \
    >"$E2E_OUT/jackd.log" 2>&1 &
  E2E_JACK_PID=$!
  e2e_track "$E2E_JACK_PID"
}

# JACK keeps its servers in a shared registry of eight places, and a server that is killed (a check stopped
# by its time limit) keeps its place until a server of the same name starts again. Each end-to-end server
# has a name of its own, so places left by dead end-to-end servers are given back by starting a server
# under each of their names and stopping it cleanly. Servers that answer are left alone, as is every server
# not named by these checks.
e2e_reclaim_jack_registry() {
  local name pid _
  e2e_log "JACK's server registry is full: giving back the places of end-to-end servers that died"
  for name in $(find /dev/shm -maxdepth 1 \( -name 'jack_quvex-e2e-*_0_0' -o -name 'jack_sem.*_quvex-e2e-*' \) -printf '%f\n' |
    sed -n 's/^jack_\(quvex-e2e-.*\)_0_0$/\1/p; s/^jack_sem\.[0-9]*_\(quvex-e2e-[a-z0-9-]*-[0-9]*\)_.*/\1/p' | sort -u); do
    [ "$name" = "$JACK_DEFAULT_SERVER" ] && continue
    JACK_DEFAULT_SERVER=$name timeout 5 jack_lsp >/dev/null 2>&1 && continue
    jackd --no-realtime --name "$name" -d dummy -r 48000 -p 512 >>"$E2E_OUT/jackd-reclaim.log" 2>&1 &
    pid=$!
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      JACK_DEFAULT_SERVER=$name timeout 5 jack_lsp >/dev/null 2>&1 && break
      sleep 0.1
    done
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true # a server that found its name taken or no place has exited by itself
  done
}

# ---------------------------------------------------------------------------------------------------
# The Standalone and its component map.

E2E_APP_PID=""
E2E_APP_RUN=0

# Starts the Standalone and waits for its editor to show. The map file lists every showing component.
e2e_start_app() {
  e2e_require "$E2E_STANDALONE"
  E2E_APP_RUN=$((E2E_APP_RUN + 1))
  E2E_MAP="$E2E_TMP/components.tsv"
  rm -f "$E2E_MAP"
  QUVEX_COMPONENT_MAP="$E2E_MAP" "$E2E_STANDALONE" >"$E2E_OUT/standalone-run$E2E_APP_RUN.log" 2>&1 &
  E2E_APP_PID=$!
  e2e_track "$E2E_APP_PID"
  e2e_wait_for 60 "the Standalone's editor to show" e2e_app_editor_showing
  E2E_WINDOW=$(xdotool search --all --pid "$E2E_APP_PID" --name "^$E2E_APP_CLIENT\$" | head -n1)
  [ -n "$E2E_WINDOW" ] || e2e_fail "the Standalone's window titled $E2E_APP_CLIENT was not found"
  # The window manager may still move the new window: positions are read once the map agrees with X.
  e2e_wait_for 30 "the component map to follow the window's position" e2e_map_matches_window
  e2e_log "Standalone started (run $E2E_APP_RUN, pid $E2E_APP_PID, window $E2E_WINDOW)"
}

# "X Y" of a window's top-left corner on the screen. (xdotool's getwindowgeometry adds the offset inside
# the window manager's frame a second time for a window with a title bar of the desktop's: X's own answer
# is used instead.)
e2e_window_position() {
  xwininfo -id "$1" 2>/dev/null | awk -F: '/Absolute upper-left X/ {x=$2+0} /Absolute upper-left Y/ {y=$2+0; found=1}
    END {if (!found) exit 1; print x, y}'
}

e2e_map_matches_window() {
  local X Y
  read -r X Y <<<"$(e2e_window_position "$E2E_WINDOW")" || return 1
  e2e_find type=juce::StandaloneFilterWindow | awk -F'\t' -v x="$X" -v y="$Y" '$6==x && $7==y {ok=1} END{exit !ok}'
}

e2e_app_editor_showing() {
  kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the Standalone exited while starting (see $E2E_OUT/standalone-run$E2E_APP_RUN.log)"
  [ -s "$E2E_MAP" ] && e2e_find type=QuvexSynthAudioProcessorEditor >/dev/null
}

# Prints the map lines matching every FIELD=VALUE given (fields: window type name text value), or fails.
# VALUE is an exact match; FIELD~REGEX matches an extended regular expression.
e2e_find() {
  local filter='BEGIN{FS="\t"; found=0} {ok=1'
  local arg field value index
  for arg in "$@"; do
    if [[ "$arg" == *"~"* ]]; then field=${arg%%~*}; value=${arg#*~}; else field=${arg%%=*}; value=${arg#*=}; fi
    case "$field" in window) index=1 ;; type) index=2 ;; name) index=3 ;; text) index=4 ;; value) index=5 ;;
      *) e2e_fail "e2e_find: unknown field $field" ;; esac
    value=${value//\\/\\\\}
    value=${value//\"/\\\"}
    if [[ "$arg" == *"~"* ]]; then filter+="; if (\$$index !~ \"$value\") ok=0"; else filter+="; if (\$$index != \"$value\") ok=0"; fi
  done
  filter+='} ok {print; found=1} END{exit found ? 0 : 1}'
  awk "$filter" "$E2E_MAP"
}

# Succeeds when a component matching shows (prints nothing: for polling).
e2e_shows() { e2e_find "$@" >/dev/null; }

# "x y w h" of the first component matching, waiting for it to show.
e2e_rect() {
  local line=""
  local deadline=$(($(date +%s) + 30))
  until line=$(e2e_find "$@" 2>/dev/null | head -n1) && [ -n "$line" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "no showing component with $* (map: $E2E_MAP)"
    sleep 0.1
  done
  # A window of the app that the X server knows by its title (the main window, dialogs) is placed by the
  # window manager: its X position plus the component's place inside it. Menus and the like have no title
  # of their own and are placed by the app, which then knows where they are.
  local title window position X Y
  title=$(echo "$line" | cut -f1)
  window=$(e2e_app_window "$title")
  if [ -n "$window" ] && position=$(e2e_window_position "$window"); then
    read -r X Y <<<"$position"
    echo "$line" | awk -F'\t' -v wx="$X" -v wy="$Y" '{print wx + $10, wy + $11, $8, $9}'
  else
    echo "$line" | awk -F'\t' '{print $6, $7, $8, $9}'
  fi
}

# The value field of the first component matching.
e2e_value() { e2e_find "$@" | head -n1 | cut -f5; }

# Gives the keyboard focus to the app's window titled $1 and waits until the app knows it has it: JUCE
# closes a popup menu at once when none of its windows has the focus, and a loaded window manager may
# hand the focus over after the click that asked for it.
e2e_focus_window() {
  local title=$1 window
  window=$(e2e_app_window "$title")
  [ -n "$window" ] || e2e_fail "no window titled '$title'"
  e2e_window_focused "$title" && return 0
  xdotool windowactivate "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" >/dev/null 2>&1 || true
  e2e_wait_for 30 "the window '$title' to have the focus" e2e_window_focused "$title"
}

e2e_window_focused() { awk -F'\t' -v t="$1" '$1 == t {exit !($5 == "focused")}' "$E2E_MAP"; }

# Focuses the window that holds the first component matching (menus are left alone: they never take
# the focus), and prints the component's "x y w h".
e2e_target() {
  local line
  line=$(e2e_find "$@" | head -n1) || true
  [ -n "$line" ] || { e2e_rect "$@" >/dev/null || exit 1; line=$(e2e_find "$@" | head -n1); }
  case "$(echo "$line" | cut -f2)" in
    juce::PopupMenu*) ;;
    *) e2e_focus_window "$(echo "$line" | cut -f1)" >&2 ;;
  esac
  e2e_rect "$@"
}

# Now and then input the app has been sent (a click, a close request) waits unprocessed until the next
# movement of the pointer, which for a person follows at once; a script's hand never moves by itself. So
# after each action the pointer moves one pixel and back. (JUCE reads its X connection only when the
# connection becomes readable, and timers of the app's own, tooltips every 100 ms, make X round trips;
# an event moved into Xlib's queue by such a round trip is a likely cause. A request that still has no
# effect is then made again, and logged.)
e2e_wake_app() { xdotool mousemove_relative 1 0 sleep 0.05 mousemove_relative -- -1 0; }

e2e_click() {
  local x y w h rect
  rect=$(e2e_target "$@") || exit 1
  read -r x y w h <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) sleep 0.1 click 1
  e2e_wake_app
}

# Presses the mouse on a component and keeps it down (a key of the on-screen keyboard held) until
# e2e_release: whatever runs in between hears the note, however slowly a loaded machine delivers events.
e2e_press() {
  local x y w h rect
  rect=$(e2e_target "$@") || exit 1
  read -r x y w h <<<"$rect"
  # Low on the key: the lower part of a white key is free of black keys.
  xdotool mousemove $((x + w / 2)) $((y + h * 7 / 8)) sleep 0.1 mousedown 1
  sleep 0.5
}

e2e_release() { xdotool mouseup 1; }

# Drags from the centre of a component by dx, dy in small steps, as a hand does.
e2e_drag() {
  local dx=$1 dy=$2
  shift 2
  local x y w h rect
  rect=$(e2e_target "$@") || exit 1
  read -r x y w h <<<"$rect"
  local sx=$((x + w / 2)) sy=$((y + h / 2)) i
  xdotool mousemove "$sx" "$sy" sleep 0.1 mousedown 1
  for i in $(seq 1 10); do xdotool mousemove $((sx + dx * i / 10)) $((sy + dy * i / 10)) sleep 0.03; done
  xdotool sleep 0.1 mouseup 1
  e2e_wake_app
}

# Drags with the left button from x1,y1 to x2,y2 in small steps, as a hand does.
e2e_drag_from_to() {
  local x1=$1 y1=$2 x2=$3 y2=$4 i
  xdotool mousemove "$x1" "$y1" sleep 0.1 mousedown 1
  for i in $(seq 1 10); do
    xdotool mousemove $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10)) sleep 0.03
  done
  xdotool sleep 0.1 mouseup 1
  e2e_wake_app
}

# The X window of the app titled $1 that is showing, or nothing. (A search during which another window
# comes or goes may fail with an X error: it is made again.)
e2e_app_window() {
  local found="" _
  for _ in 1 2 3; do
    found=$(xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name "^$1\$" 2>/dev/null) && break
    [ -z "$found" ] || break
    sleep 0.1
  done
  echo "$found" | head -n1
}

e2e_window_showing() { [ -n "$(e2e_app_window "$1")" ] && awk -F'\t' -v t="$1" '$1 == t {ok=1} END{exit !ok}' "$E2E_MAP"; }
e2e_window_gone() { [ -z "$(e2e_app_window "$1")" ] && ! awk -F'\t' -v t="$1" '$1 == t {ok=1} END{exit !ok}' "$E2E_MAP"; }

# Asks the window titled $1 to close through the window manager (its close button's request), and waits
# until it is gone from the screen and from the app's desktop. The app is woken (see e2e_wake_app) when
# the window stays; a request still without effect is made again (at most three in all), and logged.
e2e_close_window() {
  local title=$1 window attempt
  for attempt in 1 2 3; do
    window=$(e2e_app_window "$title")
    [ -n "$window" ] || { e2e_window_gone "$title" && return; e2e_fail "no showing window titled '$title' to close"; }
    wmctrl -i -c "$window" || e2e_fail "wmctrl could not ask the window '$title' to close"
    e2e_poll 1 e2e_window_gone "$title" && return
    e2e_wake_app
    e2e_poll 10 e2e_window_gone "$title" && return
    e2e_log "the window '$title' is still open 10 s after the close request (attempt $attempt)" >&2
  done
  e2e_fail "the window '$title' did not close on three close requests"
}

# Replaces the text of the first text editor matching (after the field list) with $1, as typed on the
# keyboard, and waits until the editor shows it. (Keys a busy machine lost are typed again, once.)
e2e_type_text() {
  local text=$1 attempt
  shift
  for attempt in 1 2; do
    e2e_click "$@"
    xdotool sleep 0.1 key --clearmodifiers ctrl+a sleep 0.1 type --delay 40 "$text"
    e2e_wake_app
    e2e_poll 10 e2e_text_is "$text" "$@" && return
  done
  e2e_fail "typing '$text' into $* left '$(e2e_text "$@")'"
}

# The text field of the first component matching (empty when none shows).
e2e_text() { e2e_find "$@" 2>/dev/null | head -n1 | cut -f4; }

# Succeeds when the first component matching (after the expected text) shows that text.
e2e_text_is() {
  local expected=$1
  shift
  [ "$(e2e_text "$@")" = "$expected" ]
}

# Succeeds when the first component matching (after the expected value) has that value.
e2e_value_is() {
  local expected=$1
  shift
  [ "$(e2e_find "$@" 2>/dev/null | head -n1 | cut -f5)" = "$expected" ]
}

# A screenshot of the whole screen, numbered in step order, kept in the output folder.
e2e_screenshot() {
  E2E_STEP=$((E2E_STEP + 1))
  E2E_LAST_SHOT="$E2E_OUT/$(printf '%02d' "$E2E_STEP")-$1.png"
  "$E2E_IMPORT" -display "$DISPLAY" -window root "$E2E_LAST_SHOT" || e2e_fail "could not take a screenshot"
}

# Fails when a screen region of the last screenshot is blank: fewer than `minColours` distinct colours.
e2e_assert_drawn() {
  local description=$1 minColours=$2
  shift 2
  local x y w h colours rect
  rect=$(e2e_rect "$@") || exit 1
  read -r x y w h <<<"$rect"
  colours=$("$E2E_CONVERT" "$E2E_LAST_SHOT" -crop "${w}x${h}+${x}+${y}" +repage -format '%k' info:)
  [ "$colours" -ge "$minColours" ] ||
    e2e_fail "$description looks blank in $E2E_LAST_SHOT ($colours colours at ${w}x${h}+${x}+${y})"
  e2e_log "$description drawn ($colours colours)"
}

e2e_assert_window_title() {
  local title
  title=$(xdotool getwindowname "$E2E_WINDOW" 2>/dev/null) || e2e_fail "the app's window is gone"
  [ "$title" = "$1" ] || e2e_fail "window title is '$title', expected '$1'"
}

# The desktop's close request (_NET_CLOSE_WINDOW through the window manager), then the exit status. The
# app is woken (see e2e_wake_app) when it has not quit at once; a request still without effect is made
# again, at most three in all, and logged.
e2e_close_app() {
  local attempt deadline
  for attempt in 1 2 3; do
    if [ "$attempt" -eq 1 ] || [ -n "$(e2e_app_window "$E2E_APP_CLIENT")" ]; then
      wmctrl -i -c "$E2E_WINDOW" || e2e_fail "wmctrl could not ask the window to close"
    fi
    e2e_poll 1 eval '! kill -0 "$E2E_APP_PID" 2>/dev/null' || e2e_wake_app
    deadline=$(($(date +%s) + 20))
    while kill -0 "$E2E_APP_PID" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.1; done
    kill -0 "$E2E_APP_PID" 2>/dev/null || break
    # A window that is gone means the app is already quitting: it is given the remaining time.
    [ -n "$(e2e_app_window "$E2E_APP_CLIENT")" ] || continue
    e2e_log "the Standalone is still open 20 s after the close request (attempt $attempt)" >&2
  done
  kill -0 "$E2E_APP_PID" 2>/dev/null && e2e_fail "the Standalone did not quit within 60 s of three close requests"
  local status=0
  wait "$E2E_APP_PID" || status=$?
  e2e_untrack "$E2E_APP_PID"
  [ "$status" -eq 0 ] || e2e_fail "the Standalone exited with status $status after the close request (see $E2E_OUT/standalone-run$E2E_APP_RUN.log)"
  [ -s "$E2E_SETTINGS" ] || e2e_fail "the Standalone left no settings file at $E2E_SETTINGS"
  cp "$E2E_SETTINGS" "$E2E_OUT/settings-after-run$E2E_APP_RUN.xml"
  e2e_log "Standalone quit cleanly on the close request (status 0)"
}

# The saved state as "param ID VALUE" / "element TAG …" / "audio …" lines.
e2e_saved_state() {
  "$E2E_PROBE" state "$E2E_SETTINGS" || e2e_fail "the settings file holds no readable plug-in state"
}

# Fails unless two decimal numbers agree within a tolerance.
e2e_assert_close() {
  local description=$1 actual=$2 expected=$3 tolerance=$4
  awk -v a="$actual" -v e="$expected" -v t="$tolerance" 'BEGIN{d=a-e; if (d<0) d=-d; exit !(a!="" && d<=t)}' ||
    e2e_fail "$description is '$actual', expected $expected ± $tolerance"
}

# ---------------------------------------------------------------------------------------------------
# Recording from JACK: prints "frames=… peak=… rms=… nonfinite=…".

e2e_capture() {
  local label=$1 seconds=$2
  shift 2
  local args=() port
  for port in "$@"; do args+=(--from "$port"); done
  "$E2E_PROBE" capture --name "quvex-e2e-rec" "${args[@]}" --seconds "$seconds" --wav "$E2E_OUT/$label.wav" \
    2>"$E2E_OUT/$label.log" || e2e_fail "recording $label failed: $(cat "$E2E_OUT/$label.log")"
}

# Holds a key of the on-screen keyboard and records until the app sounds; prints the stats of the
# recording that sounded. On a heavily loaded machine an X click is now and then never delivered as a
# press (the key is not drawn down): the key is then released and pressed again, at most three times.
e2e_play_note() {
  local label=$1
  shift
  local attempt stats
  for attempt in 1 2 3; do
    e2e_press "$@"
    if stats=$(e2e_capture_sound_within "$label" 10 0.01 "$E2E_APP_CLIENT:out_1" "$E2E_APP_CLIENT:out_2"); then
      echo "$stats"
      e2e_release
      return
    fi
    e2e_release
    "$E2E_IMPORT" -display "$DISPLAY" -window root "$E2E_OUT/$label-silent-attempt$attempt.png" 2>/dev/null
    e2e_log "$label: no sound after pressing (attempt $attempt): $stats" >&2
    sleep 1
  done
  e2e_fail "$label: the key made no sound in three attempts"
}

# Records short stretches until one holds sound (peak at least minPeak): prints its stats and returns 0,
# or prints the last stats and returns 1 when the time runs out.
e2e_capture_sound_within() {
  local label=$1 seconds=$2 minPeak=$3
  shift 3
  local deadline=$(($(date +%s) + seconds)) stats=""
  while :; do
    stats=$(e2e_capture "$label" 0.5 "$@") || exit 1
    [ "$(e2e_stat "$stats" nonfinite)" = "0" ] || e2e_fail "$label: non-finite samples ($stats)"
    if awk -v p="$(e2e_stat "$stats" peak)" -v m="$minPeak" 'BEGIN{exit !(p>=m)}'; then
      echo "$stats"
      return 0
    fi
    [ "$(date +%s)" -lt "$deadline" ] || { echo "$stats"; return 1; }
  done
}

# Field of a capture result line.
e2e_stat() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }

e2e_assert_sound() {
  local description=$1 stats=$2 minPeak=$3
  [ "$(e2e_stat "$stats" nonfinite)" = "0" ] || e2e_fail "$description: non-finite samples ($stats)"
  awk -v p="$(e2e_stat "$stats" peak)" -v m="$minPeak" 'BEGIN{exit !(p>=m)}' ||
    e2e_fail "$description: no sound (peak below $minPeak: $stats)"
  e2e_log "$description: sound ($stats)"
}

e2e_assert_silence() {
  local description=$1 stats=$2 maxPeak=$3
  [ "$(e2e_stat "$stats" nonfinite)" = "0" ] || e2e_fail "$description: non-finite samples ($stats)"
  awk -v p="$(e2e_stat "$stats" peak)" -v m="$maxPeak" 'BEGIN{exit !(p<=m)}' ||
    e2e_fail "$description: expected silence (peak above $maxPeak: $stats)"
  e2e_log "$description: silent ($stats)"
}
