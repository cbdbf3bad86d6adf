#!/usr/bin/env bash
# What a screen reader is told as the user works, read over AT-SPI as it
# arrives: a click on a file announces the information label once, as a
# status, with its new text; Tab into a list announces its current entry
# once, and Up and Down each new entry once; a drive picked in the drive selector announces the selector's new
# value and no focus move of the lists it rebuilds; opening the destination
# dialog announces its focused entry once; the rename dialog's "From:"
# field is read-only and not editable; a box names its question and its
# buttons once each as it comes up.
source "$(dirname "$0")/lib.sh"
e2e_own_session "$0" "$@"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S/sub" "$E2E_ROOT/d/x"
e2e_wav "$S/chimes.wav"
e2e_wav "$S/ding.wav"
e2e_wav "$E2E_ROOT/d/x.wav"
e2e_listen_a11y
e2e_main "$S"
e2e_wait_event 0 $'^focus:\tlist item\tchimes.wav'

# Each step ends with a focus move a later step makes, so that every event
# of a step has arrived (they travel in order) before it is looked at.
count() { e2e_events_since "$1" | sed -n "$2,\$p" | grep -cE "$3" || true; }
until_line() { e2e_events_since "$1" | grep -nE "$2" | head -n 1 | cut -d: -f1; }

# A click on ding.wav: one status announcement with the file's facts.
m="$(e2e_events_mark)"
e2e_click_row "$MAIN" filMain ding.wav
e2e_keys "$MAIN" Tab  # to Play: closes the step
e2e_wait_event "$m" $'^focus:\tpush button\tPlay'
end="$(until_line "$m" $'^focus:\tpush button\tPlay')"
facts="$(e2e_events_since "$m" | head -n "$end" | grep -c $'accessible-name\tstatus bar\tFilename: ding.wav' || true)"
[ "$facts" = 1 ] || e2e_fail "the information label was announced $facts times: $(e2e_events_since "$m")"
e2e_events_since "$m" | head -n "$end" | grep -q $'accessible-name\tlabel\tFilename' &&
  e2e_fail "the information label is announced as a plain label"

# Down and Up in the file list: each new row, once.
m="$(e2e_events_mark)"
e2e_keys "$MAIN" shift+Tab  # back into the file list, on ding.wav
e2e_wait_event "$m" $'^focus:\tlist item\tding.wav'
for step in "Up chimes.wav" "Down ding.wav"; do
  read -r key row <<<"$step"
  m="$(e2e_events_mark)"
  e2e_keys "$MAIN" "$key"
  e2e_wait_event "$m" $'^focus:\tlist item\t'"$row"
done
m="$(e2e_events_mark)"
e2e_keys "$MAIN" Up Down Tab  # on to Play: closes the step
e2e_wait_event "$m" $'^focus:\tpush button\tPlay'
end="$(until_line "$m" $'^focus:\tpush button\tPlay')"
got="$(e2e_events_since "$m" | head -n $((end - 1)) | grep -E '^focus:' | cut -f2,3 | tr '\t\n' ' ;')"
[ "$got" = "list item chimes.wav;list item ding.wav;" ] || e2e_fail "Up, Down in the file list announced: $got"

# Shift+Tab back into the file list: its current entry, once, not the list.
m="$(e2e_events_mark)"
e2e_keys "$MAIN" shift+Tab
e2e_keys "$MAIN" shift+Tab  # on to the directory list: closes the step
e2e_wait_event "$m" $'^focus:\tlist item\tsounds'
end="$(until_line "$m" $'^focus:\tlist item\tsounds')"
got="$(e2e_events_since "$m" | head -n $((end - 1)) | grep -E '^focus:' | cut -f2,3 | tr '\t\n' ' ;')"
[ "$got" = "list item ding.wav;" ] || e2e_fail "Shift+Tab into the file list announced: $got"

# On to the drive selector, then Down picks drive d: the selector's new
# value, and no focus move while the keyboard stays there.
m="$(e2e_events_mark)"
e2e_keys "$MAIN" shift+Tab
e2e_wait_event "$m" $'^focus:\tcombo box'
m="$(e2e_events_mark)"
e2e_keys "$MAIN" Down
e2e_wait_text "$MAIN" lblInfo "Filename: x.wav*"
e2e_wait_event "$m" $'accessible-name\tstatus bar\tFilename: x.wav'
e2e_keys "$MAIN" Tab  # to the directory list: closes the step
e2e_wait_event "$m" $'^focus:\tlist item\td:\\\\'
end="$(until_line "$m" $'^focus:\tlist item\td:\\\\')"
step="$(e2e_events_since "$m" | head -n $((end - 1)))"
echo "$step" | grep -qE $'^object:property-change:accessible-name\tcombo box\td: ' ||
  e2e_fail "the drive selector's new value was not announced: $step"
echo "$step" | grep -E '^focus:|state-changed:focused.*\t1\t' &&
  e2e_fail "a drive change moved the screen reader's focus: $step"

# The destination dialog: one announcement, its directory list's entry.
m="$(e2e_events_mark)"
e2e_click "$MAIN" cmdCopy
e2e_dest "Copy files"
e2e_keys "$DLG" Tab  # to the drive selector: closes the step
e2e_wait_event "$m" $'^focus:\tcombo box'
end="$(until_line "$m" $'^focus:\tcombo box')"
got="$(e2e_events_since "$m" | head -n $((end - 1)) | grep -E '^focus:' | cut -f2,3 | tr '\t\n' ' ;')"
[ "$got" = "list item d:\\;" ] || e2e_fail "opening the dialog announced: $got"
e2e_keys "$DLG" Escape
e2e_wait_gone "Copy files"

# The rename dialog's first field is read-only, the second editable.
e2e_click "$MAIN" cmdRename
e2e_next_window "Rename file"
e2e_wait_focus "$WIN_FORM" txtDestName
e2e_a11y_tree rename || e2e_fail "the rename dialog's fields"
e2e_keys "$WIN_FORM" Escape
e2e_wait_gone "Rename file"
# A box that comes up names its text and its buttons once each.
m="$(e2e_events_mark)"
e2e_click "$MAIN" cmdDelete
e2e_next_window Confirm
e2e_wait_focus "$WIN_FORM"
e2e_wait_event "$m" $'^focus:\tpush button\tYes'
xdotool key n
e2e_wait_hidden "$WIN_FORM" "$WIN_POS"
e2e_wait_event "$m" $'^focus:\tpush button\tDelete'  # the keyboard back: closes the step
end="$(until_line "$m" $'^focus:\tpush button\tDelete')"
step="$(e2e_events_since "$m" | head -n "$end")"
told="$(echo "$step" | grep -E '^object:property-change:accessible-name' | cut -f2,3 | sort)"
echo "$told" | grep -qxF "$(printf 'push button\tYes')" || e2e_fail "the box's Yes was not named: $step"
echo "$told" | grep -qE $'^label\tDelete .*\\?$' || e2e_fail "the box's question was not named: $step"
[ -z "$(echo "$told" | uniq -d)" ] || e2e_fail "the box named some twice: $(echo "$told" | uniq -d | tr '\t\n' ' ;')"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "announce: ok"
