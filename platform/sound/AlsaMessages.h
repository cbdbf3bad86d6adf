// The ALSA library's own messages, which SDL's ALSA driver leaves on
// standard error when it finds no device.
#pragma once

namespace sound {

// From now on the ALSA library prints nothing; the sound service says in
// one line of its own why there is no sound.
void SilenceAlsaMessages();

}  // namespace sound
