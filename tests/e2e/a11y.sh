#!/usr/bin/env bash
# What a screen reader hears, read over AT-SPI on a private session bus: the
# main window is a frame named Belvane, its panels plain groupings, its
# buttons named without padding, its labels read as their text with line
# breaks as line breaks, and one list item focused; the destination dialog is
# a dialog named by its caption whose label names the drive selector (and the
# selector is labelled by it), with the focused item its own; a message box
# is an alert.
source "$(dirname "$0")/lib.sh"
e2e_own_session "$0" "$@"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is not installed"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S/keep" "$S/more" "$S/sub"
e2e_wav "$S/chimes.wav"
e2e_wav "$S/ding.wav"
e2e_main "$S"

# A file pointed at by the keyboard: Down twice in the file list (after a
# click on chimes.wav, Down moves to ding.wav).
e2e_click_row "$MAIN" filMain chimes.wav
e2e_keys "$MAIN" Down
e2e_wait_selected "$MAIN" filMain ding.wav
e2e_a11y_tree main || e2e_fail "the main window's tree"
e2e_shot main

e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_a11y_tree dialog || e2e_fail "the destination dialog's tree"
e2e_click "$DLG" cmdCancel
e2e_wait_gone "Copy files"

e2e_click "$MAIN" cmdDelete
e2e_wait_window Confirm >/dev/null
e2e_a11y_tree alert || e2e_fail "the message box's tree"
e2e_answer Confirm Escape
e2e_exists "$S/ding.wav"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "a11y: ok"
