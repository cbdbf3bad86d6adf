// The stream's identity merged into the user's own sound-server properties,
// read back by the sound servers' own client libraries (loaded at run
// time: PulseAudio's comes with SDL, PipeWire's with the test compositor),
// so what counts is what the server would see, not how the text is put.
#include "platform/sound/StreamProperties.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <string>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/sound/MMSystem.h"

namespace {

using sound::sdl::MergedPipewireProperties;
using sound::sdl::MergedPulseProperties;
using Found = std::map<std::string, std::string>;  // key -> value, "<none>" when absent

// A property list's values for `keys`, as a server's client library reads it.
class ClientLibrary {
 public:
  // Looks up a parse, a get and a release function by name, so one class serves both libraries,
  // whose functions share these shapes. A failed dlopen returns early and a missing symbol gives
  // null from dlsym; either way a pointer stays null and Loaded() answers false.
  ClientLibrary(const char* file, const char* parse, const char* get, const char* release) {
    // RTLD_LOCAL keeps the library's symbols out of the lookup of libraries loaded later; they are
    // reached only through this handle.
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return;
    parse_ = reinterpret_cast<void* (*)(const char*)>(dlsym(handle_, parse));
    get_ = reinterpret_cast<const char* (*)(void*, const char*)>(dlsym(handle_, get));
    release_ = reinterpret_cast<void (*)(void*)>(dlsym(handle_, release));
  }
  // Must be true before Read(), which calls the three pointers unchecked. The tests assert it
  // first.
  bool Loaded() const { return parse_ && get_ && release_; }
  // Empty when the library refuses the text.
  Found Read(const std::string& text, const std::vector<std::string>& keys) const {
    Found found;
    void* list = parse_(text.c_str());
    // The empty map equals none of the wanted maps, which name four keys each, so a merged text
    // the library cannot parse fails the comparison.
    if (!list) return found;
    for (const std::string& key : keys) {
      const char* value = get_(list, key.c_str());
      // The value points into the list's own storage, so it is copied into the map before the list
      // is released.
      found[key] = value ? value : "<none>";
    }
    release_(list);
    return found;
  }

 private:
  // Stays open for the life of the process, since the function pointers below lead into the
  // library.
  void* handle_ = nullptr;
  void* (*parse_)(const char*) = nullptr;
  const char* (*get_)(void*, const char*) = nullptr;
  void (*release_)(void*) = nullptr;
};

// Loaded on the first call and shared by the tests after it.
const ClientLibrary& Pulse() {
  static const ClientLibrary lib("libpulse.so.0", "pa_proplist_from_string", "pa_proplist_gets",
                                 "pa_proplist_free");
  return lib;
}
const ClientLibrary& PipeWire() {
  static const ClientLibrary lib("libpipewire-0.3.so.0", "pw_properties_new_string",
                                 "pw_properties_get", "pw_properties_free");
  return lib;
}

// Read() makes an entry for each of these, so every wanted map must name all of them. PulseAudio's
// icon key has an underscore, PipeWire's below a hyphen.
const std::vector<std::string> kPulseKeys = {"application.id", "application.icon_name",
                                             "media.role", "media.name"};
const std::vector<std::string> kPipewireKeys = {"application.id", "application.icon-name",
                                                "media.role", "node.target"};

// Stands for a user with no PULSE_PROP_ variables in the environment.
bool NoVariable(const std::string&) {
  return false;
}
// Stands for a user who has set PULSE_PROP_application.icon_name. The merge asks by bare key,
// without the prefix.
bool UserHasIconVariable(const std::string& key) {
  return key == "application.icon_name";
}

// Each case merges our two properties into a user's text and lets libpulse parse the result. A key
// the user gives keeps the user's value, and a key they leave out gets ours.
TEST(StreamProperties, PulseAudioGetsOursOnlyWhereTheUserSaysNothing) {
  ASSERT_TRUE(Pulse().Loaded()) << "libpulse.so.0 (libpulse0) is needed";
  const sound::sdl::StreamProperties ours = {{"application.id", "belvane"},
                                             {"application.icon_name", "belvane"}};
  struct Case {
    const char* name;
    // Null stands for a variable that is not set at all.
    const char* user;
    bool (*variable)(const std::string&);
    Found want;
  };
  const Case cases[] = {
      {"nothing of the user's",
       nullptr,
       NoVariable,
       {{"application.id", "belvane"},
        {"application.icon_name", "belvane"},
        {"media.role", "<none>"},
        {"media.name", "<none>"}}},
      {"blank",
       "  \t",
       NoVariable,
       {{"application.id", "belvane"},
        {"application.icon_name", "belvane"},
        {"media.role", "<none>"},
        {"media.name", "<none>"}}},
      {"a role of the user's",
       "media.role=music",
       NoVariable,
       {{"application.id", "belvane"},
        {"application.icon_name", "belvane"},
        {"media.role", "music"},
        {"media.name", "<none>"}}},
      {"the user's own id, quoted both ways",
       "application.id='my id' media.role=\"a b\"",
       NoVariable,
       {{"application.id", "my id"},
        {"application.icon_name", "belvane"},
        {"media.role", "a b"},
        {"media.name", "<none>"}}},
      {"a key's name inside a quoted value is no key",
       "media.name=\"x application.id=y\\\" z\"  ",
       NoVariable,
       {{"application.id", "belvane"},
        {"application.icon_name", "belvane"},
        {"media.role", "<none>"},
        {"media.name", "x application.id=y\" z"}}},
      {"a PULSE_PROP_ variable of the user's",
       "media.role=music",
       UserHasIconVariable,
       {{"application.id", "belvane"},
        {"application.icon_name", "<none>"},
        {"media.role", "music"},
        {"media.name", "<none>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string merged = MergedPulseProperties(c.user, ours, c.variable);
    EXPECT_EQ(Pulse().Read(merged, kPulseKeys), c.want) << merged;
  }
}

// As for PulseAudio, but without a callback: here the user's text alone decides which of our keys
// are added.
TEST(StreamProperties, PipeWireGetsOursOnlyWhereTheUserSaysNothing) {
  ASSERT_TRUE(PipeWire().Loaded()) << "libpipewire-0.3.so.0 (libpipewire-0.3-0) is needed";
  const sound::sdl::StreamProperties ours = {{"application.id", "belvane"},
                                             {"application.icon-name", "belvane"}};
  struct Case {
    const char* name;
    const char* user;
    Found want;
  };
  // The user's text comes braced or as bare pairs, with values quoted or not and with or without
  // blanks around the equals sign. Ours must join each form so that the library still reads both
  // sides.
  const Case cases[] = {
      {"nothing of the user's",
       nullptr,
       {{"application.id", "belvane"},
        {"application.icon-name", "belvane"},
        {"media.role", "<none>"},
        {"node.target", "<none>"}}},
      {"blank",
       " ",
       {{"application.id", "belvane"},
        {"application.icon-name", "belvane"},
        {"media.role", "<none>"},
        {"node.target", "<none>"}}},
      {"a target and a role in braces",
       " { node.target = \"usb-dac\" media.role = Game } ",
       {{"application.id", "belvane"},
        {"application.icon-name", "belvane"},
        {"media.role", "Game"},
        {"node.target", "usb-dac"}}},
      {"bare pairs",
       "media.role=Music application.id = mine",
       {{"application.id", "mine"},
        {"application.icon-name", "belvane"},
        {"media.role", "Music"},
        {"node.target", "<none>"}}},
      {"the user's own icon",
       "{ application.icon-name = \"my icon\" }",
       {{"application.id", "belvane"},
        {"application.icon-name", "my icon"},
        {"media.role", "<none>"},
        {"node.target", "<none>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string merged = MergedPipewireProperties(c.user, ours);
    EXPECT_EQ(PipeWire().Read(merged, kPipewireKeys), c.want) << merged;
  }
}

// The program's start, with a user's variables already there: theirs stay,
// ours join them, and their PULSE_PROP_ variable is left as it was.
TEST(StreamProperties, IdentifyingTheStreamsKeepsTheUsersVariables) {
  // Asserted before the environment is touched, so a return here leaves no variable behind for
  // later tests.
  ASSERT_TRUE(Pulse().Loaded() && PipeWire().Loaded());
  setenv("PULSE_PROP", "media.role=music", 1);
  // Names the same key as our icon property, so PULSE_PROP itself must come out without an icon.
  setenv("PULSE_PROP_application.icon_name", "their-icon", 1);
  setenv("PIPEWIRE_PROPS", "{ node.target = usb-dac application.id = theirs }", 1);
  sound::IdentifySoundStreams("Belvane");
  // The wanted values come from ProgramName() and not from the literal passed above.
  const std::string name = diagnostics::ProgramName();
  EXPECT_EQ(Pulse().Read(getenv("PULSE_PROP"), kPulseKeys),
            (Found{{"application.id", name},
                   {"application.icon_name", "<none>"},
                   {"media.role", "music"},
                   {"media.name", "<none>"}}))
      << getenv("PULSE_PROP");
  EXPECT_STREQ(getenv("PULSE_PROP_application.icon_name"), "their-icon");
  // The user gave an id but no icon, so theirs stays and only the icon is ours.
  EXPECT_EQ(PipeWire().Read(getenv("PIPEWIRE_PROPS"), kPipewireKeys),
            (Found{{"application.id", "theirs"},
                   {"application.icon-name", name},
                   {"media.role", "<none>"},
                   {"node.target", "usb-dac"}}))
      << getenv("PIPEWIRE_PROPS");
  // The environment belongs to the whole process. The checks above are EXPECTs, which do not
  // return on failure, so this clean-up is still reached.
  for (const char* variable : {"PULSE_PROP", "PULSE_PROP_application.icon_name", "PIPEWIRE_PROPS"})
    unsetenv(variable);
}

}  // namespace
