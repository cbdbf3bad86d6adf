#!/usr/bin/env bash
# Rename: the new name typed into the dialog, Enter, then the Information
# box that tells the outcome. A free name renames the file; a name already
# there is refused and both files stay; Escape leaves everything alone.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds" REF="$E2E_ROOT/ref"
mkdir -p "$S" "$REF"
e2e_wav "$S/chimes.wav" 3000
e2e_wav "$S/ding.wav" 4000
cp "$S"/*.wav "$REF"/
e2e_main "$S"
e2e_shot main

# ding.wav (line 1) becomes BELL.WAV, in the case typed.
e2e_main_click $(file_item 1)
e2e_main_click "${RENAME[@]}"
e2e_wait_window "Rename file" >/dev/null
sleep 0.3
xdotool type --delay 60 BELL.WAV
e2e_shot rename-typed
e2e_keys "" Return
e2e_answer Information Return
e2e_wait_gone "Rename file"
e2e_absent "$S/ding.wav"
e2e_same "$S/BELL.WAV" "$REF/ding.wav"

# The refresh selected the first file, BELL.WAV: renaming it to chimes.wav,
# which exists, is refused.
e2e_main_click "${RENAME[@]}"
e2e_wait_window "Rename file" >/dev/null
sleep 0.3
xdotool type --delay 60 chimes.wav
e2e_keys "" Return
e2e_answer Information Return
e2e_wait_gone "Rename file"
e2e_same "$S/BELL.WAV" "$REF/ding.wav"
e2e_same "$S/chimes.wav" "$REF/chimes.wav"

# Escape after typing a name: nothing changes.
e2e_main_click "${RENAME[@]}"
e2e_wait_window "Rename file" >/dev/null
sleep 0.3
xdotool type --delay 60 other.wav
e2e_keys "" Escape
e2e_wait_gone "Rename file"
e2e_absent "$S/other.wav"
[ "$(ls "$S" | tr '\n' ' ')" = "BELL.WAV chimes.wav " ] || e2e_fail "c:\\sounds holds: $(ls "$S")"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini
echo "rename: ok"
