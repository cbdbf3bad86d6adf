#!/usr/bin/env bash
# The real binary starts on a fixture drive, shows its main window "Belvane"
# listing the folder it was started in, and ends with status 0 when its Close
# File, Exit is chosen from the keyboard.
source "$(dirname "$0")/lib.sh"
e2e_setup
mkdir -p "$E2E_ROOT/c/sounds"
printf 'c=fixed,{root}/c\n' | e2e_drives
for name in ding chimes tada; do e2e_wav "$E2E_ROOT/c/sounds/$name.wav"; done
e2e_start_app "$E2E_ROOT/c/sounds"
win="$(e2e_wait_window Belvane)"
sleep 0.5
e2e_screenshot main-window
geometry="$(xdotool getwindowgeometry "$win")"
echo "$geometry" | grep -q "Geometry: 313x" || e2e_fail "unexpected main window geometry: $geometry"
e2e_focus "$win"
e2e_keys "$win" alt+f x
e2e_wait_exit 0
echo "startup: ok"
