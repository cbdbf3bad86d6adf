#!/usr/bin/env bash
# Configure, Default Path: Cancel stores nothing; picking d:\waves and OK
# writes DefDir=d:\waves to marlune.ini in the Windows directory. The next
# start opens the main window there (Delete, answered Yes, removes the first
# file of d:\waves), and the destination dialog opens there too.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds" W="$E2E_ROOT/d/waves"
mkdir -p "$S" "$W"
for name in chimes ding; do e2e_wav "$S/$name.wav"; done
for name in gong bell; do e2e_wav "$W/$name.wav"; done
e2e_main "$S"
e2e_shot main

# Configure, Default Path by mouse (the keyboard has its own scenario).
e2e_menu mnuConfig mnuConfigPath
e2e_dest "Configure path"
e2e_click "$DLG" cmdCancel
e2e_wait_gone "Configure path"
e2e_no_ini

# To d:\waves by the keyboard in the drive selector and a double-click in
# the directory list.
e2e_menu mnuConfig mnuConfigPath
e2e_dest "Configure path"
e2e_dest_to_waves
e2e_shot configure-waves
e2e_click "$DLG" cmdOK
e2e_wait_gone "Configure path"
e2e_ini_defdir 'd:\waves'
# The main window stays where it was: its first file is chimes.wav.
e2e_wait_text "$MAIN" dirMain 'c:\sounds'
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Escape

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_ini_defdir 'd:\waves'

# Started again in c:\sounds, it opens on d:\waves with bell.wav selected.
e2e_main "$S"
e2e_wait_text "$MAIN" dirMain 'd:\waves'
e2e_shot main-restarted
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_wait_absent "$W/bell.wav"
e2e_exists "$W/gong.wav"
for name in chimes ding; do e2e_exists "$S/$name.wav"; done

# Copy opens on d:\waves as well: copying gong.wav (the first file again)
# there is a copy onto itself, refused by an error report.
e2e_wait_selected "$MAIN" filMain gong.wav
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_wait_text "$DLG" dirCopy 'd:\waves'
e2e_click "$DLG" cmdCopy
e2e_answer Confirm Return
e2e_answer "Belvane version 1.5" Return
e2e_keys "$DLG" Escape
e2e_wait_gone "Copy files"
e2e_exists "$W/gong.wav"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_ini_defdir 'd:\waves'
echo "configure: ok"
