// Qt keeps the trash as the desktop's file managers do: a unique name in
// files/, the .trashinfo with the original path and the deletion date, the
// volume's .Trash-$uid made when it is missing.
#include "platform/desktop/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace desktop {

namespace {

// Makes a folder and its missing parents private to the user, as the XDG
// base directories are to be made.
void MakePrivatePath(const QString& path) {
  if (path.isEmpty() || QFileInfo(path).isDir()) return;
  MakePrivatePath(QFileInfo(path).path());
  QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The trash keeps the original path percent-encoded, and file managers
// decode it on restore; Qt 6.4 writes it as it is, so that a name with a
// '%' ("50% louder.wav") would come back under another name or not at all.
// Rewritten in place where Qt left it raw; left alone where it encoded.
void EncodeOriginalPath(const QString& trashed, const QString& original) {
  const QByteArray encoded = QUrl::toPercentEncoding(original, "/");
  if (encoded == QFile::encodeName(original)) return;
  const QFileInfo file(trashed);
  const QString infoPath = file.dir().absoluteFilePath("../info/" + file.fileName() + ".trashinfo");
  QFile in(infoPath);
  if (!in.open(QIODevice::ReadOnly)) return;
  QList<QByteArray> lines = in.readAll().split('\n');
  in.close();
  bool changed = false;
  for (QByteArray& line : lines) {
    if (line == "Path=" + QFile::encodeName(original)) {
      line = "Path=" + encoded;
      changed = true;
    }
  }
  if (!changed) return;
  QSaveFile out(infoPath);
  if (out.open(QIODevice::WriteOnly) && out.write(lines.join('\n')) >= 0) out.commit();
}

}  // namespace

std::string MoveToTrash(const std::string& hostPath) {
  // The home trash lives in the data folder ($XDG_DATA_HOME, by default
  // ~/.local/share), which a new account may not have yet; Qt makes the
  // Trash folder only inside an existing one.
  MakePrivatePath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  const QString source = QFile::decodeName(hostPath.c_str());
  QString inTrash;
  if (!QFile::moveToTrash(source, &inTrash)) return {};
  EncodeOriginalPath(inTrash, QFileInfo(source).absoluteFilePath());
  return QFile::encodeName(inTrash).toStdString();
}

}  // namespace desktop
