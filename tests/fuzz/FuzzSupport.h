// Shared pieces of the fuzz targets: a throw-away world of drives on the
// host, input splitting, and invariant checks that either stop the fuzzer
// or, when replayed by the regression tests, fail the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Creates (once per process) a temporary folder with a drives.ini, points
// XDG_CONFIG_HOME at it and resets the DOS view; the start drive is C: at its
// root. The drives:
//   C: fixed   {root}/c      (C:\WINDOWS is the Windows directory)
//   D: fixed   {root}/d
//   A: floppy  {root}/nodisk (never created: a drive without its medium)
// The folder lives under $TMPDIR (else /tmp) and is removed at exit.
const std::string& WorldRoot();
// Host path under the world's root ("c/WINDOWS" -> {root}/c/WINDOWS).
std::string Host(const std::string& relative);

// Writes a whole file, replacing what was there; false on failure.
bool WriteHostFile(const std::string& hostPath, const std::string& bytes);
// Reads a whole file; false when it cannot be read.
bool ReadHostFile(const std::string& hostPath, std::string& bytes);

// Up to `count` NUL-terminated fields from the front of the input; what is
// left after them goes to `rest`. Returns false (fields untouched, rest the
// whole input) when the input has fewer than `count` NULs.
bool SplitFields(const uint8_t* data, size_t size, size_t count, std::vector<std::string>& fields,
                 std::string& rest);

// A broken invariant. The default reaction prints what broke and aborts, so
// libFuzzer keeps the input; the regression tests install a reaction that
// throws, so one bad input fails one test case.
using FailureHandler = void (*)(const std::string& message);
void SetFailureHandler(FailureHandler handler);
void Fail(const std::string& message);
inline void Check(bool ok, const char* what, const std::string& detail = {}) {
  if (!ok) Fail(detail.empty() ? std::string(what) : std::string(what) + "\n  " + detail);
}

// Bytes shown with C escapes, for messages.
std::string Quote(const std::string& bytes);

}  // namespace fuzz

// The fuzz targets, callable by name so that the regression tests can link
// all of them into one binary; each target's file also gives its binary
// libFuzzer's entry points (BELVANE_FUZZ_ENTRY) unless BELVANE_FUZZ_NO_ENTRY
// is set.
int FuzzProfileOne(const uint8_t* data, size_t size);
int FuzzDosPathOne(const uint8_t* data, size_t size);
int FuzzWavDecoderOne(const uint8_t* data, size_t size);

// libFuzzer's entry points for `target`: the world is made before the first
// input, and every input goes to the target.
#ifndef BELVANE_FUZZ_NO_ENTRY
#define BELVANE_FUZZ_ENTRY(target)                                          \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                      \
    fuzz::WorldRoot();                                                      \
    return 0;                                                               \
  }                                                                         \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    return target(data, size);                                              \
  }
#else
#define BELVANE_FUZZ_ENTRY(target)
#endif
