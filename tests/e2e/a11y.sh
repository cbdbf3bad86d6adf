#!/usr/bin/env bash
# What a screen reader hears, read over AT-SPI on a private session bus: the
# main window is a frame named Belvane, its panels plain groupings, its
# buttons named without padding, its labels read as their text with line
# breaks as line breaks, and one list item focused; the destination dialog is
# a dialog named by its caption whose label names the drive selector (and the
# selector is labelled by it), with the focused item its own; a message box
# is an alert.
# The scenario runs on a session bus of its own, with a runtime folder of its
# own, where the accessibility bus puts its socket: runs side by side never
# meet on one bus.
if [ -z "${E2E_A11Y_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null ||
    { echo "FAIL: dbus-run-session is missing (apt-get install dbus)" >&2; exit 1; }
  runtime="$(mktemp -d /tmp/belvane-a11y-XXXXXX)"
  status=0
  E2E_A11Y_BUS=1 XDG_RUNTIME_DIR="$runtime" dbus-run-session -- bash "$0" "$@" || status=$?
  rm -rf "$runtime"
  exit "$status"
fi
source "$(dirname "$0")/lib.sh"
PY=/usr/bin/python3
"$PY" -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is not installed"
TREE=("$PY" "$(dirname "$0")/a11y_tree.py")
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
"${TREE[@]}" main "$WAIT_SECONDS" || e2e_fail "the main window's tree"
e2e_shot main

e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
"${TREE[@]}" dialog "$WAIT_SECONDS" || e2e_fail "the destination dialog's tree"
e2e_click "$DLG" cmdCancel
e2e_wait_gone "Copy files"

e2e_click "$MAIN" cmdDelete
e2e_wait_window Confirm >/dev/null
"${TREE[@]}" alert "$WAIT_SECONDS" || e2e_fail "the message box's tree"
e2e_answer Confirm Escape
e2e_exists "$S/ding.wav"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "a11y: ok"
