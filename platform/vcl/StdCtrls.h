// Labels and edit fields.
#pragma once

#include "Controls.h"

enum class TAlignment { taLeftJustify, taCenter, taRightJustify };

// A static text. With AutoSize it sizes itself to its text from its
// top-left corner; otherwise it keeps its bounds. A label's access key
// focuses its FocusControl. A label its form leaves empty is one the
// program fills in as it runs (a count, a file's facts): a screen reader
// hears it as a status, each new text once.
class TLabel : public TControl {
 public:
  TLabel(TComponent* owner, TControl* parent);
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
  void SetAutoSize(bool autoSize);
  bool AutoSize() const { return autoSize_; }
  void SetAlignment(TAlignment alignment);
  void SetWordWrap(bool wrap);
  void SetFocusControl(TControl* control);
  TControl* FocusControl() const { return focusControl_; }

 protected:
  void ApplyFont() override;
  // A status label with no text has nothing to say.
  std::string RoleName() const override { return status_ ? "" : "Label"; }
  // The text as shown, each stored line end one line break, without the
  // access-key marker.
  std::string AccessibleText() const override;

 private:
  void Resize();
  std::string caption_;
  bool captionGiven_ = false;
  bool status_ = false;
  bool autoSize_ = true;
  TControl* focusControl_ = nullptr;
};

// A one-line edit field.
class TEdit : public TControl {
 public:
  TEdit(TComponent* owner, TControl* parent);
  std::string Text() const;
  void SetText(const std::string& text);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);
  void SetColor(uint32_t rgb);

 protected:
  std::string RoleName() const override { return "Edit"; }
};
