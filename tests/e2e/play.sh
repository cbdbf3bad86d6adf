#!/usr/bin/env bash
# Playing through the sound service, with SDL's disk driver as the device:
# a double-click plays the file clicked, Tab to Play and Space plays the one
# selected, a file that is no sound plays the built-in chime, and Play in a
# folder without files plays nothing; a longer file plays to its end. Each sound is found in the driver's
# output by its length and pitch (the fixture tone is 220 Hz).
source "$(dirname "$0")/lib.sh"
: "${E2E_AUDIOSPAN:?path of the audio_span tool}"
e2e_setup
e2e_world
S="$E2E_ROOT/c/sounds"
mkdir -p "$S/empty"
e2e_wav "$S/chimes.wav" 11025  # half a second
e2e_wav "$S/ding.wav" 4410     # a fifth of a second
echo "this is not a sound" >"$S/noise.wav"
e2e_main "$S"
e2e_shot main

# Double-click ding.wav (the list reads chimes, ding, noise).
offset="$(e2e_audio_size)"
e2e_main_click $(file_item 1) 2
span="$(e2e_wait_sound "$offset")"
e2e_expect_span "$span" 8820 220

# Click ding.wav again: the file list has the keyboard; Tab is Play, Space
# presses it.
e2e_main_click $(file_item 1)
offset="$(e2e_audio_size)"
e2e_keys "$MAIN" Tab space
span="$(e2e_wait_sound "$offset")"
e2e_expect_span "$span" 8820 220

# noise.wav cannot be played: the service's default chime (0.3 s, far
# above the tone) plays instead, and no error shows.
offset="$(e2e_audio_size)"
e2e_main_click $(file_item 2) 2
span="$(e2e_wait_sound "$offset")"
frames="$(e2e_field frames "$span")" hz="$(e2e_field hz "$span")"
[ "$frames" -gt 11000 ] && [ "$frames" -lt 13500 ] || e2e_fail "no chime for noise.wav ($span)"
[ "${hz%.*}" -gt 600 ] || e2e_fail "no chime for noise.wav ($span)"
e2e_expect_no_window "Belvane version 1.5"

# An empty folder (line 2 of the directory list): Play is disabled. (The
# device may have closed meanwhile, idle; the next play below shows the
# sound still works.)
e2e_main_click $(dir_item 2) 2
e2e_shot main-empty
offset="$(e2e_audio_size)"
e2e_main_click "${PLAY[@]}"
sleep 1.5
span="$("$E2E_AUDIOSPAN" "$E2E_AUDIO" "$OUT_CHANNELS" "$OUT_RATE" "$offset")"
[ "$(e2e_field frames "$span")" = 0 ] || e2e_fail "Play in an empty folder made a sound ($span)"

# Back in sounds (line 1) its first file, chimes.wav, is selected: the
# Play button plays all of its half second.
e2e_main_click $(dir_item 1) 2
offset="$(e2e_audio_size)"
e2e_main_click "${PLAY[@]}"
span="$(e2e_wait_sound "$offset")"
e2e_expect_span "$span" 22050 220

# Playing changed no file.
for name in chimes ding noise; do e2e_exists "$S/$name.wav"; done
e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini
echo "play: ok"
