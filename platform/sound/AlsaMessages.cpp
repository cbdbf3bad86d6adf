// SDL loads the ALSA library at run time; it is the same library as the one
// linked here, so its error handler set here is the one SDL's driver meets.
#include "platform/sound/AlsaMessages.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace sound {

namespace {
void Quiet(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
           const char* /*fmt*/, ...) {}
}  // namespace

void SilenceAlsaMessages() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&Quiet); });
}

}  // namespace sound
