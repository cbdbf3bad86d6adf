/*
 * Turns a folder tree into a sorted map from relative path to a text of kind, mode and content,
 * and turns two such maps into lines that tell what was removed, changed or added. The rest drives
 * the main window's copy and move buttons, which end in the same modal dialog, and fills a folder
 * with empty files. The dialog part needs frmSound and frmCopy to exist already, since it uses
 * both without a check.
 */
#include "tests/stress/StressFixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "forms/Sound1.h"
#include "forms/Sound2.h"

namespace stresstest {

namespace {

std::string ModeText(mode_t mode) {
  char text[8];
  // The mask drops the file type bits, so a folder of mode 040755 gives "0755" and a set-user-ID
  // file "4755".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  // Should the path have become a symbolic link since lstat looked at it, the open fails instead
  // of reading the link's target.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return "<unreadable>";
  char buffer[65536];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(got));
  close(fd);
  return bytes;
}

void Picture(const std::string& hostDir, const std::string& relative, TreePicture& out) {
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // The names are gathered and the stream closed before any recursion, so a deep tree holds one
  // directory stream open at a time.
  closedir(dir);
  for (const std::string& name : names) {
    const std::string host = hostDir + "/" + name;
    const std::string rel = relative.empty() ? name : relative + "/" + name;
    struct stat st {};
    // lstat describes the link itself, so a link to a parent folder cannot make the recursion
    // endless.
    if (lstat(host.c_str(), &st) != 0) {
      out[rel] = "<gone while looked at>";
    } else if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = readlink(host.c_str(), target, sizeof target);
      // readlink writes no terminating null, so the length must come from its result.
      out[rel] = "link -> " + std::string(target, n > 0 ? size_t(n) : 0);
    } else if (S_ISDIR(st.st_mode)) {
      out[rel] = "dir " + ModeText(st.st_mode);
      Picture(host, rel, out);
    } else if (S_ISREG(st.st_mode)) {
      out[rel] = "file " + ModeText(st.st_mode) + " " + ReadAll(host);
    } else {
      out[rel] = "other " + ModeText(st.st_mode);
    }
  }
}

std::string Shorten(const std::string& text) {
  // A text of 81 characters becomes 77 plus three dots, 80 in all.
  return text.size() <= 80 ? text : text.substr(0, 77) + "...";
}

}  // namespace

TreePicture PictureOf(const std::string& hostDir) {
  TreePicture out;
  Picture(hostDir, "", out);
  return out;
}

std::string Differences(const TreePicture& before, const TreePicture& after) {
  std::ostringstream out;
  for (const auto& [path, what] : before) {
    auto it = after.find(path);
    if (it == after.end())
      out << "removed: " << Shorten(path) << "\n";
    else if (it->second != what)
      out << "changed: " << Shorten(path) << " (" << Shorten(what) << " -> " << Shorten(it->second)
          << ")\n";
  }
  for (const auto& [path, what] : after)
    if (!before.count(path)) out << "added: " << Shorten(path) << " (" << Shorten(what) << ")\n";
  return out.str();
}

void StressTest::CopyThroughDialog(const std::string& targetDir) {
  ThroughDialog(frmSound->cmdCopy, targetDir);
}

void StressTest::MoveThroughDialog(const std::string& targetDir) {
  ThroughDialog(frmSound->cmdMove, targetDir);
}

void StressTest::ThroughDialog(TBitBtn* opener, const std::string& targetDir) {
  // This replaces any answers left over, and a second question gets the presenter's default.
  answers = {mrYes};
  RunModal([opener] { opener->Click(); },
           [&](TForm*) {
             frmCopy->dirCopy->SetDirectory(targetDir);
             frmCopy->cmdCopy->Click();
           });
}

void WriteManyFiles(const std::string& hostDir, int count,
                    const std::function<std::string(int)>& nameOf) {
  // The result is ignored so that an existing folder can be filled too.
  mkdir(hostDir.c_str(), 0755);
  for (int i = 0; i < count; ++i) {
    const std::string path = hostDir + "/" + nameOf(i);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    close(fd);
  }
}

}  // namespace stresstest
