#!/usr/bin/env bash
# A folder or .wav file on the command line: the window opens on that
# folder for this run (Delete, answered Yes each time, removes its files in
# list order, and then there is nothing left to delete), or on the file's
# folder with the file selected; the stored default stays as it was. A path
# that does not exist is told in a box over the window, and the usual start
# (the stored default directory) follows.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds" W="$E2E_ROOT/d/waves"
mkdir -p "$S" "$W" "$(dirname "$E2E_INI")"
for name in chimes ding; do e2e_wav "$S/$name.wav"; done
for name in bell gong tada; do e2e_wav "$W/$name.wav"; done
printf '[Defaults]\r\nDefDir=c:\\sounds\r\n' >"$E2E_INI"
cp "$E2E_INI" "$E2E_ROOT/stored.ini"

e2e_close() {
  e2e_focus "$MAIN"
  e2e_keys "$MAIN" alt+f x
  e2e_wait_exit 0
}

# The folder d:\waves, started in c:\.
e2e_main "$E2E_ROOT/c" "$W"
e2e_wait_text "$MAIN" dirMain 'd:\waves'
e2e_shot folder
for name in bell gong tada; do
  e2e_wait_selected "$MAIN" filMain "$name.wav"
  e2e_click "$MAIN" cmdDelete
  e2e_answer Confirm Return
  e2e_wait_absent "$W/$name.wav"
done
# Nothing left: Delete asks nothing (the program ends next without a window
# in between).
e2e_wait_text "$MAIN" lblNumWavs "Total wav's: 0"
e2e_click "$MAIN" cmdDelete
for name in chimes ding; do e2e_exists "$S/$name.wav"; done
e2e_close
cmp -s "$E2E_INI" "$E2E_ROOT/stored.ini" || e2e_fail "marlune.ini changed: $(cat "$E2E_INI")"

# The file gong.wav, the second of d:\waves, selected: Delete removes it.
for name in bell gong tada; do e2e_wav "$W/$name.wav"; done
e2e_main "$E2E_ROOT/c" "$W/gong.wav"
e2e_wait_selected "$MAIN" filMain gong.wav
e2e_shot file
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_wait_absent "$W/gong.wav"
e2e_exists "$W/bell.wav"
e2e_close

# A missing folder: the box, then the stored default c:\sounds, whose first
# file is selected.
e2e_main "$E2E_ROOT/c" "$E2E_ROOT/nowhere"
e2e_answer "Belvane version 1.5" Return
grep -q "Cannot open $E2E_ROOT/nowhere" "$E2E_OUT/belvane.log" ||
  e2e_fail "no word of the missing folder on standard error"
e2e_wait_text "$MAIN" dirMain 'c:\sounds'
e2e_wait_selected "$MAIN" filMain chimes.wav
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_wait_absent "$S/chimes.wav"
e2e_exists "$S/ding.wav"
e2e_close
echo "arguments: ok"
