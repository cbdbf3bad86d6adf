#!/usr/bin/env bash
# Copy and Move through the destination dialog. Copy into the listed folder
# itself fails with an error report and leaves the dialog open; Escape
# cancels; the dialog's drive selector, from the keyboard, and a
# double-click in its directory list reach d:\waves; Copy answered No keeps
# the dialog open, Yes copies and closes; Move, answered Yes, moves the file
# and the main window selects its first remaining file.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds" W="$E2E_ROOT/d/waves" REF="$E2E_ROOT/ref"
mkdir -p "$S" "$W" "$REF"
e2e_wav "$S/chimes.wav" 3000
e2e_wav "$S/ding.wav" 4000
e2e_wav "$S/tada.wav" 5000
cp "$S"/*.wav "$REF"/
e2e_main "$S"
e2e_shot main

# Copy tada.wav. The dialog opens on the listed folder.
e2e_click_row "$MAIN" filMain tada.wav
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_wait_text "$DLG" dirCopy 'c:\sounds'
e2e_click "$DLG" cmdCopy
e2e_answer Confirm Return
# Onto itself: the error report, then the dialog is still there.
e2e_answer "Belvane version 1.5" Return
e2e_wait_window "Copy files" >/dev/null
e2e_same "$S/tada.wav" "$REF/tada.wav"
# Escape cancels.
e2e_keys "$DLG" Escape
e2e_wait_gone "Copy files"
[ -z "$(ls "$W")" ] || e2e_fail "something was copied: $(ls "$W")"

# Again, to d:\waves by the keyboard in the drive selector and a
# double-click in the directory list.
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_dest_to_waves
e2e_shot copy-to-waves
e2e_click "$DLG" cmdCopy
e2e_answer Confirm Escape
e2e_wait_window "Copy files" >/dev/null
e2e_absent "$W/tada.wav"
e2e_click "$DLG" cmdCopy
e2e_answer Confirm Return
e2e_wait_gone "Copy files"
e2e_wait_exists "$W/tada.wav"
e2e_same "$W/tada.wav" "$REF/tada.wav"
e2e_same "$S/tada.wav" "$REF/tada.wav"

# Move ding.wav: the dialog is still on d:\waves. The move asks in an
# Information box.
e2e_click_row "$MAIN" filMain ding.wav
e2e_click "$MAIN" cmdMove
e2e_dest "Move files"
e2e_wait_text "$DLG" dirCopy 'd:\waves'
e2e_click "$DLG" cmdCopy
e2e_answer Information Return
e2e_wait_gone "Move files"
e2e_wait_absent "$S/ding.wav"
e2e_same "$W/ding.wav" "$REF/ding.wav"
# The refresh selected the first file, chimes.wav: Delete removes it.
e2e_wait_selected "$MAIN" filMain chimes.wav
e2e_shot main-after-move
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_wait_absent "$S/chimes.wav"
e2e_same "$S/tada.wav" "$REF/tada.wav"
[ "$(ls "$W" | sort | tr '\n' ' ')" = "ding.wav tada.wav " ] || e2e_fail "d:\\waves holds: $(ls "$W")"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini
echo "copymove: ok"
