#!/usr/bin/env bash
# A listed folder that another program replaces is not the folder listed.
# The window lists c:\sounds: Kick 695.wav as kick~dej.wav, and ding.wav.
# - A destination shown in the copy dialog (d:\waves) is swapped for a link
#   to a folder that no drive maps: the copy fails, nothing is written
#   there.
# - c:\sounds is moved away and a new one made, holding Kick 022.wav, which
#   wants kick~dej.wav: a click on the listed name shows no facts of
#   Kick 022.wav, Delete and Copy of it are refused, and no file of either
#   folder changes.
# - c:\sounds becomes a link to the folder outside the drives: Delete of
#   the listed ding.wav is refused, and nothing outside the drives changes.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds" W="$E2E_ROOT/d/waves" OUT="$E2E_ROOT/outside" REF="$E2E_ROOT/ref"
mkdir -p "$S" "$W" "$OUT" "$REF"
e2e_wav "$S/Kick 695.wav" 3000
e2e_wav "$S/ding.wav" 4000
e2e_wav "$REF/Kick 022.wav" 5000
e2e_wav "$OUT/ding.wav" 6000
e2e_wav "$OUT/Kick 695.wav" 7000
cp "$S"/*.wav "$REF"/
cp -a "$OUT" "$REF/outside"

# Fails unless the folder outside every drive holds what it held.
outside_untouched() {
  diff -r "$OUT" "$REF/outside" >/dev/null || e2e_fail "the folder outside the drives changed: $(ls -l "$OUT")"
}

# Clicks a row of the file list whose file is not there: the program shows
# the date error of a file without an age, never another file's facts.
click_gone_row() {  # row
  local x y w h rest
  e2e_until "the row \"$1\" in $MAIN.filMain" e2e_places row "$MAIN" filMain "$1"
  read -r x y w h rest <<<"$E2E_GOT"
  e2e_click_at $((x + w / 2)) $((y + h / 2)) 1
  e2e_answer "Belvane version 1.5" Return
  e2e_wait_selected "$MAIN" filMain "$1"
}

e2e_main "$S"
e2e_wait_text "$MAIN" lblNumWavs "Total wav's: 2"
e2e_shot main

# The destination shown, then swapped for a link outside the drives.
e2e_click_row "$MAIN" filMain ding.wav
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_dest_to_waves
mv "$W" "$E2E_ROOT/d/waves-away"
ln -s "$OUT" "$W"
e2e_click "$DLG" cmdCopy
e2e_answer Confirm Return
e2e_answer "Belvane version 1.5" Return
e2e_wait_window "Copy files" >/dev/null
e2e_keys "$DLG" Escape
e2e_wait_gone "Copy files"
outside_untouched
[ -z "$(ls -A "$E2E_ROOT/d/waves-away")" ] || e2e_fail "d:\\waves got: $(ls -A "$E2E_ROOT/d/waves-away")"
rm "$W"
mv "$E2E_ROOT/d/waves-away" "$W"

# The listed folder replaced by a new one.
mv "$S" "$E2E_ROOT/c/old"
mkdir "$S"
cp "$REF/Kick 022.wav" "$S/"
click_gone_row kick~dej.wav
e2e_shot replaced
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_answer Information Return
e2e_same "$S/Kick 022.wav" "$REF/Kick 022.wav"
e2e_same "$E2E_ROOT/c/old/Kick 695.wav" "$REF/Kick 695.wav"
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_wait_text "$DLG" dirCopy 'd:\waves'
e2e_click "$DLG" cmdCopy
e2e_answer Confirm Return
e2e_answer "Belvane version 1.5" Return
e2e_wait_window "Copy files" >/dev/null
e2e_keys "$DLG" Escape
e2e_wait_gone "Copy files"
[ -z "$(ls -A "$W")" ] || e2e_fail "d:\\waves got: $(ls -A "$W")"
e2e_same "$S/Kick 022.wav" "$REF/Kick 022.wav"

# The listed folder's place taken by a link to the folder outside.
rm -r "$S"
ln -s "$OUT" "$S"
click_gone_row ding.wav
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_answer Information Return
outside_untouched
e2e_same "$E2E_ROOT/c/old/ding.wav" "$REF/ding.wav"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini
echo "replaced: ok"
