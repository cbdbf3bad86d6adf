#!/usr/bin/env bash
# Drives from the keyboard: Tab reaches the drive selector, the arrow keys
# pick a drive. The floppy drive without a medium says "Please insert a
# disk." and nothing else; the window stays where it was, and drive d then
# lists the files of its root, as Delete there shows.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S"
for name in ding chimes; do e2e_wav "$S/$name.wav"; done
for name in gong bell; do e2e_wav "$E2E_ROOT/d/$name.wav"; done
e2e_main "$S"
e2e_shot main-c

# The file list has the keyboard; two steps back in tab order are the
# directory list, then the drive selector. Its list reads a:, c:, d:.
e2e_focus "$MAIN"
e2e_wait_focus "$MAIN" filMain
e2e_keys "$MAIN" shift+Tab shift+Tab Up
e2e_answer Information Return
e2e_alive
e2e_shot main-after-floppy
# The window is still on c:\sounds and works: the clicked file is deleted.
# Only the one box came: the window takes the clicks, and the next window is
# the question.
e2e_wait_text "$MAIN" drvMain 'c:*'
e2e_wait_text "$MAIN" dirMain 'c:\sounds'
e2e_click_row "$MAIN" filMain ding.wav
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_wait_absent "$S/ding.wav"
e2e_exists "$S/chimes.wav"
# A single click on the current folder gives the directory list the
# keyboard and does nothing else; one step back is the drive selector.
e2e_click_row "$MAIN" dirMain sounds
e2e_wait_focus "$MAIN" dirMain
e2e_keys "$MAIN" shift+Tab Down
e2e_wait_text "$MAIN" dirMain 'd:\'
e2e_shot main-d
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
# Drive d's root is listed: its first file (bell.wav) is gone.
e2e_wait_absent "$E2E_ROOT/d/bell.wav"
e2e_exists "$E2E_ROOT/d/gong.wav"
e2e_exists "$S/chimes.wav"
[ ! -e "$E2E_ROOT/floppy" ] || e2e_fail "the floppy drive's root was created"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini
echo "drives: ok"
