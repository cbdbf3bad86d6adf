// The text of a message box. Qt-side; for the visual layer's sources only.
#pragma once

#include <QLabel>
#include <QStringList>

namespace vcl::detail {

// Wrapped at its words (spaces) within `maxWidth` pixels; a word longer
// than a whole line (a path) goes on from where the line stands and is
// broken only where a line is full. It takes the width of its longest
// line, so a short message makes a narrow box.
class MessageText : public QLabel {
 public:
  MessageText(const QString& text, const QFont& font, int maxWidth, QWidget* parent);
  // The lines as laid out, top to bottom.
  const QStringList& Lines() const { return lines_; }

  // The same lines without a widget.
  static QStringList Wrap(const QString& text, const QFont& font, int maxWidth);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QStringList lines_;
};

}  // namespace vcl::detail
