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
  [ -n "${E2E_ROOT:-}" ] && rm -rf "$E2E_ROOT"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  e2e_screenshot "failure" || true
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
e2e_setup() {
  mkdir -p "$E2E_OUT"
  E2E_ROOT="$(mktemp -d /tmp/belvane-e2e-XXXXXX)"
  export XDG_CONFIG_HOME="$E2E_ROOT/config"
  mkdir -p "$XDG_CONFIG_HOME/belvane"
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_ROOT/audio.raw" SDL_DISKAUDIODELAY=0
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
