#!/usr/bin/env bash
# The keyboard alone, after the one click that gives the window the
# keyboard: arrows and Home in the file list, the buttons' access keys
# (Alt+R, Alt+D, Alt+M), Tab and arrows and Enter in the destination dialog
# and its Mo&ve key, Alt+H A for the About box, Alt+C D for Configure,
# Default Path, and Alt+F X to leave. (Tab to Play and Space is in the play
# scenario.)
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds" W="$E2E_ROOT/d/waves" REF="$E2E_ROOT/ref"
mkdir -p "$S" "$W" "$REF"
e2e_wav "$S/chimes.wav" 3000
e2e_wav "$S/ding.wav" 4000
cp "$S"/*.wav "$REF"/
e2e_main "$S"
e2e_shot main
e2e_focus "$MAIN"
e2e_wait_focus "$MAIN" filMain

# The file list has the keyboard: Down, Up selects chimes.wav; Alt+R
# renames it.
e2e_keys "$MAIN" Down Up alt+r
e2e_next_window "Rename file"
e2e_wait_text "$WIN_FORM" txtOriFile chimes.wav
e2e_type "$WIN_FORM" gong.wav
e2e_wait_text "$WIN_FORM" txtDestName gong.wav
e2e_keys "$WIN_FORM" Return
e2e_answer Information Return
e2e_wait_gone "Rename file"
e2e_absent "$S/chimes.wav"
e2e_same "$S/gong.wav" "$REF/chimes.wav"

# The refresh selected ding.wav; Alt+D deletes it.
e2e_wait_selected "$MAIN" filMain ding.wav
e2e_keys "$MAIN" alt+d
e2e_answer Confirm Return
e2e_wait_absent "$S/ding.wav"

# gong.wav is selected; Alt+M. In the dialog: Tab to the drive selector,
# Down to d, Shift+Tab back to the directory list, Down to waves, Enter
# opens it, Alt+V moves, Enter answers Yes.
e2e_wait_selected "$MAIN" filMain gong.wav
e2e_keys "$MAIN" alt+m
e2e_dest "Move files"
e2e_keys "$DLG" Tab Down shift+Tab Down Return
e2e_wait_text "$DLG" dirCopy 'd:\waves'
e2e_shot move-to-waves
e2e_keys "$DLG" alt+v
e2e_answer Information Return
e2e_wait_gone "Move files"
e2e_wait_absent "$S/gong.wav"
e2e_same "$W/gong.wav" "$REF/chimes.wav"

e2e_keys "$MAIN" alt+h a
e2e_answer About Return
e2e_alive

e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini
[ -z "$(ls "$S")" ] || e2e_fail "c:\\sounds holds: $(ls "$S")"

# Started again in c:\sounds, now with two new files: Alt+C opens the
# Configure menu (the menu is the one the key names first; the Close button
# is reached by Tab or a click), and D its Default Path.
e2e_wav "$S/bell.wav" 3000
e2e_wav "$S/horn.wav" 3000
e2e_main "$S"
e2e_focus "$MAIN"
e2e_mark
e2e_keys "$MAIN" alt+c
e2e_wait_menu mnuConfig
e2e_keys "$MAIN" d
e2e_dest "Configure path"
e2e_keys "$DLG" Escape
e2e_wait_gone "Configure path"
e2e_alive

# Nothing is selected after the start; Home selects the first file, which
# Alt+D then deletes.
e2e_keys "$MAIN" Home alt+d
e2e_answer Confirm Return
e2e_wait_absent "$S/bell.wav"
e2e_exists "$S/horn.wav"

e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini
echo "keyboard: ok"
