// Qt keeps the trash as the desktop's file managers do: the .trashinfo
// with the original path and the deletion date, a unique name in files/,
// the volume's .Trash-$uid made when it is missing.
#include "platform/vcl/Trash.h"

#include <QFile>
#include <QString>

namespace vcl {

std::string MoveToTrash(const std::string& hostPath) {
  QString inTrash;
  if (!QFile::moveToTrash(QFile::decodeName(hostPath.c_str()), &inTrash)) return {};
  return QFile::encodeName(inTrash).toStdString();
}

}  // namespace vcl
