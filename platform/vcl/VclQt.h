// Qt-side helpers shared by the visual layer's sources and the screen report
// above it. Not for the program: it includes Qt headers.
#pragma once

#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "Controls.h"

namespace vcl::detail {

inline QString ToQ(const std::string& s) {
  return QString::fromStdString(s);
}
inline std::string FromQ(const QString& s) {
  return s.toStdString();
}

// The installed sans-serif face standing in for the period's screen fonts.
QString SansFace();
// A font by the control's description: the face mapped, |Height| pixels.
QFont MapFont(const TFont& font);
// A font by point size in the mapped face (for the message box).
QFont MapPointFont(const std::string& name, int points, bool bold);

// The caption with the access-key markers removed ("&&" is a literal '&').
std::string StripAccel(const std::string& caption);

// An XPM picture from its text lines; a null pixmap for null or bad data.
QPixmap PixmapFromXpm(const char* const* xpm);
// Splits an XPM of `count` equal images side by side; the colour of the
// bottom-left pixel becomes transparent in each.
std::vector<QPixmap> SplitGlyph(const char* const* xpm, int count);

}  // namespace vcl::detail
