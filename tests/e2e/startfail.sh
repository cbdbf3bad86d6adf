#!/usr/bin/env bash
# A drive table the program cannot start with (the settings folder, which
# is the Windows directory here, outside every drive) is told in a stop box
# captioned with the application's title, as well as on standard error;
# OK ends the program with status 2 and no other window.
source "$(dirname "$0")/lib.sh"
e2e_setup
mkdir -p "$E2E_ROOT/c"
printf '[Drives]\nc=fixed,%s/c\n' "$E2E_ROOT" >"$XDG_CONFIG_HOME/belvane/drives.ini"
e2e_start_app "$E2E_ROOT/c"
e2e_next_window "Belvane version 1.5"
[ "$WIN_FORM" = MessageBox ] || e2e_fail "the failure came in $WIN_FORM, not a box"
text="$(e2e_places text MessageBox Text)"
[ -n "$text" ] || e2e_fail "the box says nothing"
e2e_wait_focus MessageBox
e2e_shot failure-box
xdotool key Return
e2e_wait_exit 2
line="$(grep '^belvane: ' "$E2E_OUT/belvane.log" || true)"
[ -n "$line" ] || e2e_fail "nothing on standard error: $(cat "$E2E_OUT/belvane.log")"
# The same words in both places (the box keeps the message's own lines).
[ "${line#belvane: }" = "$(echo "$text" | sed 's/\\n/ /g')" ] ||
  e2e_fail "standard error says \"$line\", the box \"$text\""
echo "startfail: ok"
