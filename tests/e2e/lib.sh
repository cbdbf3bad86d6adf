# Shared steps of the end-to-end scenarios: a private X server, a fixture
# world of drives, the real binary, and bounded waits.
# Each scenario sources this file, then calls e2e_setup, and e2e_fail on a
# failed check. Everything started here is stopped on exit.
#
# The program tells where things are: with BELVANE_E2E_GEOMETRY set (by
# e2e_setup, to $E2E_OUT/places.tsv) it writes each window it shows, each
# control's name and screen rectangle, the rows of its lists in view, the
# texts of its labels and fields, where the keyboard is, and each window
# that goes (the format is in platform/screenreport/ScreenReport.h;
# places.awk reads it). Controls are named as in the forms (frmSound, cmdPlay, filMain,
# dirMain, drvMain, lblInfo, frmCopy, dirCopy, cmdOK, ...); a message box is
# the form MessageBox, its buttons named Yes, No, OK, Cancel; an open menu is
# the form named as its menu item (mnuFile, with the place mnuFileExit).
# Nothing here sleeps for a fixed time: every wait polls something the
# program or the system shows, for at most $WAIT_SECONDS, and fails naming
# what it waited for.
#
#   e2e_main DIR [ARGS...]      start the program, wait for its main window;
#                               $MAIN is its form (frmSound), $MAIN_ID its X id
#   e2e_click FORM CONTROL [N]  click (N times) at the centre of a control
#   e2e_click_row FORM LIST TEXT [N]   click the row TEXT of a list (one
#                               click waits until the row is selected)
#   e2e_open_dir FORM LIST TEXT PATH   double-click a folder of a directory
#                               list and wait until the list shows PATH
#   e2e_keys FORM KEYS...       wait until FORM has the keyboard, type keys
#   e2e_type FORM TEXT          the same, typing a text
#   e2e_focus FORM              the one click that gives a window the keyboard
#   e2e_menu MENU ITEM          choose a menu item of the main window by mouse
#   e2e_mark; e2e_wait_menu MENU        a menu opened after the mark
#   e2e_next_window TITLE       the next window shown must be TITLE; sets
#                               $WIN_FORM, $WIN_ID, $WIN_POS
#   e2e_answer TITLE KEYS...    that window: keys, then wait for it to go
#   e2e_dest CAPTION            the destination dialog ($DLG is frmCopy)
#   e2e_dest_to_waves           that dialog, from c:\sounds to d:\waves
#   e2e_wait_window TITLE / e2e_wait_gone TITLE   a window on screen / not
#   e2e_wait_selected FORM LIST TEXT    a list's selected row
#   e2e_wait_text FORM CONTROL GLOB     a control's text (\n for line breaks)
#   e2e_wait_focus FORM [CONTROL]       where the keyboard is
#   e2e_until WHAT COMMAND...   poll a command until it succeeds ($E2E_GOT
#                               holds its output)
#   e2e_places QUESTION ARGS... ask places.awk about the report
# Every window the program shows must be expected by e2e_next_window (or a
# helper that calls it): a wait that sees another window fails at once.
set -euo pipefail

: "${BELVANE_BIN:?path of the belvane binary}"
: "${E2E_OUT:?folder for screenshots and logs}"
: "${E2E_MAKEWAV:?path of the make_wav tool}"
WAIT_SECONDS="${WAIT_SECONDS:-20}"
E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

e2e_pids=()
e2e_cleanup() {
  local pid
  for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${E2E_ROOT:-}" ] && [ -z "${E2E_KEEP:-}" ] && rm -rf "$E2E_ROOT"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  e2e_screenshot "failure" || true
  if [ -s "$E2E_OUT/belvane.log" ]; then
    echo "--- the program's output:" >&2
    cat "$E2E_OUT/belvane.log" >&2
  fi
  if [ -n "${E2E_XPID:-}" ] && ! kill -0 "$E2E_XPID" 2>/dev/null; then
    echo "--- the X server $DISPLAY (pid $E2E_XPID) has ended; its log:" >&2
    tail -n 20 "$E2E_OUT/xvfb.log" >&2
  fi
  echo "--- the program's screen report: $E2E_PLACES" >&2
  exit 1
}

# Runs a command until it succeeds, for at most $WAIT_SECONDS; its output
# is left in $E2E_GOT. While waiting, a window the scenario did not expect
# fails the wait at once (it would hold the program up until the timeout).
e2e_until() {  # what command...
  local what="$1" end=$((SECONDS + WAIT_SECONDS)) other
  shift
  until E2E_GOT="$("$@")"; do
    if [ "${E2E_WATCH_WINDOWS:-1}" = 1 ] && other="$(e2e_places window "$E2E_SEEN")"; then
      e2e_fail "while waiting for $what, the program showed an unexpected window: $(e2e_describe "$other")"
    fi
    [ $SECONDS -lt $end ] || e2e_fail "timed out after ${WAIT_SECONDS}s waiting for $what${E2E_GOT:+ (last seen: $E2E_GOT)}"
    sleep 0.05
  done
}

# Asks places.awk a question about the screen report (see its header).
e2e_places() {  # question [args...]
  [ -f "$E2E_PLACES" ] || return 1
  awk -F'\t' -v q="$1" -v a="${2:-}" -v b="${3:-}" -v c="${4:-}" -f "$E2E_DIR/places.awk" "$E2E_PLACES"
}

# Succeeds when the answer to a question is exactly $1.
e2e_places_is() {  # expected question [args...]
  local want="$1" got
  shift
  got="$(e2e_places "$@")" || return 1
  echo "$got"
  [ "$got" = "$want" ]
}

# A private X server on a free display number. It never starts afresh when
# its last client leaves (between two runs of the program, after a
# screenshot): meanwhile it would turn away whoever connects next.
e2e_start_x() {
  local fifo="$E2E_ROOT/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >"$E2E_OUT/xvfb.log" 2>&1 &
  E2E_XPID=$!
  e2e_pids+=($!)
  local number
  read -r -t "$WAIT_SECONDS" number <"$fifo" || e2e_fail "Xvfb did not start"
  export DISPLAY=":$number"
}

# The fixture: drives under $E2E_ROOT, the settings folder, sound to a file,
# and the screen report.
# The disk driver keeps its real-time pace: without it a paused device
# writes silence as fast as the disk takes it (over 100 MB a second).
# The program closes its device when idle, and the driver starts its file
# anew at each open; so the driver writes into a pipe and one reader, which
# holds the pipe open for writing too and never sees its end, keeps
# everything in $E2E_AUDIO.
e2e_setup() {
  rm -rf "$E2E_OUT"
  mkdir -p "$E2E_OUT"
  E2E_ROOT="$(mktemp -d /tmp/belvane-e2e-XXXXXX)"
  export XDG_CONFIG_HOME="$E2E_ROOT/config"
  mkdir -p "$XDG_CONFIG_HOME/belvane"
  # A home of the fixture's own, without a data folder as a new account
  # has it: a Delete's files go to the trash there, never to the user's.
  export HOME="$E2E_ROOT/home" XDG_DATA_HOME="$E2E_ROOT/home/.local/share"
  mkdir -p "$HOME"
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_ROOT/audio.pipe"
  E2E_AUDIO="$E2E_ROOT/audio.raw"
  mkfifo "$SDL_DISKAUDIOFILE"
  cat 0<>"$SDL_DISKAUDIOFILE" >"$E2E_AUDIO" &
  e2e_pids+=($!)
  unset SDL_DISKAUDIODELAY
  unset QT_QPA_PLATFORM
  export BELVANE_E2E_GEOMETRY="$E2E_OUT/places.tsv"
  E2E_PLACES="$BELVANE_E2E_GEOMETRY" E2E_SEEN=0 E2E_MARK=0
  e2e_start_x
}

# Writes drives.ini from the [Drives] body on standard input ({root} stands
# for the fixture folder); the Windows directory is C:\WINDOWS.
e2e_drives() {
  { echo "[Drives]"; sed "s|{root}|$E2E_ROOT|g"; printf '[Windows]\nDir=C:\\WINDOWS\n'; } \
    >"$XDG_CONFIG_HOME/belvane/drives.ini"
}

# Writes a short 16-bit mono WAV file (a sine tone) with libsndfile.
e2e_wav() {  # host-path [frames]
  "$E2E_MAKEWAV" "$1" "${2:-4410}"
}

# Starts the program in a host folder, with the arguments given; its pid is
# in $APP_PID.
e2e_start_app() {  # host-folder [arguments...]
  (cd "$1" && shift && exec "$BELVANE_BIN" "$@") >"$E2E_OUT/belvane.log" 2>&1 &
  APP_PID=$!
  e2e_pids+=("$APP_PID")
}

# "title" (kind form: message) from a window line of places.awk.
e2e_describe() {  # window-line
  local pos kind form id title text
  IFS=$'\037' read -r pos kind form id title text <<<"$1"
  echo "\"$title\" ($kind $form${text:+: $text})"
}

# Waits for the next window the program shows after the last one expected
# and fails unless it is titled $1. Sets $WIN_FORM, $WIN_ID and $WIN_POS.
e2e_next_window() {  # title
  local pos kind form id title text
  E2E_WATCH_WINDOWS=0 e2e_until "the window \"$1\"" e2e_places window "$E2E_SEEN"
  IFS=$'\037' read -r pos kind form id title text <<<"$E2E_GOT"
  [ "$title" = "$1" ] || e2e_fail "expected the window \"$1\", the program showed $(e2e_describe "$E2E_GOT")"
  E2E_SEEN=$pos WIN_FORM=$form WIN_ID=$id WIN_POS=$pos
}

# Waits until a window titled $1 is on the screen; prints its X id.
e2e_wait_window() {  # title
  e2e_until "a window \"$1\" on the screen" e2e_places titled "$1"
  echo "${E2E_GOT#* }"
}

e2e_wait_gone() {  # title
  e2e_until "the window \"$1\" to go" e2e_not e2e_places titled "$1"
}
e2e_not() { ! "$@" >/dev/null; }

# Waits until the window of form $1 shown at position $2 has gone.
e2e_wait_hidden() {  # form position
  e2e_until "$1 to go" e2e_places hidden "$1" "$2"
}

# Waits for the program to end; fails unless its exit status is $1, or when
# it showed a window no step expected.
e2e_wait_exit() {
  local status=0 other
  e2e_until "the program to end" e2e_not kill -0 "$APP_PID"
  wait "$APP_PID" || status=$?
  [ "$status" -eq "$1" ] || e2e_fail "exit status $status, expected $1"
  if other="$(e2e_places window "$E2E_SEEN")"; then
    e2e_fail "the program showed a window no step expected: $(e2e_describe "$other")"
  fi
}

# Clicks at a point of the screen, N times. The server takes the move and
# the clicks in order, so nothing needs to wait in between (and
# "mousemove --sync" hangs when the pointer is there already).
e2e_click_at() {  # x y [count]
  xdotool mousemove "$1" "$2" click --repeat "${3:-1}" --delay 80 1
}

# Clicks at the centre of a control of a window on the screen.
e2e_click() {  # form control [count]
  local x y w h visible enabled
  e2e_until "$1.$2 on the screen" e2e_places place "$1" "$2"
  read -r x y w h visible enabled <<<"$E2E_GOT"
  [ "$visible" = 1 ] || e2e_fail "$1.$2 is hidden"
  e2e_click_at $((x + w / 2)) $((y + h / 2)) "${3:-1}"
}

# Clicks a row of a list by its text; a single click then waits until the
# row is selected.
e2e_click_row() {  # form list text [count]
  local x y w h selected index
  e2e_until "the row \"$3\" in $1.$2" e2e_places row "$1" "$2" "$3"
  read -r x y w h selected index <<<"$E2E_GOT"
  e2e_click_at $((x + w / 2)) $((y + h / 2)) "${4:-1}"
  [ "${4:-1}" != 1 ] || e2e_wait_selected "$1" "$2" "$3"
}

# Opens a folder of a directory list by a double-click and waits until the
# list shows the directory expected.
e2e_open_dir() {  # form list text path
  e2e_click_row "$1" "$2" "$3" 2
  e2e_wait_text "$1" "$2" "$4"
}

e2e_wait_selected() {  # form list text
  e2e_until "\"$3\" selected in $1.$2" e2e_places_is "$3" selected "$1" "$2"
}

# Waits until a control's text matches a shell pattern (in which a
# backslash is itself, as in DOS paths).
e2e_wait_text() {  # form control pattern
  e2e_until "the text \"$3\" in $1.$2" e2e_text_matches "$@"
}
e2e_text_matches() {
  local got pattern="${3//\\/\\\\}"
  got="$(e2e_places text "$1" "$2")" || return 1
  echo "$got"
  # shellcheck disable=SC2053
  [[ $got == $pattern ]]
}

# Waits until the window of form $1 (and its control $2) has the keyboard.
e2e_wait_focus() {  # form [control]
  e2e_until "the keyboard in $1${2:+.$2}" e2e_focus_in "$@"
}
e2e_focus_in() {
  local got
  got="$(e2e_places focus)" || return 1
  echo "$got"
  [ "${got% *}" = "$1" ] && { [ -z "${2:-}" ] || [ "${got#* }" = "$2" ]; }
}

# Types keys, once the window of form $1 has the keyboard.
e2e_keys() {  # form keys...
  e2e_wait_focus "$1"
  shift
  xdotool key --delay 80 "$@"
}

e2e_type() {  # form text
  e2e_wait_focus "$1"
  xdotool type --delay 60 "$2"
}

# Without a window manager a window gets the keyboard by a click: this one
# lands on the empty strip at the bottom of the window's client area, where
# it does nothing else.
e2e_focus() {  # form
  local x y w h visible enabled
  e2e_until "$1 on the screen" e2e_places place "$1" "$1"
  read -r x y w h visible enabled <<<"$E2E_GOT"
  e2e_click_at $((x + w / 2)) $((y + h - 3))
  e2e_wait_focus "$1"
}

e2e_screenshot() {  # name
  import -window root "$E2E_OUT/$1.png" 2>/dev/null
}

# Remembers the report's current position; e2e_wait_menu looks after it.
e2e_mark() {
  E2E_MARK="$(e2e_places last 2>/dev/null || echo 0)"
}

e2e_wait_menu() {  # menu
  e2e_until "the menu $1 to open" e2e_places menu "$1" "$E2E_MARK"
}

# ---------------------------------------------------------------------------
# The shared world of the scenarios: two fixed drives c and d, a floppy
# drive a whose medium is missing, and the Windows directory C:\WINDOWS,
# which holds marlune.ini.
e2e_world() {
  mkdir -p "$E2E_ROOT/c" "$E2E_ROOT/d"
  printf 'c=fixed,{root}/c\nd=fixed,{root}/d\na=floppy,{root}/floppy\n' | e2e_drives
  E2E_INI="$E2E_ROOT/c/WINDOWS/marlune.ini"
}

# Starts the program in a host folder and waits for its main window: $MAIN
# is its form, $MAIN_ID its X window.
e2e_main() {  # host-folder [arguments...]
  e2e_start_app "$@"
  e2e_next_window Belvane
  MAIN=$WIN_FORM MAIN_ID=$WIN_ID
}

# Screenshots are numbered in the order they are taken.
e2e_shots=0
e2e_shot() {  # name
  e2e_shots=$((e2e_shots + 1))
  e2e_screenshot "$(printf '%02d' "$e2e_shots")-$1"
}

# Waits for the window titled $1 to come next, keeps a screenshot of it
# once it has the keyboard, types the keys and waits for it to go away.
e2e_answer() {  # title keys...
  local title="$1"
  shift
  e2e_next_window "$title"
  e2e_wait_focus "$WIN_FORM"
  e2e_shot "$(echo "$title" | tr -c 'A-Za-z0-9\n' '-')"
  xdotool key --delay 80 "$@"
  e2e_wait_hidden "$WIN_FORM" "$WIN_POS"
}

# Fails when a window titled $1 is on the screen or was shown and not
# expected. A check of the moment: put it after a step that the program
# could only have taken after the window would have come (every later wait
# also fails on a window nobody expected).
e2e_expect_no_window() {  # title
  local other
  if e2e_places titled "$1" >/dev/null; then e2e_fail "unexpected window \"$1\""; fi
  if other="$(e2e_places window "$E2E_SEEN")"; then
    e2e_fail "unexpected window $(e2e_describe "$other")"
  fi
}

e2e_alive() {
  kill -0 "$APP_PID" 2>/dev/null || e2e_fail "the program ended"
}

e2e_exists() { [ -e "$1" ] || e2e_fail "missing on disk: $1"; }
e2e_absent() { [ ! -e "$1" ] || e2e_fail "still on disk: $1"; }

# Waits until a file is gone, or exists (the program acts after the box that
# asked has gone).
e2e_wait_absent() {  # host-path
  e2e_until "$1 to go from the disk" e2e_not test -e "$1"
}
e2e_wait_exists() {  # host-path
  e2e_until "$1 on the disk" test -e "$1"
}

# Fails unless two files hold the same bytes.
e2e_same() { cmp -s "$1" "$2" || e2e_fail "$1 differs from $2"; }

# marlune.ini: absent, or holding exactly the default directory given.
e2e_no_ini() { [ ! -e "$E2E_INI" ] || e2e_fail "marlune.ini written: $(cat "$E2E_INI")"; }
e2e_ini_defdir() {  # value
  [ -f "$E2E_INI" ] || e2e_fail "no marlune.ini at $E2E_INI"
  local section value
  section="$(tr -d '\r' <"$E2E_INI" | grep -ci '^\[Defaults\]$' || true)"
  [ "$section" = 1 ] || e2e_fail "marlune.ini has no single [Defaults]: $(cat "$E2E_INI")"
  value="$(tr -d '\r' <"$E2E_INI" | sed -n 's/^DefDir=//p')"
  [ "$value" = "$1" ] || e2e_fail "DefDir is \"$value\", expected \"$1\""
}

# Sound: the program opens its device as 32-bit float stereo at 44,100 Hz
# and the disk driver takes that as it is, so the fixture's 22,050 Hz mono
# tone comes out as twice as many frames on two channels.
OUT_RATE=44100 OUT_CHANNELS=2
e2e_audio_size() { stat -c %s "$E2E_AUDIO" 2>/dev/null || echo 0; }

# Waits until a sound has played out after byte $1 of the driver's file (a
# span of sound followed by half a second of silence) and leaves its span,
# as audio_span prints it, in $SPAN.
e2e_wait_sound() {  # offset
  e2e_until "a sound to play out after byte $1" e2e_played_out "$1"
  SPAN="$E2E_GOT"
}
e2e_played_out() {
  local span frames last total
  span="$("$E2E_AUDIOSPAN" "$E2E_AUDIO" "$OUT_CHANNELS" "$OUT_RATE" "$1")" || return 1
  echo "$span"
  frames="$(e2e_field frames "$span")" last="$(e2e_field last "$span")"
  total="$(e2e_field total "$span")"
  [ "$frames" -gt 0 ] && [ $((total - last)) -gt $((OUT_RATE / 2)) ]
}

e2e_field() { echo "$2" | sed -n "s/.*\\b$1=\\([-0-9.]*\\).*/\\1/p"; }

# Fails unless a span lasts $2 output frames (within 2 %) at about $3 Hz.
e2e_expect_span() {  # span frames hz
  local frames hz
  frames="$(e2e_field frames "$1")" hz="$(e2e_field hz "$1")"
  [ $((frames * 100)) -ge $(($2 * 98)) ] && [ $((frames * 100)) -le $(($2 * 102)) ] ||
    e2e_fail "sound of $frames frames, expected $2 ($1)"
  hz="${hz%.*}"
  [ "$hz" -ge $(($3 - 10)) ] && [ "$hz" -le $(($3 + 10)) ] ||
    e2e_fail "sound at $hz Hz, expected $3 ($1)"
}

# Waits for the destination dialog under its caption ($DLG is its form) and
# keeps a screenshot of it once it has the keyboard.
e2e_dest() {  # caption
  e2e_next_window "$1"
  DLG=$WIN_FORM
  e2e_wait_focus "$DLG"
  e2e_shot "$(echo "$1" | tr ' ' '-')"
}

# Steps the destination dialog, open on c:\sounds, to d:\waves: a click on
# the current folder gives its directory list the keyboard, Tab is the
# drive selector (a:, c:, d:), Down picks d, and a double-click on waves in
# d:\ enters it.
e2e_dest_to_waves() {
  e2e_click_row "$DLG" dirCopy sounds
  e2e_wait_focus "$DLG" dirCopy
  e2e_keys "$DLG" Tab Down
  e2e_open_dir "$DLG" dirCopy waves 'd:\waves'
}

# Chooses an item of a menu of the main window by mouse: a click on the
# menu's title, then on the item once the menu is open.
e2e_menu() {  # menu item
  e2e_mark
  e2e_click "$MAIN" "$1"
  e2e_wait_menu "$1"
  e2e_shot menu
  e2e_click "$1" "$2"
}

# Whether the pointer's shape (pointer_shape's fingerprint) is, or is not,
# the one given.
e2e_is_shape() { [ "$("$E2E_POINTERSHAPE")" = "$1" ]; }
e2e_not_shape() { local now; now="$("$E2E_POINTERSHAPE")" && [ "$now" != "$1" ]; }

# Another program's window for drag and drop (dnd_peer), at the top left of
# the screen: "target" takes one drop, "source PATH" drags PATH out,
# "sources PATH..." drags each in turn (dnd_peer.cpp). It writes what
# happens to $PEER_LOG; e2e_peer_said waits for a line.
e2e_peer() {  # target | source PATH | sources PATH...
  : "${E2E_DNDPEER:?path of the dnd_peer tool}"
  # A source stays after its drag, as a program does: the last one goes.
  if [ -n "${PEER_PID:-}" ]; then kill "$PEER_PID" 2>/dev/null || true; fi
  PEER_LOG="$E2E_OUT/peer-$1.log"
  : >"$PEER_LOG"
  "$E2E_DNDPEER" "$1" "$PEER_LOG" "${@:2}" >>"$E2E_OUT/peer.err" 2>&1 &
  PEER_PID=$!
  e2e_pids+=("$PEER_PID")
  e2e_peer_said '^ready$'
}
e2e_peer_said() {  # extended regular expression
  e2e_until "the other program to write \"$1\"" grep -E "$1" "$PEER_LOG"
}

# Presses at a point, moves past the drag distance and on to another
# point, then moves once more there, so that the drop target has had the
# drag's position before the button goes up (the caller releases it).
e2e_drag_to() {  # from-x from-y to-x to-y
  xdotool mousemove "$1" "$2" mousedown 1
  xdotool mousemove "$(($1 + 6))" "$2" mousemove "$(($1 + 20))" "$2"
  xdotool mousemove "$3" "$4" mousemove "$(($3 + 2))" "$(($4 + 2))"
}
e2e_release() { xdotool mouseup 1; }

# The sizes of the icon a window carries for the desktop (_NET_WM_ICON),
# one "WxH" a line, smallest first.
e2e_icon_sizes() {  # window-id
  xprop -len 4000000 -id "$1" -notype _NET_WM_ICON 2>/dev/null |
    sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -n -u
}

# Whether sound has come out past byte $1 of the driver's file: its first
# span has begun.
e2e_audio_past() {  # offset
  local span
  span="$("$E2E_AUDIOSPAN" "$E2E_AUDIO" "$OUT_CHANNELS" "$OUT_RATE" "$1")" || return 1
  [ "$(e2e_field frames "$span")" -gt 0 ]
}

# ---------------------------------------------------------------------------
# A real window manager, window-manager hints, read-back colours, what a
# screen reader hears, and a Wayland compositor.

# Starts openbox on the scenario's X server and waits until it owns the
# screen (it names itself on the root window).
e2e_openbox() {
  command -v openbox >/dev/null || e2e_fail "openbox is not installed (apt-get install openbox)"
  openbox --sm-disable >"$E2E_OUT/openbox.log" 2>&1 &
  e2e_pids+=($!)
  e2e_until "openbox to manage the screen" e2e_wm_named
}
e2e_wm_named() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The value of a window property as xprop prints it after its name and
# type ("window id # 0x...", "_NET_WM_STATE_MODAL"); empty when not set.
e2e_xprop() {  # window-id property
  xprop -id "$1" "$2" 2>/dev/null | sed -nE 's/^[^(]*\([^)]*\)(:| =) ?//p'
}

# The X window that the window manager's frame of a client window is (the
# client's ancestor just below the root), and its geometry "x y w h".
e2e_frame_geometry() {  # client-window-id
  local id="$1" parent root
  while :; do
    parent="$(xwininfo -children -id "$id" 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')"
    root="$(xwininfo -children -id "$id" 2>/dev/null | sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p')"
    [ -n "$parent" ] || return 1
    [ "$parent" = "$root" ] && break
    id="$parent"
  done
  xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}

# The X ids of the windows the window manager stacks, bottom to top, in
# decimal (as the screen report gives them).
e2e_stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g' |
    tr ' ' '\n' | while read -r id; do [ -n "$id" ] && printf '%d\n' "$id"; done
}

# The contrast of each text region of a screenshot (contrast.py): regions
# are "name x y w h"; fails with the figures when one is below $2.
e2e_contrast() {  # screenshot minimum region...
  local shot="$1" minimum="$2"
  shift 2
  /usr/bin/python3 "$E2E_DIR/contrast.py" "$shot" "$minimum" "$@" >"$E2E_OUT/contrast.txt" ||
    e2e_fail "text below ${minimum}:1 contrast in $shot: $(tr '\n' ';' <"$E2E_OUT/contrast.txt")"
}

# "name x y w h" of a control from the screen report, for e2e_contrast.
e2e_region() {  # form control
  local x y w h visible enabled
  e2e_until "$1.$2 on the screen" e2e_places place "$1" "$2"
  read -r x y w h visible enabled <<<"$E2E_GOT"
  echo "$2 $x $y $w $h"
}

# Reruns the scenario on a session bus and in a runtime folder of its own,
# where the accessibility bus puts its socket (and a compositor its own),
# so that runs side by side never meet. Call first of all.
e2e_own_session() {  # "$0" "$@"
  [ -n "${E2E_OWN_SESSION:-}" ] && return 0
  command -v dbus-run-session >/dev/null ||
    { echo "FAIL: dbus-run-session is missing (apt-get install dbus)" >&2; exit 1; }
  local runtime status=0
  runtime="$(mktemp -d /tmp/belvane-session-XXXXXX)"
  chmod 700 "$runtime"
  E2E_OWN_SESSION=1 XDG_RUNTIME_DIR="$runtime" dbus-run-session -- bash "$@" || status=$?
  rm -rf "$runtime"
  # The run inside cleaned up after itself; this shell started nothing.
  trap - EXIT
  exit "$status"
}

# Starts a11y_events.py on the accessibility bus, writing what a screen
# reader is told to $E2E_EVENTS; it listens before the program starts.
e2e_listen_a11y() {
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is not installed"
  E2E_EVENTS="$E2E_OUT/events.tsv"
  : >"$E2E_EVENTS"
  /usr/bin/python3 "$E2E_DIR/a11y_events.py" "$E2E_EVENTS" 2>"$E2E_OUT/listener.log" &
  e2e_pids+=($!)
  e2e_until "the screen reader's listener" grep -q '^listening$' "$E2E_EVENTS"
}

# Runs a11y_tree.py, which reads the program's accessible tree over AT-SPI
# (see its header), with its arguments, for at most $WAIT_SECONDS.
e2e_a11y_tree() { /usr/bin/python3 "$E2E_DIR/a11y_tree.py" "$@" "$WAIT_SECONDS"; }

# The number of lines of $E2E_EVENTS, for e2e_events_since.
e2e_events_mark() { wc -l <"$E2E_EVENTS"; }

# The events after line $1 of $E2E_EVENTS.
e2e_events_since() { tail -n "+$(($1 + 1))" "$E2E_EVENTS"; }

# Waits until an event matching an extended regular expression has come
# after line $1.
e2e_wait_event() {  # mark regex
  e2e_until "the screen reader to be told /$2/" e2e_event_after "$1" "$2"
}
e2e_event_after() { e2e_events_since "$1" | grep -E "$2"; }
