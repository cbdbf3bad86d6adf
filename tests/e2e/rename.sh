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

# Types a new name into the rename dialog, which shows the old one.
rename_to() {  # old new
  e2e_next_window "Rename file"
  e2e_wait_text "$WIN_FORM" txtOriFile "$1"
  e2e_wait_focus "$WIN_FORM" txtDestName
  e2e_type "$WIN_FORM" "$2"
  e2e_wait_text "$WIN_FORM" txtDestName "$2"
}

# ding.wav becomes BELL.WAV, in the case typed.
e2e_click_row "$MAIN" filMain ding.wav
e2e_click "$MAIN" cmdRename
rename_to ding.wav BELL.WAV
e2e_shot rename-typed
e2e_keys frmRename Return
e2e_answer Information Return
e2e_wait_gone "Rename file"
e2e_absent "$S/ding.wav"
e2e_same "$S/BELL.WAV" "$REF/ding.wav"

# The refresh selected the first file, BELL.WAV: renaming it to chimes.wav,
# which exists, is refused.
e2e_wait_selected "$MAIN" filMain bell.wav
e2e_click "$MAIN" cmdRename
rename_to bell.wav chimes.wav
e2e_keys frmRename Return
e2e_answer Information Return
e2e_wait_gone "Rename file"
e2e_same "$S/BELL.WAV" "$REF/ding.wav"
e2e_same "$S/chimes.wav" "$REF/chimes.wav"

# Escape after typing a name: nothing changes.
e2e_click "$MAIN" cmdRename
rename_to bell.wav other.wav
e2e_keys frmRename Escape
e2e_wait_gone "Rename file"
e2e_absent "$S/other.wav"
[ "$(ls "$S" | tr '\n' ' ')" = "BELL.WAV chimes.wav " ] || e2e_fail "c:\\sounds holds: $(ls "$S")"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini
echo "rename: ok"
