#!/usr/bin/env bash
# The destination dialog opens with the keyboard where it was when it last
# closed, after a finished copy or move as after Cancel: a copy made with
# the list holding the keyboard, a move with the drive selector holding it,
# each by the action button's access key, so the keyboard stays put.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_openbox
e2e_world
S="$E2E_ROOT/c/sounds" W="$E2E_ROOT/d/waves"
mkdir -p "$S" "$W"
e2e_wav "$S/bell.wav"
e2e_wav "$S/chimes.wav"
e2e_main "$S"

# Copy with the keyboard in the list.
e2e_click_row "$MAIN" filMain chimes.wav
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_dest_to_waves
e2e_click_row "$DLG" dirCopy waves
e2e_wait_focus "$DLG" dirCopy
e2e_keys "$DLG" alt+c
e2e_answer Confirm Return
e2e_wait_gone "Copy files"
e2e_wait_exists "$W/chimes.wav"
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_wait_focus "$DLG" dirCopy

# Move with the keyboard in the drive selector; Cancel first, then the move.
e2e_keys "$DLG" Tab
e2e_wait_focus "$DLG" drvCopy
e2e_keys "$DLG" Escape
e2e_wait_gone "Copy files"
e2e_click_row "$MAIN" filMain bell.wav
e2e_click "$MAIN" cmdMove
e2e_dest "Move files"
e2e_wait_focus "$DLG" drvCopy
e2e_keys "$DLG" alt+v
e2e_answer Information Return
e2e_wait_gone "Move files"
e2e_wait_exists "$W/bell.wav"
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_wait_focus "$DLG" drvCopy
e2e_keys "$DLG" Escape
e2e_wait_gone "Copy files"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "refocus: ok"
