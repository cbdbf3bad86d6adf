// The colours the program's windows were laid out in: the light system
// colours of the period (grey faces with white and dark grey bevels, white
// fields, black text, a navy selection). A desktop's theme, dark or light,
// does not reach them: a dark ground under the forms' black texts would
// leave them unreadable.
#include <QApplication>
#include <QPalette>
#include <QWidget>

#include "Palette.h"

namespace desktop {

QPalette FixedPalette() {
  const QColor black(0x00, 0x00, 0x00), white(0xFF, 0xFF, 0xFF);
  const QColor face(0xC0, 0xC0, 0xC0), shadow(0x80, 0x80, 0x80);
  const QColor navy(0x00, 0x00, 0x80);
  QPalette p;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool usable = group != QPalette::Disabled;
    const QColor text = usable ? black : shadow;
    p.setColor(group, QPalette::Window, face);
    p.setColor(group, QPalette::WindowText, text);
    p.setColor(group, QPalette::Base, usable ? white : face);
    p.setColor(group, QPalette::AlternateBase, usable ? white : face);
    p.setColor(group, QPalette::Text, text);
    p.setColor(group, QPalette::PlaceholderText, shadow);
    p.setColor(group, QPalette::Button, face);
    p.setColor(group, QPalette::ButtonText, text);
    p.setColor(group, QPalette::BrightText, white);
    p.setColor(group, QPalette::Light, white);
    p.setColor(group, QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
    p.setColor(group, QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(group, QPalette::Dark, shadow);
    p.setColor(group, QPalette::Shadow, black);
    p.setColor(group, QPalette::Highlight, usable ? navy : shadow);
    p.setColor(group, QPalette::HighlightedText, white);
    p.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xFF));
    p.setColor(group, QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
    p.setColor(group, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(group, QPalette::ToolTipText, black);
  }
  return p;
}

void UseFixedPalette(QWidget* window) {
  if (window) window->setPalette(FixedPalette());
}

}  // namespace desktop
