// Replays the kept inputs of every fuzz target: the seed corpora (which must
// pass the targets' checks like any other input) and the inputs that once
// crashed a target or broke one of its invariants. A broken invariant fails
// the case instead of aborting the binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};

constexpr Target kTargets[] = {
    {"profile_fuzzer", FuzzProfileOne},
    {"dos_path_fuzzer", FuzzDosPathOne},
    {"wav_decoder_fuzzer", FuzzWavDecoderOne},
};

struct Input {
  const Target* target;
  std::string kind;  // "corpus" or "regressions"
  fs::path file;
};

// Names the case by its file, not by the bytes of the struct.
void PrintTo(const Input& in, std::ostream* os) {
  *os << in.file.string();
}

std::vector<Input> KeptInputs() {
  std::vector<Input> out;
  for (const Target& t : kTargets) {
    for (const char* kind : {"corpus", "regressions"}) {
      const fs::path dir = fs::path(BELVANE_FUZZ_INPUTS) / kind / t.name;
      std::error_code ec;
      std::vector<fs::path> files;
      for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.')
          files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const fs::path& f : files) out.push_back({&t, kind, f});
    }
  }
  return out;
}

[[noreturn]] void Throw(const std::string& message) {
  throw std::runtime_error(message);
}

class KeptInput : public ::testing::TestWithParam<Input> {};

TEST_P(KeptInput, PassesTheTargetsChecks) {
  const Input& in = GetParam();
  std::ifstream file(in.file, std::ios::binary);
  ASSERT_TRUE(file) << in.file;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  fuzz::SetFailureHandler(Throw);
  EXPECT_NO_THROW(in.target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
      << in.target->name << " on " << in.file.string();
  fuzz::SetFailureHandler(nullptr);
}

std::string CaseName(const ::testing::TestParamInfo<Input>& info) {
  std::string name = std::string(info.param.target->name) + "_" + info.param.kind + "_" +
                     info.param.file.filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, KeptInput, ::testing::ValuesIn(KeptInputs()), CaseName);

// The directories must be found; an empty list would pass without replaying
// anything.
TEST(KeptInputs, EveryTargetHasItsSeedCorpus) {
  for (const Target& t : kTargets) {
    const fs::path dir = fs::path(BELVANE_FUZZ_INPUTS) / "corpus" / t.name;
    EXPECT_TRUE(fs::is_directory(dir)) << dir;
    EXPECT_FALSE(fs::is_empty(dir)) << dir;
  }
}

}  // namespace
