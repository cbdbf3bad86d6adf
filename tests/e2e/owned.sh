#!/usr/bin/env bash
# The dialogs and boxes under a real window manager (openbox): each is
# transient for the window it was opened from and marked modal, so a click
# on the main window's title bar raises the dialog with it and minimising
# the dialog takes the main window along; the main window keeps its look
# under the dialog; windows are centred frame and all; a box is wide enough
# for its caption as openbox draws it, and a long message wraps within half
# the screen's width.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
# A deep folder, so that the question before a delete names a path wider
# than half the screen.
S="$E2E_ROOT/c/sounds$(printf '/abcdefgh%.0s' 1 2 3 4 5 6 7 8 9 10)"
mkdir -p "$S"
e2e_wav "$S/ding.wav"
e2e_openbox
e2e_main "$S"
e2e_click_row "$MAIN" filMain ding.wav

# Centred, frame included: the frame's middle is the screen's (1024 x 768).
e2e_centred() {  # window-id
  local x y w h
  read -r x y w h <<<"$(e2e_frame_geometry "$1")" || e2e_fail "no frame around window $1"
  [ $((2 * x + w - 1024)) -ge -2 ] && [ $((2 * x + w - 1024)) -le 2 ] &&
    [ $((2 * y + h - 768)) -ge -2 ] && [ $((2 * y + h - 768)) -le 2 ] ||
    e2e_fail "window $1 framed at $x,$y ${w}x$h is not centred on the screen"
}
e2e_centred "$MAIN_ID"

# The main window's Play button as drawn before any dialog.
e2e_screenshot before
read -r px py pw ph _ <<<"$(e2e_region "$MAIN" cmdPlay | cut -d' ' -f2-)"
convert "$E2E_OUT/before.png" -crop "${pw}x${ph}+$px+$py" +repage "$E2E_OUT/play-before.png"

e2e_click "$MAIN" cmdRename
e2e_next_window "Rename file"
DLG=$WIN_FORM DLG_ID=$WIN_ID
e2e_wait_focus "$DLG"
e2e_centred "$DLG_ID"
[ "$(e2e_xprop "$DLG_ID" WM_TRANSIENT_FOR)" = "$(printf 'window id # 0x%x' "$MAIN_ID")" ] ||
  e2e_fail "the rename dialog is transient for: $(e2e_xprop "$DLG_ID" WM_TRANSIENT_FOR)"
e2e_xprop "$DLG_ID" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL ||
  e2e_fail "the rename dialog is not modal for the window manager: $(e2e_xprop "$DLG_ID" _NET_WM_STATE)"

# Under the dialog the main window is drawn as before (not greyed).
e2e_screenshot during
convert "$E2E_OUT/during.png" -crop "${pw}x${ph}+$px+$py" +repage "$E2E_OUT/play-during.png"
differ="$(compare -metric AE "$E2E_OUT/play-before.png" "$E2E_OUT/play-during.png" null: 2>&1 || true)"
[ "$differ" = 0 ] || e2e_fail "the main window's Play button is drawn differently under the dialog ($differ pixels)"

# A click on the main window's title bar: openbox raises the main window,
# and the dialog with it, above it. Every restack rewrites the stacking
# list, so the click has been handled once the list has been written anew.
top_is_dialog() { [ "$(e2e_stacking | tail -n 1)" = "$DLG_ID" ]; }
top_is_dialog || e2e_fail "the dialog is not on top: $(e2e_stacking | tr '\n' ' ')"
spy="$E2E_OUT/stacking.spy"
xprop -root -spy _NET_CLIENT_LIST_STACKING >"$spy" 2>&1 &
e2e_pids+=($!)
e2e_until "the stacking list" test -s "$spy"
read -r fx fy fw fh <<<"$(e2e_frame_geometry "$MAIN_ID")"
e2e_click_at $((fx + 30)) $((fy + 8))
e2e_until "openbox to restack after the click" test "$(wc -l <"$spy")" -ge 2
top_is_dialog || e2e_fail "the main window was raised over its dialog: $(e2e_stacking | tr '\n' ' ')"
e2e_alive

# Minimising the dialog minimises the main window with it; activating the
# main window brings both back.
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
normal() { xprop -id "$1" WM_STATE | grep -q 'window state: Normal'; }
xdotool windowminimize "$DLG_ID"
e2e_until "the dialog and the main window to be minimised together" \
  bash -c "xprop -id $DLG_ID WM_STATE | grep -q Iconic && xprop -id $MAIN_ID WM_STATE | grep -q Iconic"
xdotool windowactivate "$MAIN_ID" 2>/dev/null || true
e2e_until "both windows back" \
  bash -c "xprop -id $DLG_ID WM_STATE | grep -q Normal && xprop -id $MAIN_ID WM_STATE | grep -q Normal"
top_is_dialog || e2e_fail "after the restore the dialog is not on top: $(e2e_stacking | tr '\n' ' ')"
# Both windows came back on the screen: the report tells them anew.
e2e_wait_window "Rename file" >/dev/null
e2e_wait_window Belvane >/dev/null
E2E_SEEN="$(e2e_places last)"

# A box over the dialog belongs to the dialog; it is wide enough for its
# caption ("Information") as openbox draws it: the caption's text spans as
# many columns as on a wide window of the same title.
e2e_wait_focus "$DLG" txtDestName
e2e_type "$DLG" "bell.wav"
xdotool key Return
e2e_next_window Information
BOX_ID=$WIN_ID BOX_FORM=$WIN_FORM BOX_POS=$WIN_POS
e2e_wait_focus "$BOX_FORM"
[ "$(e2e_xprop "$BOX_ID" WM_TRANSIENT_FOR)" = "$(printf 'window id # 0x%x' "$DLG_ID")" ] ||
  e2e_fail "the box is transient for: $(e2e_xprop "$BOX_ID" WM_TRANSIENT_FOR) (the dialog is $DLG_ID)"
e2e_xprop "$BOX_ID" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || e2e_fail "the box is not modal"
e2e_centred "$BOX_ID"
# The caption as openbox draws it on a wide window of the same title (an
# xmessage), cut from its title bar, must be found whole in the box's.
e2e_screenshot box
read -r bx by bw bh <<<"$(e2e_frame_geometry "$BOX_ID")"
convert "$E2E_OUT/box.png" -crop "${bw}x20+$bx+$by" +repage "$E2E_OUT/box-title.png"
xmessage -title Information -geometry 400x40+20+20 "reference" >/dev/null 2>&1 &
ref_pid=$!
e2e_pids+=("$ref_pid")
e2e_until "the reference window" xdotool search --class xmessage
ref_id="$(xdotool search --class xmessage | head -n 1)"
e2e_until "openbox to frame the reference window" e2e_frame_geometry "$ref_id"
xdotool windowactivate "$ref_id" 2>/dev/null || true
e2e_until "the reference window to be active" test "$(xdotool getactivewindow)" = "$ref_id"
e2e_screenshot reference
read -r rx ry rw rh <<<"$(e2e_frame_geometry "$ref_id")"
# The text: the title bar between the icon and the buttons, trimmed of the
# bar's own colour.
convert "$E2E_OUT/reference.png" -crop "$((rw - 110))x14+$((rx + 30))+$((ry + 3))" +repage \
  -fuzz 8% -trim +repage "$E2E_OUT/caption.png"
found="$(compare -metric AE -fuzz 8% -subimage-search "$E2E_OUT/box-title.png" \
  "$E2E_OUT/caption.png" null: 2>&1 || true)"
case "$found" in
  "0 @ "*) ;;
  *) e2e_fail "the box's title bar does not show its whole caption (search: $found)" ;;
esac
kill "$ref_pid"
e2e_until "the reference window to go" e2e_not xdotool search --class xmessage
xdotool windowactivate "$BOX_ID" 2>/dev/null || true
e2e_wait_focus "$BOX_FORM"
xdotool key Return
e2e_wait_hidden "$BOX_FORM" "$BOX_POS"
e2e_wait_gone "Rename file"
e2e_exists "$S/bell.wav"

# A long message wraps within half the screen's width (512 pixels) at its
# words, the path only where a line is full: the box is wider than a wrap
# well short of that would make it, and not wider than half the screen and
# its icon and margins.
e2e_click_row "$MAIN" filMain bell.wav
e2e_click "$MAIN" cmdDelete
e2e_next_window Confirm
BOX_ID=$WIN_ID
read -r _ _ width _ <<<"$(xwininfo -id "$BOX_ID" | awk '/^ *Width/ {print 0, 0, $NF, 0}')"
[ "$width" -gt 480 ] && [ "$width" -le 600 ] ||
  e2e_fail "the box for the question on $S/bell.wav is $width pixels wide"
e2e_wait_focus "$WIN_FORM"
e2e_shot long-question
xdotool key n
e2e_wait_hidden "$WIN_FORM" "$WIN_POS"
e2e_exists "$S/bell.wav"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "owned: ok"
