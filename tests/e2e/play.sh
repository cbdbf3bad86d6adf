#!/usr/bin/env bash
# Playing through the sound service, with SDL's disk driver as the device:
# a double-click plays the file clicked, Tab to Play and Space plays the one
# selected, a file that is no sound plays the built-in chime, and Play in a
# folder without files plays nothing; a longer file plays to its end. Each
# sound is found in the driver's output by its length and pitch (the
# fixture tone is 220 Hz).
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

# Double-click ding.wav.
offset="$(e2e_audio_size)"
e2e_click_row "$MAIN" filMain ding.wav 2
e2e_wait_sound "$offset"
e2e_expect_span "$SPAN" 8820 220

# Click ding.wav again: the file list has the keyboard; Tab is Play, Space
# presses it.
e2e_click_row "$MAIN" filMain ding.wav
e2e_wait_focus "$MAIN" filMain
offset="$(e2e_audio_size)"
e2e_keys "$MAIN" Tab space
e2e_wait_sound "$offset"
e2e_expect_span "$SPAN" 8820 220

# noise.wav cannot be played: the service's default chime (0.3 s, far
# above the tone) plays instead, and no error shows.
offset="$(e2e_audio_size)"
e2e_click_row "$MAIN" filMain noise.wav 2
e2e_wait_sound "$offset"
frames="$(e2e_field frames "$SPAN")" hz="$(e2e_field hz "$SPAN")"
[ "$frames" -gt 11000 ] && [ "$frames" -lt 13500 ] || e2e_fail "no chime for noise.wav ($SPAN)"
[ "${hz%.*}" -gt 600 ] || e2e_fail "no chime for noise.wav ($SPAN)"
e2e_expect_no_window "Belvane version 1.5"

# An empty folder: Play is disabled. Back in sounds its first file,
# chimes.wav, is selected, and the Play button plays all of its half
# second: the only sound since the click in the empty folder.
e2e_open_dir "$MAIN" dirMain empty 'c:\sounds\empty'
e2e_wait_text "$MAIN" lblNumWavs "Total wav's: 0"
e2e_shot main-empty
offset="$(e2e_audio_size)"
e2e_click "$MAIN" cmdPlay
e2e_open_dir "$MAIN" dirMain sounds 'c:\sounds'
e2e_wait_selected "$MAIN" filMain chimes.wav
e2e_click "$MAIN" cmdPlay
e2e_wait_sound "$offset"
e2e_expect_span "$SPAN" 22050 220

# Playing changed no file.
for name in chimes ding noise; do e2e_exists "$S/$name.wav"; done
e2e_focus "$MAIN"
e2e_keys "$MAIN" alt+f x
e2e_wait_exit 0
e2e_no_ini
echo "play: ok"
