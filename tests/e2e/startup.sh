#!/usr/bin/env bash
# The real binary starts on a fixture drive, shows its main window "Belvane"
# listing the folder it was started in, and ends with status 0 when its
# File, Exit is chosen from the keyboard.
source "$(dirname "$0")/lib.sh"
e2e_setup
mkdir -p "$E2E_ROOT/c/sounds"
printf 'c=fixed,{root}/c\n' | e2e_drives
for name in ding chimes tada; do e2e_wav "$E2E_ROOT/c/sounds/$name.wav"; done
e2e_main "$E2E_ROOT/c/sounds"
e2e_wait_text "$MAIN" dirMain 'c:\sounds'
e2e_wait_text "$MAIN" lblNumWavs "Total wav's: 3"
e2e_screenshot main-window
geometry="$(xdotool getwindowgeometry "$MAIN_ID")"
echo "$geometry" | grep -q "Geometry: 313x" || e2e_fail "unexpected main window geometry: $geometry"
e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "startup: ok"
