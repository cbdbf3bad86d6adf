// The text of a message box. Qt-side; for the visual layer's sources only.
#pragma once

#include <QLabel>
#include <QStringList>
#include <QTextLayout>

namespace vcl::detail {

// Wrapped at words within `maxWidth` pixels; a word longer than a whole
// line (a path) is broken only where the line is full. It takes the width
// of its longest line, so a short message makes a narrow box.
class MessageText : public QLabel {
 public:
  MessageText(const QString& text, const QFont& font, int maxWidth, QWidget* parent);
  // The lines as laid out, top to bottom.
  QStringList Lines() const;
  int MaxWidth() const { return maxWidth_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QTextLayout layout_;
  int maxWidth_;
};

}  // namespace vcl::detail
