// Qt keeps the trash as the desktop's file managers do: the .trashinfo
// with the original path and the deletion date, a unique name in files/,
// the volume's .Trash-$uid made when it is missing.
#include "platform/vcl/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

namespace vcl {

namespace {

// Makes a folder and its missing parents private to the user, as the XDG
// base directories are to be made.
void MakePrivatePath(const QString& path) {
  if (path.isEmpty() || QFileInfo(path).isDir()) return;
  MakePrivatePath(QFileInfo(path).path());
  QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

std::string MoveToTrash(const std::string& hostPath) {
  // The home trash lives in the data folder ($XDG_DATA_HOME, by default
  // ~/.local/share), which a new account may not have yet; Qt makes the
  // Trash folder only inside an existing one.
  MakePrivatePath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  QString inTrash;
  if (!QFile::moveToTrash(QFile::decodeName(hostPath.c_str()), &inTrash)) return {};
  return QFile::encodeName(inTrash).toStdString();
}

}  // namespace vcl
