#!/usr/bin/env bash
# Modality and the main window's names. While the destination dialog or a
# message box is up, a close request to the main window (what a window
# manager sends for its close box: WM_DELETE_WINDOW) is ignored, as clicks
# on it are; once they are gone, the same request ends the program. A box
# answers its letters (N for No). The main window's icon name is the
# application's title; its caption stays "Belvane".
source "$(dirname "$0")/lib.sh"
: "${E2E_SENDCLOSE:?path of the send_close tool}"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S"
e2e_wav "$S/ding.wav"
cp "$S/ding.wav" "$E2E_ROOT/ref.wav"
e2e_main "$S"

e2e_property() {  # window property expected
  local got
  got="$(xprop -id "$1" "$2")"
  [ "$got" = "$2$3" ] || e2e_fail "$2 of the main window: $got"
}
e2e_property "$MAIN_ID" WM_NAME '(STRING) = "Belvane"'
e2e_property "$MAIN_ID" _NET_WM_NAME '(UTF8_STRING) = "Belvane"'
e2e_property "$MAIN_ID" WM_ICON_NAME '(STRING) = "Belvane version 1.5"'
e2e_property "$MAIN_ID" _NET_WM_ICON_NAME '(UTF8_STRING) = "Belvane version 1.5"'

# The destination dialog is up: the request waits in line before the click
# on Cancel, so when the dialog has gone the request has been handled.
e2e_click_row "$MAIN" filMain ding.wav
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
"$E2E_SENDCLOSE" "$MAIN_ID" || e2e_fail "could not send the close request"
e2e_click "$DLG" cmdCancel
e2e_wait_gone "Copy files"
e2e_alive
e2e_wait_window Belvane >/dev/null

# A message box is up: the same. N answers No.
e2e_click "$MAIN" cmdDelete
e2e_wait_window Confirm >/dev/null
"$E2E_SENDCLOSE" "$MAIN_ID" || e2e_fail "could not send the close request"
e2e_answer Confirm n
e2e_alive
e2e_wait_window Belvane >/dev/null
e2e_same "$S/ding.wav" "$E2E_ROOT/ref.wav"

# Nothing modal: the request ends the program.
"$E2E_SENDCLOSE" "$MAIN_ID" || e2e_fail "could not send the close request"
e2e_wait_exit 0
e2e_no_ini
echo "modal: ok"
