#include "platform/diagnostics/Diagnostics.h"

#include <errno.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace diagnostics {

namespace {

struct NameSlot {
  std::mutex mutex;
  std::string name;
};

// Kept for the whole run, static destructors included: a warning from an
// object destroyed at exit still has its name.
NameSlot& Slot() {
  static NameSlot* slot = new NameSlot;
  return *slot;
}

// All of `text` on standard error, however the kernel splits the write.
void WriteAll(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void SetProgramName(const std::string& name) {
  NameSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  slot.name = name;
}

std::string ProgramName() {
  NameSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  return slot.name.empty() ? std::string(program_invocation_short_name) : slot.name;
}

void Warn(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (size > 0) {
    text.resize(static_cast<size_t>(size) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(size));
  }
  va_end(again);
  // Whatever the stream holds goes first, so the lines keep their order.
  std::fflush(stderr);
  WriteAll(ProgramName() + ": " + text + "\n");
}

}  // namespace diagnostics
