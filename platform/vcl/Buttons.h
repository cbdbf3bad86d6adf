// Bitmap buttons.
#pragma once

#include "Controls.h"

// The kind decides the default caption, picture and modal result, and for
// OK and Cancel the Enter and Escape keys of the window.
enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkClose };
enum class TButtonStyle { bsAutoDetect, bsWin31, bsNew };

// A push button with a caption and a glyph. A two-image glyph holds the
// normal and the greyed image side by side; the colour of its bottom-left
// pixel is transparent. Clicking a button with a modal result sets it on its
// window before the OnClick handler runs; a Close-kind button closes its
// window after OnClick.
class TBitBtn : public TControl {
 public:
  TBitBtn(TComponent* owner, TControl* parent);

  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
  void SetKind(TBitBtnKind kind);
  TBitBtnKind Kind() const { return kind_; }
  void SetStyle(TButtonStyle style) { style_ = style; }
  TButtonStyle Style() const { return style_; }
  // An XPM with NumGlyphs images of equal width side by side.
  void SetGlyph(const char* const* xpm, int numGlyphs = 2);
  void SetMargin(int margin);
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  // Enter presses the default button of a window, Escape its cancel button.
  void SetDefault(bool isDefault);
  bool Default() const { return default_; }
  void SetCancel(bool isCancel);
  bool Cancel() const { return cancel_; }

  // Presses the button as a click would.
  void Click();
  TNotifyEvent OnClick;

  int Margin() const { return margin_; }

 protected:
  std::string RoleName() const override { return "Button"; }

 private:
  void UpdateGlyph();
  int margin_ = -1;
  std::string caption_;
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
  TButtonStyle style_ = TButtonStyle::bsAutoDetect;
  const char* const* glyph_ = nullptr;
  int numGlyphs_ = 1;
  TModalResult modalResult_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
};
