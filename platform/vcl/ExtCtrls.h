// Panels and images.
#pragma once

#include "Controls.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A raised container for other controls.
class TPanel : public TControl {
 public:
  TPanel(TComponent* owner, TControl* parent);
  void SetBevelInner(TBevelCut cut);
  void SetBevelOuter(TBevelCut cut);
  TBevelCut BevelInner() const { return inner_; }
  TBevelCut BevelOuter() const { return outer_; }
  // The panel shows no caption of its own in this program.

 protected:
  // A plain grouping: nothing for a reader to speak.
  std::string RoleName() const override { return ""; }

 private:
  TBevelCut inner_ = TBevelCut::bvNone;
  TBevelCut outer_ = TBevelCut::bvRaised;
};

// A picture, optionally stretched to the control's bounds.
class TImage : public TControl {
 public:
  TImage(TComponent* owner, TControl* parent);
  void SetPicture(const char* const* xpm);
  void SetStretch(bool stretch);
  bool Stretch() const { return stretch_; }

 protected:
  std::string RoleName() const override { return "Image"; }

 private:
  void Repaint();
  const char* const* xpm_ = nullptr;
  bool stretch_ = false;
};
