# Shared steps of the end-to-end scenarios: a private X server, a fixture
# world of drives, the real binary, and bounded waits.
# Each scenario sources this file, then calls e2e_setup, and e2e_fail on a
# failed check. Everything started here is stopped on exit.
set -euo pipefail

: "${BELVANE_BIN:?path of the belvane binary}"
: "${E2E_OUT:?folder for screenshots and logs}"
: "${E2E_MAKEWAV:?path of the make_wav tool}"
WAIT_SECONDS="${WAIT_SECONDS:-20}"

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
  exit 1
}

# A private X server on a free display number.
e2e_start_x() {
  local fifo="$E2E_ROOT/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >"$E2E_OUT/xvfb.log" 2>&1 &
  e2e_pids+=($!)
  local number
  read -r -t "$WAIT_SECONDS" number <"$fifo" || e2e_fail "Xvfb did not start"
  export DISPLAY=":$number"
}

# The fixture: drives under $E2E_ROOT, the settings folder, sound to a file.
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
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_ROOT/audio.pipe"
  E2E_AUDIO="$E2E_ROOT/audio.raw"
  mkfifo "$SDL_DISKAUDIOFILE"
  cat 0<>"$SDL_DISKAUDIOFILE" >"$E2E_AUDIO" &
  e2e_pids+=($!)
  unset SDL_DISKAUDIODELAY
  unset QT_QPA_PLATFORM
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

# Starts the program in a host folder; its pid is in $APP_PID.
e2e_start_app() {
  (cd "$1" && exec "$BELVANE_BIN") >"$E2E_OUT/belvane.log" 2>&1 &
  APP_PID=$!
  e2e_pids+=("$APP_PID")
}

# Waits for a window whose title is exactly $1; prints its id.
e2e_wait_window() {
  local id
  id="$(timeout "$WAIT_SECONDS" xdotool search --sync --onlyvisible --name "^$1\$" | head -n1)" ||
    e2e_fail "no window \"$1\" within ${WAIT_SECONDS}s"
  echo "$id"
}

e2e_wait_gone() {  # title
  local end=$((SECONDS + WAIT_SECONDS))
  while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || e2e_fail "window \"$1\" still shown after ${WAIT_SECONDS}s"
    sleep 0.1
  done
}

# Waits for the program to end; fails unless its exit status is $1.
e2e_wait_exit() {
  local end=$((SECONDS + WAIT_SECONDS)) status=0
  while kill -0 "$APP_PID" 2>/dev/null; do
    [ $SECONDS -lt $end ] || e2e_fail "the program did not end within ${WAIT_SECONDS}s"
    sleep 0.1
  done
  wait "$APP_PID" || status=$?
  [ "$status" -eq "$1" ] || e2e_fail "exit status $status, expected $1"
}

# Clicks at a point of a window's client area (below its menu bar, whose
# height is what the window has beyond its client height).
e2e_click() {  # window client-height x y [count]
  local height
  height="$(e2e_height "$1")"
  xdotool mousemove --window "$1" "$3" $(($4 + height - $2)) click --repeat "${5:-1}" --delay 80 1
}

# Without a window manager a window gets the keyboard by a click: this one
# lands on the empty strip at the bottom of the main window's information
# label, where it does nothing else.
e2e_focus() {  # window
  xdotool mousemove --window "$1" 150 "$(($(e2e_height "$1") - 3))" click 1
  sleep 0.3
}

e2e_height() {  # window
  xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p'
}

# Types keys (to the window that has the keyboard).
e2e_keys() {  # window keys...
  shift
  xdotool key --delay 80 "$@"
}

e2e_screenshot() {  # name
  import -window root "$E2E_OUT/$1.png" 2>/dev/null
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

# The main window: client area 313 x 330 below its menu bar. Control
# centres in client coordinates, from its form.
MAIN_H=330
PLAY=(252 38) COPY=(252 86) MOVE=(252 118) RENAME=(252 150) DELETE=(252 181) CLOSE=(252 228)
DRIVES=(98 36)
dir_item() { echo "60 $((63 + 16 * $1))"; }   # the n-th line of the directory list
file_item() { echo "60 $((157 + 16 * $1))"; }  # the n-th line of the file list

# Starts the program in a host folder and waits for its main window ($MAIN).
e2e_main() {  # host-folder
  e2e_start_app "$1"
  MAIN="$(e2e_wait_window Belvane)"
  sleep 0.5
}

e2e_main_click() {  # x y [count]
  e2e_click "$MAIN" "$MAIN_H" "$1" "$2" "${3:-1}"
  sleep 0.3
}

# Screenshots are numbered in the order they are taken.
e2e_shots=0
e2e_shot() {  # name
  e2e_shots=$((e2e_shots + 1))
  e2e_screenshot "$(printf '%02d' "$e2e_shots")-$1"
}

# Waits for the window titled $1, keeps a screenshot of it, types the keys
# and waits for it to go away.
e2e_answer() {  # title keys...
  local title="$1" id
  shift
  id="$(e2e_wait_window "$title")"
  sleep 0.3
  e2e_shot "$(echo "$title" | tr -c 'A-Za-z0-9\n' '-')"
  xdotool key --delay 80 "$@"
  e2e_wait_gone "$title"
  sleep 0.3
}

# Fails when a window titled $1 shows within a short while. Passing is only
# as strong as the while is long; it is used where the program should do
# nothing, next to a positive check of the same path.
e2e_expect_no_window() {  # title [seconds]
  if timeout "${2:-1.5}" xdotool search --sync --onlyvisible --name "^$1\$" >/dev/null 2>&1; then
    e2e_fail "unexpected window \"$1\""
  fi
}

e2e_alive() {
  kill -0 "$APP_PID" 2>/dev/null || e2e_fail "the program ended"
}

e2e_exists() { [ -e "$1" ] || e2e_fail "missing on disk: $1"; }
e2e_absent() { [ ! -e "$1" ] || e2e_fail "still on disk: $1"; }

# Waits until a file is gone, or exists (the program acts after the box that
# asked has gone, so give it a moment).
e2e_wait_absent() {  # host-path
  local end=$((SECONDS + WAIT_SECONDS))
  while [ -e "$1" ]; do
    [ $SECONDS -lt $end ] || e2e_fail "still on disk after ${WAIT_SECONDS}s: $1"
    sleep 0.1
  done
}
e2e_wait_exists() {  # host-path
  local end=$((SECONDS + WAIT_SECONDS))
  while [ ! -e "$1" ]; do
    [ $SECONDS -lt $end ] || e2e_fail "not on disk after ${WAIT_SECONDS}s: $1"
    sleep 0.1
  done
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
# span of sound followed by half a second of silence) and prints its span
# as audio_span does.
e2e_wait_sound() {  # offset
  local end=$((SECONDS + WAIT_SECONDS)) span frames last total
  while :; do
    span="$("$E2E_AUDIOSPAN" "$E2E_AUDIO" "$OUT_CHANNELS" "$OUT_RATE" "$1")"
    frames="$(e2e_field frames "$span")" last="$(e2e_field last "$span")"
    total="$(e2e_field total "$span")"
    if [ "$frames" -gt 0 ] && [ $((total - last)) -gt $((OUT_RATE / 2)) ]; then
      echo "$span"
      return
    fi
    [ $SECONDS -lt $end ] || e2e_fail "no sound played out within ${WAIT_SECONDS}s ($span)"
    sleep 0.2
  done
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

# The destination dialog: client area 209 x 217, no menu.
DEST_H=217
DEST_ACTION=(104 152) DEST_CANCEL=(104 192)
dest_item() { echo "60 $((58 + 16 * $1))"; }  # the n-th line of its directory list

# Waits for the destination dialog under its caption ($DLG) and keeps a
# screenshot of it.
e2e_dest() {  # caption
  DLG="$(e2e_wait_window "$1")"
  sleep 0.3
  e2e_shot "$(echo "$1" | tr ' ' '-')"
}
e2e_dest_click() {  # x y [count]
  e2e_click "$DLG" "$DEST_H" "$1" "$2" "${3:-1}"
  sleep 0.3
}

# The menu bar above the client area (negative client y), and the one item
# of each menu, just below its title, by mouse.
MENU_FILE=17 MENU_CONFIG=70 MENU_HELP=127
e2e_menu_click() {  # menu-x
  e2e_main_click "$1" -11
  sleep 0.3
  e2e_shot menu
  e2e_main_click $(($1 + 10)) 11
}
