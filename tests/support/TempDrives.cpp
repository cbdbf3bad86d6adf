/*
 * Builds a throwaway folder tree for DOS drives to be mapped onto, and puts the process back as it
 * was afterwards. The constructor writes a drives.ini under the new root, points XDG_CONFIG_HOME
 * at it and enters the start folder; the other methods take paths relative to that root. Working
 * directory and environment belong to the whole process, so objects that overlap must be destroyed
 * in the reverse of the order they were made.
 */
#include "tests/support/TempDrives.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/dos/Drives.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {
std::string ReplaceRoot(std::string text, const std::string& root) {
  const std::string token = "{root}";
  // The search resumes after the inserted root, so a root that itself contained the token could
  // not cause an endless loop.
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
    text.replace(at, token.size(), root), at += root.size();
  return text;
}
}  // namespace

TempDrives::TempDrives(const std::string& drivesIni, const std::string& windowsDir) {
  std::string templ = (fs::temp_directory_path() / "belvane-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so templ then holds the real name.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  root_ = fs::canonical(templ).string();
  if (const char* xdg = getenv("XDG_CONFIG_HOME")) hadXdg_ = true, oldXdg_ = xdg;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;

  fs::create_directories(root_ + "/config/belvane");
  fs::create_directories(root_ + "/c");
  std::string body = drivesIni.empty() ? "c=fixed,{root}/c\n" : drivesIni;
  std::ofstream ini(root_ + "/config/belvane/drives.ini", std::ios::binary);
  ini << "[Drives]\n" << ReplaceRoot(body, root_);
  if (!windowsDir.empty()) ini << "[Windows]\nDir=" << windowsDir << "\n";
  // Closed here so that the buffered text is in the file before StartIn resets the DOS layer.
  ini.close();
  setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
  // The start drive and directory come from the host's working directory.
  StartIn(fs::exists(root_ + "/c") ? "c" : "");
}

void TempDrives::StartIn(const std::string& relative) const {
  if (chdir(Host(relative).c_str()) != 0) throw std::runtime_error("chdir failed");
  dos::Reset();
}

TempDrives::~TempDrives() {
  // Leaves the tree before it is removed. A failure is passed over, as a destructor should not
  // throw.
  if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) {
  }
  if (hadXdg_)
    setenv("XDG_CONFIG_HOME", oldXdg_.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  std::error_code ec;
  // Read-only folders made by a test would stop the removal.
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::end(it);
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
  dos::Reset();
}

std::string TempDrives::Host(const std::string& relative) const { return root_ + "/" + relative; }

std::string TempDrives::MakeDir(const std::string& relative) const {
  fs::create_directories(Host(relative));
  return Host(relative);
}

std::string TempDrives::WriteFile(const std::string& relative, const std::string& bytes) const {
  fs::path p = Host(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  return p.string();
}

std::string TempDrives::ReadFile(const std::string& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDrives::Exists(const std::string& relative) const {
  std::error_code ec;
  // Does not follow links, so a dangling symbolic link counts as existing.
  return fs::exists(fs::symlink_status(Host(relative), ec));
}

std::string TempDrives::ConfigDir() const { return root_ + "/config/belvane"; }

}  // namespace testsupport
