// WAV fixtures written with libsndfile.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Writes `frames` frames of a deterministic signal (a sweep per channel) in
// the given libsndfile format (SF_FORMAT_WAV | SF_FORMAT_PCM_16, ...).
// Returns false when libsndfile refuses the combination.
bool WriteWav(const std::string& hostPath, int format, int channels, int rate, long frames);
// Writes interleaved samples in a libsndfile format; false when libsndfile
// refuses the combination or the write falls short.
bool WriteSamples(const std::string& hostPath, int format, int channels, int rate,
                  const std::vector<float>& samples);
// Decodes a file to interleaved floats with libsndfile (empty on failure).
std::vector<float> DecodeWav(const std::string& hostPath, int* channels = nullptr,
                             int* rate = nullptr);

}  // namespace testsupport
