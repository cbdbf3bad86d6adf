#!/usr/bin/env bash
# What the desktop sees of the main window and what it takes from the
# user beyond its controls: the window icon in every size from 16 to 256
# pixels, and Escape, which stops the sound that is playing (a long file
# played and stopped early comes out short; Escape again with nothing
# playing changes nothing, and the program goes on).
source "$(dirname "$0")/lib.sh"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S"
e2e_wav "$S/long.wav" 220500  # ten seconds at 22,050 Hz
e2e_main "$S"

sizes="$(e2e_icon_sizes "$MAIN_ID" | tr '\n' ' ')"
[ "$sizes" = "16x16 24x24 32x32 48x48 64x64 128x128 256x256 " ] ||
  e2e_fail "the window's icon comes in the sizes: $sizes"

# Played, then stopped once it is heard.
e2e_click_row "$MAIN" filMain long.wav 2
e2e_until "the sound to start" e2e_audio_past 0
e2e_keys "$MAIN" Escape
e2e_wait_sound 0
frames="$(e2e_field frames "$SPAN")"
[ "$frames" -lt $((OUT_RATE * 5)) ] ||
  e2e_fail "the sound played on after Escape: $frames frames ($SPAN)"
e2e_shot stopped

# Nothing playing: Escape leaves the window as it was.
e2e_keys "$MAIN" Escape
e2e_wait_selected "$MAIN" filMain long.wav
e2e_expect_no_window Information
e2e_alive
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
echo "desktop: ok"
