// A throw-away world for one test: a temporary folder, a settings folder
// with a drives.ini mapping drive letters to subfolders of it, and the DOS
// view reset onto that table.
#pragma once

#include <map>
#include <string>

namespace testsupport {

class TempDrives {
 public:
  // `drivesIni` is the [Drives] section's body ("c=fixed,{root}/c\n");
  // "{root}" stands for the temporary folder. Without it, drive c is a fixed
  // drive at {root}/c. `windowsDir` becomes [Windows] Dir when given.
  explicit TempDrives(const std::string& drivesIni = "", const std::string& windowsDir = "");
  ~TempDrives();
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  const std::string& Root() const { return root_; }
  // Host path under the root ("c/sounds" -> {root}/c/sounds).
  std::string Host(const std::string& relative) const;
  // Creates a folder (and its parents) under the root; returns its host path.
  std::string MakeDir(const std::string& relative) const;
  // Writes a file under the root; returns its host path.
  std::string WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Makes a folder under the root the host's working directory and resets
  // the DOS view, so that the start drive and directory follow from it.
  void StartIn(const std::string& relative) const;
  // The settings folder ($XDG_CONFIG_HOME/belvane).
  std::string ConfigDir() const;

 private:
  std::string root_;
  std::string oldXdg_;
  bool hadXdg_ = false;
  std::string oldCwd_;
};

}  // namespace testsupport
