// Qt keeps the trash as the desktop's file managers do: the .trashinfo
// with the original path and the deletion date, a unique name in files/,
// the volume's .Trash-$uid made when it is missing.
#include "platform/vcl/Trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

namespace vcl {

std::string MoveToTrash(const std::string& hostPath) {
  // The home trash lives in the data folder ($XDG_DATA_HOME, by default
  // ~/.local/share), which a new account may not have yet; Qt makes the
  // Trash folder only inside an existing one.
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  QString inTrash;
  if (!QFile::moveToTrash(QFile::decodeName(hostPath.c_str()), &inTrash)) return {};
  return QFile::encodeName(inTrash).toStdString();
}

}  // namespace vcl
