#!/usr/bin/env bash
# Twenty drops in a row from another program, folders and .wav files by
# turns, each from a drag of its own: each opens what it carried, never
# what an earlier drag offered, also where the drop's data comes later
# than an answer is waited for. (A drop while a dialog is up is refused:
# tests/vcl/filectrl/DesktopHabitsTest.cpp.)
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_openbox
e2e_world
D="$E2E_ROOT/d"
for i in $(seq 1 10); do
  mkdir -p "$D/f$i"
  e2e_wav "$D/f$i/a$i.wav"
  e2e_wav "$D/f$i/b$i.wav"
done
e2e_main "$D/f1"

window_point() {
  local x y w h visible enabled
  e2e_until "$MAIN.lblNumWavs on the screen" e2e_places place "$MAIN" lblNumWavs
  read -r x y w h visible enabled <<<"$E2E_GOT"
  WIN_X=$((x + w / 2)) WIN_Y=$((y + h / 2))
}
window_point

# The order: folders and files by turns, each in another folder than the
# last drop's. One source program drags them all, one drag each, as a file
# manager would.
order=()
for i in $(seq 1 10); do
  order+=("f$(((i * 3) % 10 + 1))" "f$(((i * 7) % 10 + 1))/b$(((i * 7) % 10 + 1)).wav")
done
# Two of them answer late at the drop, having said while the drag moved
# what the drag before carried (as an answer meant for it would).
paths=()
prev=""
n=0
for p in "${order[@]}"; do
  n=$((n + 1))
  if [ "$n" = 7 ] || [ "$n" = 14 ]; then paths+=("$D/$prev>$D/$p"); else paths+=("$D/$p"); fi
  prev="$p"
done
e2e_peer sources "${paths[@]}"
n=0
for p in "${order[@]}"; do
  n=$((n + 1))
  e2e_drag_to 100 100 "$WIN_X" "$WIN_Y"
  e2e_peer_said "^offered $n 1\$"
  e2e_release
  e2e_peer_said "^done $n 1\$"
  folder="${p%%/*}"
  e2e_wait_text "$MAIN" dirMain "d:\\$folder"
  if [[ $p == */* ]]; then
    e2e_wait_selected "$MAIN" filMain "${p##*/}"
    e2e_wait_text "$MAIN" lblInfo "Filename: ${p##*/}*"
  else
    e2e_wait_selected "$MAIN" filMain "a${folder#f}.wav"
  fi
done
e2e_shot twenty-drops

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "drops: ok"
