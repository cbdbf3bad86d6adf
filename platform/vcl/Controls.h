// The base of every window and control: ownership, bounds, caption, font,
// enabled and visible state, tab order, and the dispatch boundary through
// which every event handler runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Modal results.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// Colours as 0xRRGGBB.
constexpr uint32_t clBlack = 0x000000;
constexpr uint32_t clWhite = 0xFFFFFF;
constexpr uint32_t clWindowText = 0x000000;

// A font by face name and pixel height; a negative height is the character
// height without the internal leading, as the original platform measured it.
// "MS Sans Serif" and "System" map to an installed sans-serif face.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -13;
  bool Bold = false;
  uint32_t Color = clWindowText;
};

// Owns its components: destroying an owner destroys what it owns.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  // What this component owns, in creation order.
  const std::vector<TComponent*>& Components() const { return owned_; }

 protected:
  // Destroys the owned components now, newest first (a window does this
  // before it takes its widgets down).
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> owned_;
};

// A visible control over one Qt widget. Positions are inside the parent's
// client area, in pixels.
class TControl : public TComponent {
 public:
  ~TControl() override;

  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;

  // The text a control shows: a label's or button's caption, a window's
  // title; '&' marks the access key.
  virtual std::string Caption() const;
  virtual void SetCaption(const std::string& caption);

  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  // Position in the tab order of the parent, from 0.
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool stop);

  TControl* Parent() const { return parent_; }
  bool Focused() const;
  void SetFocus();

  // Called once for each control of a window, in creation order, when the
  // window is first shown, before its OnShow handler (the moment the original
  // platform created the control's own window).
  virtual void WindowCreated() {}

  // The Qt widget behind the control, for the platform and widget tests.
  QWidget* Widget() const { return widget_; }
  // The controls placed inside this one, in creation order.
  const std::vector<TControl*>& Controls() const { return children_; }

  // Rebuilds the keyboard focus chain of the window holding `control` from
  // the tab orders: each container's controls in their order, a container's
  // own controls right after it, depth first.
  static void UpdateTabChain(TControl* control);
  // Sets the widget's accessible name: the caption without '&', the caption
  // of a label that names this control, or else the control's role.
  void UpdateAccessibleName();
  // Set by a label whose FocusControl this control is.
  void SetAccessibleLabel(const std::string& label);

 protected:
  // The widget is owned by the parent's widget; `parent` may be null for a
  // top-level window.
  TControl(TComponent* owner, TControl* parent, QWidget* widget);
  // The widget that holds a control's children: a window's client area, a
  // panel itself. Subclasses create their widget inside it.
  static QWidget* ContainerWidget(TControl* parent);
  virtual QWidget* ChildContainer() const { return widget_; }
  // Runs an event handler; an exception that leaves it goes to the
  // application's default error report and never unwinds into Qt.
  void Dispatch(const TNotifyEvent& handler);
  // Applies the font to the widget; controls with parts override it.
  virtual void ApplyFont();
  // The word that names the control for accessibility when it has no
  // caption ("Edit", "Files", ...); empty for a control a reader should not
  // name (a panel that only groups others).
  virtual std::string RoleName() const { return "Control"; }
  // What a reader speaks as the control's name: by default the caption
  // without its access-key marker.
  virtual std::string AccessibleText() const;

 private:
  TControl* parent_;
  QWidget* widget_;
  TFont font_;
  int tabOrder_ = 0;
  bool tabStop_ = true;
  bool enabled_ = true;
  bool visible_ = true;
  int tabFocusPolicy_ = 0;
  std::string caption_;
  std::string accessibleLabel_;
  std::vector<TControl*> children_;
};

// Runs a callable at the dispatch boundary (see TControl::Dispatch).
void DispatchEvent(const std::function<void()>& action);
