#!/usr/bin/env bash
# A slow network drive never freezes the window without a word: while the
# program waits more than half a second for a folder of a drive whose every
# answer is late (the tests' own FUSE file system), the pointer over its
# window is the busy pointer, and the usual pointer comes back once the
# folder is read.
source "$(dirname "$0")/lib.sh"
: "${E2E_FUSE:?path of the FUSE file system of the tests}"
: "${E2E_POINTERSHAPE:?path of the pointer_shape tool}"
e2e_setup
BACKING="$E2E_ROOT/server" MNT="$(mktemp -d /tmp/belvane-e2e-mount-XXXXXX)"
trap 'fusermount3 -u "$MNT" 2>/dev/null || umount -l "$MNT" 2>/dev/null; rmdir "$MNT"; e2e_cleanup' EXIT
mkdir -p "$BACKING/slow" "$E2E_ROOT/c"
for name in bell ding gong; do e2e_wav "$BACKING/slow/$name.wav"; done
"$E2E_FUSE" --delay-ms=150 "$BACKING" "$MNT" >"$E2E_OUT/fuse.log" 2>&1 &
e2e_pids+=($!)
mounted() { [ "$(stat -f -c %t "$MNT")" = 65735546 ] && [ -d "$MNT/slow" ]; }
e2e_until "the slow drive to be mounted" mounted
printf 'c=fixed,{root}/c\nn=network,%s,\\\\server\\sounds\n' "$MNT" | e2e_drives
e2e_main "$MNT"
e2e_wait_text "$MAIN" dirMain 'n:\'

# The usual pointer over the directory list, then a double-click that
# enters the slow folder.
e2e_click_row "$MAIN" dirMain slow
e2e_until "the pointer's shape" "$E2E_POINTERSHAPE"
usual="$E2E_GOT"
e2e_click_row "$MAIN" dirMain slow 2
e2e_until "the busy pointer" e2e_not_shape "$usual"
e2e_shot busy
e2e_wait_text "$MAIN" lblNumWavs "Total wav's: 3"
e2e_until "the usual pointer again" e2e_is_shape "$usual"

e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "busy: ok"
