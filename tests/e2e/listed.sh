#!/usr/bin/env bash
# A listed file is the file acted on. While the window lists c:\sounds,
# another program adds files that want the listed names: Kick 022.wav, whose
# alias is the one Kick 695.wav is listed under (kick~dej.wav), and
# DING.WAV, a case twin of the listed ding.wav. Copying and deleting the
# listed names reach the listed files; the copy carries the source's host
# name. A listed file replaced under its name by another program is not
# acted on: the delete says it was not done, and the newcomer stays.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds" W="$E2E_ROOT/d/waves" REF="$E2E_ROOT/ref"
mkdir -p "$S" "$W" "$REF"
e2e_wav "$S/Kick 695.wav" 3000
e2e_wav "$S/ding.wav" 4000
e2e_wav "$REF/Kick 022.wav" 5000
e2e_wav "$REF/DING.WAV" 6000
e2e_wav "$REF/tada.wav" 7000
cp "$S"/*.wav "$REF"/
e2e_main "$S"
e2e_wait_text "$MAIN" lblNumWavs "Total wav's: 2"
e2e_shot main

# Another program adds the newcomers; the list is not read again.
cp "$REF/Kick 022.wav" "$REF/DING.WAV" "$S"/

# Copy the listed kick~dej.wav to d:\waves: Kick 695's bytes under its name.
e2e_click_row "$MAIN" filMain kick~dej.wav
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_dest_to_waves
e2e_click "$DLG" cmdCopy
e2e_answer Confirm Return
e2e_wait_gone "Copy files"
e2e_wait_exists "$W/Kick 695.wav"
e2e_same "$W/Kick 695.wav" "$REF/Kick 695.wav"

# Copy the listed ding.wav: ding.wav's bytes, not DING.WAV's.
e2e_click_row "$MAIN" filMain ding.wav
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_wait_text "$DLG" dirCopy 'd:\waves'
e2e_click "$DLG" cmdCopy
e2e_answer Confirm Return
e2e_wait_gone "Copy files"
e2e_wait_exists "$W/ding.wav"
e2e_same "$W/ding.wav" "$REF/ding.wav"

# Delete the listed kick~dej.wav: Kick 695.wav goes, Kick 022.wav stays.
e2e_click_row "$MAIN" filMain kick~dej.wav
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_wait_absent "$S/Kick 695.wav"
e2e_same "$S/Kick 022.wav" "$REF/Kick 022.wav"
e2e_same "$S/DING.WAV" "$REF/DING.WAV"
e2e_wait_text "$MAIN" lblNumWavs "Total wav's: 3"

# Another program puts other bytes under the listed name ding.wav: the
# delete of the listed ding.wav is refused, and the new file stays.
e2e_wait_selected "$MAIN" filMain ding.wav
cp "$REF/tada.wav" "$S/.new" && mv "$S/.new" "$S/ding.wav"
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_answer Information Return
e2e_same "$S/ding.wav" "$REF/tada.wav"
e2e_same "$S/DING.WAV" "$REF/DING.WAV"
[ "$(ls "$W" | sort | tr '\n' '|')" = "Kick 695.wav|ding.wav|" ] || e2e_fail "d:\\waves holds: $(ls "$W")"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini
echo "listed: ok"
