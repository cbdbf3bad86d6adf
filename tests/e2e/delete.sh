#!/usr/bin/env bash
# Delete: answered No the file stays, answered Yes it goes to the desktop's
# trash (with its .trashinfo, restored by that path with the same bytes) and
# the first remaining file is selected; with the trash off in drives.ini
# it is deleted for good. Right after start nothing is selected, and a
# read-only file cannot be deleted: both end in the Information box, with
# every file still there.
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S"
for name in chimes ding tada; do e2e_wav "$S/$name.wav"; done
chmod a-w "$S/tada.wav"
e2e_main "$S"
e2e_shot main

# Nothing selected yet: Yes names no file and fails.
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_answer Information Return
for name in chimes ding tada; do e2e_exists "$S/$name.wav"; done

# ding.wav: No keeps it (and shows nothing more: the next window is the
# next question), Yes removes it.
e2e_click_row "$MAIN" filMain ding.wav
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Escape
e2e_exists "$S/ding.wav"
cp "$S/ding.wav" "$E2E_ROOT/ding.bytes"
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_wait_absent "$S/ding.wav"
T="$XDG_DATA_HOME/Trash"
e2e_exists "$T/files/ding.wav"
cmp -s "$T/files/ding.wav" "$E2E_ROOT/ding.bytes" || e2e_fail "the trash holds other bytes"
info="$T/info/ding.wav.trashinfo"
e2e_exists "$info"
[ "$(head -n1 "$info")" = "[Trash Info]" ] || e2e_fail "trashinfo: $(cat "$info")"
grep -qxF "Path=$S/ding.wav" "$info" || e2e_fail "trashinfo Path: $(cat "$info")"
grep -qE '^DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$' "$info" ||
  e2e_fail "trashinfo DeletionDate: $(cat "$info")"

# tada.wav, now the second file, is read-only.
e2e_wait_selected "$MAIN" filMain chimes.wav
e2e_click_row "$MAIN" filMain tada.wav
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_answer Information Return
e2e_exists "$S/tada.wav"

# The first file, chimes.wav, selected by a click this time.
e2e_click_row "$MAIN" filMain chimes.wav
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_wait_absent "$S/chimes.wav"
e2e_wait_selected "$MAIN" filMain tada.wav
e2e_shot main-one-left
[ "$(ls "$S" | tr '\n' ' ')" = "tada.wav " ] || e2e_fail "c:\\sounds holds: $(ls "$S")"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini

# A file manager's restore: back to the .trashinfo's path, the same bytes.
mv "$T/files/ding.wav" "$(sed -n 's/^Path=//p' "$info")"
rm "$info"
cmp -s "$S/ding.wav" "$E2E_ROOT/ding.bytes" || e2e_fail "the restored file has other bytes"
# The read-only file refused, the trash holds only what was deleted.
[ "$(ls "$T/files" | tr '\n' ' ')" = "chimes.wav " ] || e2e_fail "the trash holds: $(ls "$T/files")"

# With the trash off in drives.ini, Delete deletes for good, as before.
printf '[Options]\nTrash=off\n' >>"$XDG_CONFIG_HOME/belvane/drives.ini"
e2e_main "$S"
e2e_click_row "$MAIN" filMain ding.wav
e2e_click "$MAIN" cmdDelete
e2e_answer Confirm Return
e2e_wait_absent "$S/ding.wav"
[ "$(ls "$T/files" | tr '\n' ' ')" = "chimes.wav " ] || e2e_fail "the trash holds: $(ls "$T/files")"
[ "$(ls "$T/info" | tr '\n' ' ')" = "chimes.wav.trashinfo " ] || e2e_fail "trash info: $(ls "$T/info")"
e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "delete: ok"
