/*
 * Wraps a QLabel and a QLineEdit as the program's label and edit controls. The label keeps its
 * caption as stored and derives from it the shown text, the accessible text and the accessible
 * label of its focus control, so a change of caption, focus control, wrapping or font ends in
 * Resize() to fit the new content. The edit keeps no text of its own and reads and writes the
 * widget directly. Outside the constructors, a missing widget is tolerated.
 */
#include "StdCtrls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "Observers.h"
#include "VclQt.h"
#include "platform/desktop/Accessibility.h"

using namespace vcl::detail;

namespace {

// The stored caption marks line breaks with LF CR pairs (and the other two
// orders of line end); the label shows each as one break.
QString DisplayText(const std::string& caption) {
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (c == '\n' || c == '\r') {
      const char next = i + 1 < caption.size() ? caption[i + 1] : '\0';
      // Only two different characters form a pair: LF CR LF gives two breaks (the pair, then the
      // lone LF), and LF LF also gives two, so blank lines survive.
      if ((next == '\n' || next == '\r') && next != c) ++i;
      out += '\n';
    } else {
      out += c;
    }
  }
  return ToQ(out);
}

Qt::Alignment ToQt(TAlignment a) {
  switch (a) {
    case TAlignment::taCenter:
      return Qt::AlignHCenter | Qt::AlignTop;
    case TAlignment::taRightJustify:
      return Qt::AlignRight | Qt::AlignTop;
    case TAlignment::taLeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

// --- TLabel ----------------------------------------------------------------

TLabel::TLabel(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new QLabel(ContainerWidget(parent))) {
  auto* label = static_cast<QLabel*>(Widget());
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(ToQt(TAlignment::taLeftJustify));
  label->setFocusPolicy(Qt::NoFocus);
  label->setContentsMargins(0, 0, 0, 0);
  SetTabStop(false);
  UpdateAccessibleName();
}

std::string TLabel::Caption() const {
  return caption_;
}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  auto* label = static_cast<QLabel*>(Widget());
  if (!label) return;
  // Only the first caption given while the widget exists decides whether this is a status label;
  // clearing or filling the text later does not change that.
  if (!captionGiven_) {
    captionGiven_ = true;
    status_ = caption.empty();
    if (status_) desktop::MarkStatusLabel(label);
  }
  label->setText(DisplayText(caption));
  if (focusControl_) focusControl_->SetAccessibleLabel(caption_);
  UpdateAccessibleName();
  // Must follow setText(), because the size is measured from the text the widget holds.
  Resize();
  TellShownChange(label);
}

std::string TLabel::AccessibleText() const {
  return StripAccel(FromQ(DisplayText(caption_)));
}

// Turning it off leaves the label at its current size.
void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  Resize();
}

void TLabel::SetAlignment(TAlignment alignment) {
  if (auto* label = static_cast<QLabel*>(Widget())) label->setAlignment(ToQt(alignment));
}

void TLabel::SetWordWrap(bool wrap) {
  if (auto* label = static_cast<QLabel*>(Widget())) label->setWordWrap(wrap);
  Resize();
}

void TLabel::SetFocusControl(TControl* control) {
  // The control being left loses this label's name, also when `control` is null; the same control
  // given again is simply relabelled below.
  if (focusControl_ && focusControl_ != control) focusControl_->SetAccessibleLabel("");
  focusControl_ = control;
  auto* label = static_cast<QLabel*>(Widget());
  if (!label) return;
  // A label with a buddy interprets '&' as its access key (and underlines
  // it); without one the caption shows exactly as stored.
  label->setBuddy(control ? control->Widget() : nullptr);
  label->setText(DisplayText(caption_));
  if (control) control->SetAccessibleLabel(caption_);
  UpdateAccessibleName();
  Resize();
}

// The base applies the font first, so that Resize() measures with the new one.
void TLabel::ApplyFont() {
  TControl::ApplyFont();
  Resize();
}

void TLabel::Resize() {
  auto* label = static_cast<QLabel*>(Widget());
  if (!label || !autoSize_) return;
  if (label->wordWrap()) {
    // A wrapped label keeps its width and grows or shrinks in height.
    const int w = label->width();
    // Qt reports -1 where a widget has no height for a width, hence the floor of 0.
    label->resize(w, std::max(0, label->heightForWidth(w)));
  } else {
    label->resize(label->sizeHint());
  }
}

// --- TEdit -----------------------------------------------------------------

TEdit::TEdit(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new QLineEdit(ContainerWidget(parent))) {
  UpdateAccessibleName();
}

std::string TEdit::Text() const {
  auto* edit = static_cast<QLineEdit*>(Widget());
  return edit ? FromQ(edit->text()) : std::string();
}

void TEdit::SetText(const std::string& text) {
  if (auto* edit = static_cast<QLineEdit*>(Widget())) edit->setText(ToQ(text));
}

bool TEdit::ReadOnly() const {
  auto* edit = static_cast<QLineEdit*>(Widget());
  return edit && edit->isReadOnly();
}

void TEdit::SetReadOnly(bool readOnly) {
  auto* edit = static_cast<QLineEdit*>(Widget());
  // An unchanged state returns early, so the accessible interface is dropped only on a real
  // change.
  if (!edit || edit->isReadOnly() == readOnly) return;
  edit->setReadOnly(readOnly);
  // A screen reader is told a read-only field is one (Qt's own interface
  // calls every edit field editable).
  desktop::ForgetAccessibleInterface(edit);
}

void TEdit::SetColor(uint32_t rgb) {
  auto* edit = static_cast<QLineEdit*>(Widget());
  if (!edit) return;
  // Starts from a copy of the current palette, so only the field's background changes; 0xFF0000
  // gives red, and the top byte is ignored.
  QPalette pal = edit->palette();
  pal.setColor(QPalette::Base, QColor(QRgb(rgb)));
  edit->setPalette(pal);
}
