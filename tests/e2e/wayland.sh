#!/usr/bin/env bash
# Natively on Wayland (weston's headless back end, QT_QPA_PLATFORM=wayland):
# the rename dialog and the box over it are each given the window they were
# opened from as their parent (xdg_toplevel.set_parent, read from the
# program's own protocol log), the compositor stacks each above its parent,
# and a screenshot of the compositor's output under a dark Qt theme shows
# the windows' texts at 4.5:1 or more. Qt draws the title bars itself
# there: read back from screenshots, each dialog's and box's caption is
# drawn whole, as wide as in a window of the tests' own wide enough for it. Without pointer or keyboard on a
# headless output the scenario presses the buttons as a screen reader does
# (AT-SPI actions) and reads the windows from the program's screen report.
source "$(dirname "$0")/lib.sh"
e2e_own_session "$0" "$@"
command -v weston >/dev/null || e2e_fail "weston is not installed (apt-get install weston)"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S"
e2e_wav "$S/ding.wav"
# Windows come and go at once, never half faded, so a screenshot shows them
# as they are.
printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n' \
  >"$E2E_ROOT/weston.ini"
weston --backend=headless-backend.so --socket=belvane-e2e --use-pixman --width=1024 \
  --height=768 --debug --idle-time=0 --config="$E2E_ROOT/weston.ini" >"$E2E_OUT/weston.log" 2>&1 &
e2e_pids+=($!)
e2e_until "weston's socket" test -S "$XDG_RUNTIME_DIR/belvane-e2e"
mkdir -p "$XDG_CONFIG_HOME/qt6ct"
# A dark theme, and a small desktop font: Qt's title bar places its caption
# by that font and draws it larger, so a small font runs the caption right,
# towards the bar's buttons.
printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\n[Fonts]\ngeneral="DejaVu Sans,7,-1,5,50,0,0,0,0,0"\n' \
  >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
# The accessibility bus is up before the program looks for it.
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' ||
  e2e_fail "python3-pyatspi is not installed"
(
  unset DISPLAY
  export WAYLAND_DISPLAY=belvane-e2e QT_QPA_PLATFORM=wayland QT_QPA_PLATFORMTHEME=qt6ct
  export WAYLAND_DEBUG=client
  cd "$S" && exec "$BELVANE_BIN"
) >"$E2E_OUT/belvane.log" 2>"$E2E_OUT/protocol.log" &
APP_PID=$!
e2e_pids+=("$APP_PID")
e2e_next_window Belvane
MAIN=$WIN_FORM

# Presses a button of the program's windows by its accessible name.
press() { e2e_a11y_tree press "$1" || e2e_fail "pressing $1"; }

# The toplevel the program made for a title, as its protocol log names it.
toplevel() {  # title
  grep -E "xdg_toplevel@[0-9]+\.set_title\(\"$1\"\)" "$E2E_OUT/protocol.log" | tail -n 1 |
    sed -E 's/.*(xdg_toplevel@[0-9]+)\..*/\1/'
}
parent_of() {  # toplevel
  grep -E "$1\.set_parent\(" "$E2E_OUT/protocol.log" | tail -n 1 | sed -E 's/.*set_parent\((.*)\)/\1/'
}
# The compositor's stacking, top first: the titles of its top-level views.
stacked() {
  WAYLAND_DISPLAY=belvane-e2e timeout "$WAIT_SECONDS" weston-debug scene-graph 2>/dev/null |
    sed -n "s/.*top-level window '\([^']*\)'.*/\1/p" | tr '\n' ';'
}

# The views of the top-level windows titled $1, one "x y x2 y2" a line,
# their frames included, as the compositor has them.
views_of() {  # title
  WAYLAND_DISPLAY=belvane-e2e timeout "$WAIT_SECONDS" weston-debug scene-graph 2>/dev/null |
    awk -v t="top-level window '$1'" 'index($0, t) { f = 1 }
      f && /position:/ { gsub(/[(),>-]/, " "); print $2, $3, $4, $5; f = 0 }'
}
# A screenshot of the output, in a folder of its own; its path in $SHOT.
shots=0
screenshot() {
  shots=$((shots + 1))
  mkdir -p "$E2E_OUT/shot-$shots"
  (cd "$E2E_OUT/shot-$shots" && WAYLAND_DISPLAY=belvane-e2e weston-screenshooter) \
    >"$E2E_OUT/shooter.log" 2>&1 || e2e_fail "weston-screenshooter: $(cat "$E2E_OUT/shooter.log")"
  SHOT="$(ls "$E2E_OUT/shot-$shots"/*.png | head -n 1)"
}
# The caption of the program's window titled $1, read back from the
# screen, is drawn as wide as the same caption in the title bar of a
# window of the tests' own that is wide enough for any caption: not cut
# by the bar's buttons or its end. The reference window runs with the
# program's environment, so its bar is drawn alike.
reference_view() {  # title
  local v
  while read -r v; do
    read -r a _ b _ <<<"$v"
    [ $((b - a)) -gt 600 ] && { echo "$v"; return 0; }
  done <<<"$(views_of "$1")"
  return 1
}
caption_whole() {  # title
  local view first last ref rfirst rlast pid
  view="$(views_of "$1" | head -n 1)"
  [ -n "$view" ] || e2e_fail "no view of the window \"$1\""
  screenshot
  read -r first last <<<"$(/usr/bin/python3 "$E2E_DIR/title_ink.py" "$SHOT" $view)" ||
    e2e_fail "no caption drawn on the window \"$1\""
  (
    unset DISPLAY
    export WAYLAND_DISPLAY=belvane-e2e QT_QPA_PLATFORM=wayland QT_QPA_PLATFORMTHEME=qt6ct
    exec "$E2E_TITLEREF" "$1"
  ) >>"$E2E_OUT/title_ref.log" 2>&1 &
  pid=$!
  e2e_pids+=("$pid")
  e2e_until "the reference window titled \"$1\"" reference_view "$1"
  ref="$E2E_GOT"
  screenshot
  read -r rfirst rlast <<<"$(/usr/bin/python3 "$E2E_DIR/title_ink.py" "$SHOT" $ref)" ||
    e2e_fail "no caption drawn on the reference window \"$1\""
  kill "$pid"
  e2e_until "the reference window to go" e2e_not reference_view "$1"
  local drawn=$((last - first)) whole=$((rlast - rfirst))
  [ $((drawn - whole)) -ge -1 ] && [ $((drawn - whole)) -le 1 ] ||
    e2e_fail "the caption \"$1\" is drawn $drawn pixels wide, cut from $whole"
  echo "caption \"$1\": $drawn pixels, whole"
}

press Rename
e2e_next_window "Rename file"
DLG=$WIN_FORM
main="$(toplevel Belvane)" dialog="$(toplevel "Rename file")"
[ -n "$main" ] && [ -n "$dialog" ] || e2e_fail "no toplevels for the two windows in the protocol log"
[ "$(parent_of "$dialog")" = "$main" ] ||
  e2e_fail "the rename dialog's parent is \"$(parent_of "$dialog")\", not the main window's $main"
dialog_on_top() { [ "$(stacked)" = "Rename file;Belvane;" ]; }
e2e_until "weston to stack the dialog above the main window" dialog_on_top
# (each caption is read while its window is the top one)
caption_whole "Rename file"

# The box over the dialog (an empty new name) belongs to the dialog.
press Ok
e2e_next_window Information
BOX=$WIN_FORM BOX_POS=$WIN_POS
box="$(toplevel Information)"
[ "$(parent_of "$box")" = "$dialog" ] ||
  e2e_fail "the box's parent is \"$(parent_of "$box")\", not the rename dialog's $dialog"

# A screenshot of the output, in the windows' own colours.
(cd "$E2E_OUT" && WAYLAND_DISPLAY=belvane-e2e weston-screenshooter) >"$E2E_OUT/shooter.log" 2>&1 ||
  e2e_fail "weston-screenshooter: $(cat "$E2E_OUT/shooter.log")"
shot="$(ls "$E2E_OUT"/wayland-screenshot-*.png | head -n 1)"
# Wayland tells a program nothing of where its windows are: the main
# window's view (its client area and the decoration Qt draws around it) is
# read from the scene graph, and the report's places, which are inside the
# window there, are moved by where the window sits in the view: centred
# across, the decoration's bar above.
read -r vx vy vx2 vy2 <<<"$(WAYLAND_DISPLAY=belvane-e2e timeout "$WAIT_SECONDS" weston-debug scene-graph 2>/dev/null |
  awk "/top-level window 'Belvane'/ {f=1} f && /position:/ {gsub(/[(),>-]/, \" \"); print \$2, \$3, \$4, \$5; exit}")"
[ -n "$vx" ] || e2e_fail "no view of the main window in weston's scene graph"
# The form's own place is its client area, below its menu bar.
read -r cx cy cw ch _ <<<"$(e2e_places place "$MAIN" "$MAIN")"
side=$(((vx2 - vx - cw) / 2))
ox=$((vx + side - cx)) oy=$((vy2 - side - cy - ch))
regions=()
for control in mnuFile mnuHelpMain cmdPlay cmdCopy; do
  read -r name x y w h <<<"$(e2e_region "$MAIN" "$control")"
  regions+=("$name $((ox + x)) $((oy + y)) $w $h")
done
e2e_contrast "$shot" 4.5 "${regions[@]}"
e2e_alive
caption_whole Information
press OK
e2e_wait_hidden "$BOX" "$BOX_POS"
e2e_wait_gone "Rename file"

# The destination dialog and a question box: their captions whole too.
press Copy
e2e_next_window "Copy files"
caption_whole "Copy files"
press Cancel
e2e_wait_gone "Copy files"
press Delete
e2e_next_window Confirm
caption_whole Confirm
press No
e2e_wait_gone Confirm
kill "$APP_PID"
echo "wayland: ok"
