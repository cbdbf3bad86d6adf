#!/usr/bin/env bash
# Browsing: double-clicking folders of the directory list moves the file list
# with it. An empty folder disables the file commands; a folder with files
# selects its first one; a click on another file selects that one. The
# commands' effect on disk shows which folder and file the window is on.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S/empty" "$S/zeta"
for name in ding chimes tada; do e2e_wav "$S/$name.wav"; done
echo "not a sound" >"$S/empty/readme.txt"
e2e_wav "$S/zeta/one.wav"
e2e_wav "$S/zeta/two.wav"
e2e_main "$S"
e2e_shot main-sounds

# The directory list reads c:\, sounds, then its folders: empty, zeta.
e2e_open_dir "$MAIN" dirMain empty 'c:\sounds\empty'
e2e_wait_text "$MAIN" lblNumWavs "Total wav's: 0"
e2e_shot main-empty
# No file: Delete is disabled and asks nothing. The main window takes the
# next double-click, so no box came up in between.
e2e_click "$MAIN" cmdDelete
e2e_open_dir "$MAIN" dirMain sounds 'c:\sounds'
e2e_expect_no_window Confirm
e2e_exists "$S/empty/readme.txt"

# Into zeta.
e2e_open_dir "$MAIN" dirMain zeta 'c:\sounds\zeta'
e2e_wait_selected "$MAIN" filMain one.wav
e2e_shot main-zeta
# The second file, clicked, is the one Delete removes.
e2e_click_row "$MAIN" filMain two.wav
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_wait_absent "$S/zeta/two.wav"
e2e_exists "$S/zeta/one.wav"
# After the refresh the first file is selected again.
e2e_wait_selected "$MAIN" filMain one.wav
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_wait_absent "$S/zeta/one.wav"
# Nothing else was touched.
for name in ding chimes tada; do e2e_exists "$S/$name.wav"; done
e2e_exists "$S/empty/readme.txt"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini
echo "browse: ok"
