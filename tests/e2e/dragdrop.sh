#!/usr/bin/env bash
# Drag and drop with another program, through the X server's own protocol:
# a file dragged out of the file list arrives there as its host file
# (text/uri-list, the long host name where the list shows an alias), and
# the list still shows it; a folder dropped on the main window opens
# there, and a .wav file dropped on it opens its folder with the file
# selected, as from the command line.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds" W="$E2E_ROOT/d/waves"
mkdir -p "$S" "$W"
e2e_wav "$S/chimes.wav"
e2e_wav "$S/My Drum Loop.wav"
for name in bell gong; do e2e_wav "$W/$name.wav"; done
e2e_main "$S"

e2e_alias_selected() {
  local got
  got="$(e2e_places selected "$MAIN" filMain)" || return 1
  echo "$got"
  [[ $got == mydr~*.wav ]]
}

# The row's centre.
row_point() {  # text
  local x y w h selected index
  e2e_until "the row \"$1\"" e2e_places row "$MAIN" filMain "$1"
  read -r x y w h selected index <<<"$E2E_GOT"
  ROW_X=$((x + w / 2)) ROW_Y=$((y + h / 2))
}

# Out of the list: the file of the long name, shown by its alias.
e2e_peer target
# (the alias, whatever its hash, sorts after chimes.wav; Down selects it)
e2e_focus "$MAIN"
e2e_click_row "$MAIN" filMain chimes.wav
e2e_keys "$MAIN" Down
e2e_until "the alias selected" e2e_alias_selected
alias="$E2E_GOT"
e2e_keys "$MAIN" Up
e2e_wait_selected "$MAIN" filMain chimes.wav
row_point "$alias"
e2e_drag_to "$ROW_X" "$ROW_Y" 100 100
e2e_peer_said '^enter '
e2e_shot dragging
e2e_release
e2e_peer_said '^drop '
want="drop file://$E2E_ROOT/c/sounds/My%20Drum%20Loop.wav"
grep -qxF "$want" "$PEER_LOG" || e2e_fail "the other program got \"$(cat "$PEER_LOG")\", not \"$want\""
e2e_exists "$S/My Drum Loop.wav"
# The dragged file is the one the window describes.
e2e_wait_selected "$MAIN" filMain "$alias"
e2e_wait_text "$MAIN" lblInfo "Filename: $alias*"
e2e_alive

# Into the window: a folder.
e2e_peer source "$W"
window_point() {
  local x y w h visible enabled
  e2e_until "$MAIN.lblNumWavs on the screen" e2e_places place "$MAIN" lblNumWavs
  read -r x y w h visible enabled <<<"$E2E_GOT"
  WIN_X=$((x + w / 2)) WIN_Y=$((y + h / 2))
}
window_point
e2e_drag_to 100 100 "$WIN_X" "$WIN_Y"
e2e_peer_said '^offered 1$'
e2e_release
e2e_peer_said '^done '
e2e_wait_text "$MAIN" dirMain 'd:\waves'
e2e_wait_selected "$MAIN" filMain bell.wav
e2e_wait_text "$MAIN" lblNumWavs "Total wav's: 2"
e2e_shot folder-dropped

# A .wav file: its folder, the file selected.
e2e_peer source "$S/chimes.wav"
e2e_drag_to 100 100 "$WIN_X" "$WIN_Y"
e2e_peer_said '^offered 1$'
e2e_release
e2e_peer_said '^done '
e2e_wait_text "$MAIN" dirMain 'c:\sounds'
e2e_wait_selected "$MAIN" filMain chimes.wav
e2e_shot file-dropped

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "dragdrop: ok"
