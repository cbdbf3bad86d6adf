/*
 * Breaks a text into lines that fit a pixel width and draws them as a fixed-size label. The
 * constructor calls Wrap once and keeps the result in lines_; the label's size comes from those
 * lines, and paintEvent draws the same ones, so measuring and painting cannot disagree about where
 * a line ends.
 */
#include "MessageText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace vcl::detail {

// An empty paragraph still yields one empty line, so blank lines and an empty text keep their
// height.
QStringList MessageText::Wrap(const QString& text, const QFont& font, int maxWidth) {
  const QFontMetrics metrics(font);
  const auto width = [&](const QString& s) { return metrics.horizontalAdvance(s); };
  QStringList lines;
  for (const QString& paragraph : text.split(u'\n')) {
    QString line;
    for (const QString& word : paragraph.split(u' ')) {
      const QString joined = line.isEmpty() ? word : line + u' ' + word;
      // With 10 pixels and one per character, "see /home/abcdefgh" becomes "see /home/" and
      // "abcdefgh": the second word is 14 wide, so it is broken rather than moved down whole.
      if (width(joined) <= maxWidth) {
        line = joined;
        continue;
      }
      if (!line.isEmpty() && width(word) <= maxWidth) {
        lines << line;
        line = word;
        continue;
      }
      // Longer than a line: it goes on from here, broken where a line is
      // full, between two of its characters as they are shown.
      QString rest = line.isEmpty() ? QString() : line + u' ';
      QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
      qsizetype from = 0;
      for (qsizetype to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
        const QString piece = word.mid(from, to - from);
        // A line holding nothing but spaces is not ended here, so a single character wider than
        // maxWidth is still placed and the loop moves on.
        if (width(rest + piece) > maxWidth && !rest.trimmed().isEmpty()) {
          lines << rest.trimmed();
          rest.clear();
        }
        rest += piece;
        from = to;
      }
      line = rest;
    }
    lines << line;
  }
  return lines;
}

MessageText::MessageText(const QString& text, const QFont& font, int maxWidth, QWidget* parent)
    : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setText(text);
  setFont(font);
  lines_ = Wrap(text, font, std::max(1, maxWidth));
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : lines_) widest = std::max(widest, metrics.horizontalAdvance(line));
  setFixedSize(widest + 1, static_cast<int>(lines_.size()) * metrics.lineSpacing());
}

// Replaces QLabel's own painting, whose word wrap could break the text elsewhere than lines_ does.
void MessageText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  const QFontMetrics metrics(font());
  for (qsizetype i = 0; i < lines_.size(); ++i)
    painter.drawText(QPoint(0, static_cast<int>(i) * metrics.lineSpacing() + metrics.ascent()),
                     lines_[i]);
}

}  // namespace vcl::detail
