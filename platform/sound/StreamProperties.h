// The sound server's properties of the program's streams, set through the
// environment, merged with the user's own: a user's PULSE_PROP,
// PULSE_PROP_<key> or PIPEWIRE_PROPS (a routing target, a role, a volume
// group of their own) always wins, and the program adds only the keys they
// leave out. Internal to the sound service.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sound::sdl {

using StreamProperties = std::vector<std::pair<std::string, std::string>>;

// The keys a PulseAudio property list in PULSE_PROP's form names
// (`key=value key2="quoted value"`), in order; where the text cannot be
// read to its end, the keys read up to there.
std::vector<std::string> PulsePropertyKeys(const std::string& list);

// PULSE_PROP's new value: the user's (`user`, null or empty for none) with
// each of `ours` that neither it nor a PULSE_PROP_<key> variable gives
// (`userHasVariable` tells).
std::string MergedPulseProperties(const char* user, const StreamProperties& ours,
                                  bool (*userHasVariable)(const std::string& key));

// PIPEWIRE_PROPS' new value: ours first, then the user's, in the same
// braces; PipeWire takes the keys in order, so the user's win.
std::string MergedPipewireProperties(const char* user, const StreamProperties& ours);

}  // namespace sound::sdl
