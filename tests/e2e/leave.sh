#!/usr/bin/env bash
# Help, About opens the About box and Enter closes it. The program ends with
# status 0 by File, Exit (mouse), by its Close button, and by Alt+F4 under a
# window manager (openbox), touching no file on the way.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S"
e2e_wav "$S/ding.wav"
cp "$S/ding.wav" "$E2E_ROOT/ref.wav"

e2e_main "$S"
e2e_shot main
e2e_menu mnuHelpMain mnuHelpAbout
e2e_answer About Return
e2e_alive
e2e_menu mnuFile mnuFileExit
e2e_wait_exit 0

e2e_main "$S"
e2e_click "$MAIN" cmdClose
e2e_wait_exit 0

# A window manager, for Alt+F4; it owns the screen once it names itself on
# the root window.
command -v openbox >/dev/null || e2e_fail "openbox is not installed (apt-get install openbox)"
openbox --sm-disable >"$E2E_OUT/openbox.log" 2>&1 &
e2e_pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
e2e_until "openbox to manage the screen" wm_ready
e2e_main "$S"
# Alt+F4 goes to the window the manager holds active: wait until that is the
# main window (a busy machine can take a while to map and frame it).
main_active() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$MAIN_ID" ] && return
  xdotool windowactivate "$MAIN_ID" 2>/dev/null || xdotool windowfocus "$MAIN_ID" 2>/dev/null || true
  return 1
}
e2e_until "the window manager to make the main window active" main_active
e2e_wait_focus "$MAIN"
e2e_shot main-managed
xdotool key alt+F4
e2e_wait_exit 0

e2e_same "$S/ding.wav" "$E2E_ROOT/ref.wav"
[ "$(ls "$S")" = ding.wav ] || e2e_fail "c:\\sounds holds: $(ls "$S")"
e2e_no_ini
echo "leave: ok"
