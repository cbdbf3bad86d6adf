// A profile (INI) file object over the profile-string service.
#pragma once

#include <string>

#include "Controls.h"

class TIniFile : public TObject {
 public:
  // A bare file name means the Windows directory.
  explicit TIniFile(const std::string& fileName);
  const std::string& FileName() const { return fileName_; }
  // Never raises; the default when the file, section or key is missing.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Raises Exception "Unable to write to %s" (the file name as passed).
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

 private:
  std::string fileName_;
};
