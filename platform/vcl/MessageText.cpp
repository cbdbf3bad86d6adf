#include "MessageText.h"

#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace vcl::detail {

MessageText::MessageText(const QString& text, const QFont& font, int maxWidth, QWidget* parent)
    : QLabel(parent), maxWidth_(std::max(1, maxWidth)) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setText(text);
  setFont(font);
  QString shown = text;
  shown.replace(u'\n', QChar::LineSeparator);
  layout_.setText(shown);
  layout_.setFont(font);
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout_.setTextOption(option);
  layout_.beginLayout();
  qreal y = 0, widest = 0;
  for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
    line.setLineWidth(maxWidth_);
    line.setPosition(QPointF(0, y));
    y += line.height();
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout_.endLayout();
  setFixedSize(static_cast<int>(std::ceil(widest)) + 1, static_cast<int>(std::ceil(y)));
}

QStringList MessageText::Lines() const {
  QStringList out;
  const QString shown = layout_.text();
  for (int i = 0; i < layout_.lineCount(); ++i) {
    const QTextLine line = layout_.lineAt(i);
    out << shown.mid(line.textStart(), line.textLength()).trimmed();
  }
  return out;
}

void MessageText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  layout_.draw(&painter, QPointF(0, 0));
}

}  // namespace vcl::detail
