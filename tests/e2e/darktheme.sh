#!/usr/bin/env bash
# Under a dark desktop theme (qt6ct's dark colour scheme as the Qt platform
# theme) the windows keep their own light colours: read back from
# screenshots, every text of the main window (with the keyboard and behind
# another program's window), the rename dialog, the About box and a message
# box stands at least 4.5:1 against its ground.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S"
e2e_wav "$S/ding.wav"
scheme=/usr/share/qt6ct/colors/darker.conf
[ -f "$scheme" ] && [ -n "$(find /usr/lib -path '*platformthemes/libqt6ct.so' -print -quit)" ] ||
  e2e_fail "qt6ct is not installed (apt-get install qt6ct)"
mkdir -p "$XDG_CONFIG_HOME/qt6ct"
printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\n' "$scheme" \
  >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
export QT_QPA_PLATFORMTHEME=qt6ct
e2e_openbox
e2e_main "$S"
e2e_click_row "$MAIN" filMain ding.wav
e2e_wait_text "$MAIN" lblInfo "Filename: ding.wav*"
e2e_focus "$MAIN"
e2e_shot main
regions=()
for control in lblInfo lblNumWavs cmdPlay cmdCopy cmdClose mnuFile mnuHelpMain; do
  regions+=("$(e2e_region "$MAIN" "$control")")
done
e2e_contrast "$E2E_OUT/01-main.png" 4.5 "${regions[@]}"
# Behind another program's window, without the keyboard, the main window
# keeps its colours too (Qt draws it in the palette's inactive group).
e2e_peer target
xdotool mousemove 100 100 click 1
e2e_wait_focus -
e2e_screenshot main-inactive
e2e_contrast "$E2E_OUT/main-inactive.png" 4.5 "${regions[@]}"
kill "$PEER_PID"
e2e_focus "$MAIN"

e2e_click "$MAIN" cmdRename
e2e_next_window "Rename file"
DLG=$WIN_FORM
e2e_wait_focus "$DLG" txtDestName
e2e_shot rename
e2e_contrast "$E2E_OUT/02-rename.png" 4.5 "$(e2e_region "$DLG" lblFrom)" \
  "$(e2e_region "$DLG" lblTo)" "$(e2e_region "$DLG" txtOriFile)" "$(e2e_region "$DLG" cmdOk)"
e2e_keys "$DLG" Escape
e2e_wait_gone "Rename file"

e2e_menu mnuHelpMain mnuHelpAbout
e2e_next_window About
DLG=$WIN_FORM
e2e_wait_focus "$DLG"
e2e_shot about
e2e_contrast "$E2E_OUT/04-about.png" 4.5 "$(e2e_region "$DLG" ProductName)" \
  "$(e2e_region "$DLG" Version)" "$(e2e_region "$DLG" Copyright)" "$(e2e_region "$DLG" Comments)" \
  "$(e2e_region "$DLG" OKButton)"
e2e_keys "$DLG" Return
e2e_wait_gone About

e2e_click "$MAIN" cmdDelete
e2e_next_window Confirm
e2e_wait_focus "$WIN_FORM"
e2e_shot confirm
# The question: the box's area right of its icon, above its buttons.
read -r qx qy _ _ _ _ <<<"$(e2e_places place MessageBox Yes)"
bx="$(xwininfo -id "$WIN_ID" | awk '/Absolute upper-left X/ {print $NF}')"
by="$(xwininfo -id "$WIN_ID" | awk '/Absolute upper-left Y/ {print $NF}')"
bw="$(xwininfo -id "$WIN_ID" | awk '/^ *Width/ {print $NF}')"
e2e_contrast "$E2E_OUT/05-confirm.png" 4.5 "question $((bx + 50)) $by $((bw - 60)) $((qy - by))" \
  "$(e2e_region MessageBox Yes)" "$(e2e_region MessageBox No)"
xdotool key n
e2e_wait_hidden "$WIN_FORM" "$WIN_POS"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "darktheme: ok"
