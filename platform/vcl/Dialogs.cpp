#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "MessageText.h"
#include "VclQt.h"
#include "WindowOwner.h"
#include "platform/desktop/Accessibility.h"
#include "platform/desktop/Palette.h"
#include "platform/desktop/QtTitleBar.h"
#include "platform/desktop/WindowManager.h"

using namespace vcl::detail;
using vcl::MessageRequest;

namespace {

vcl::MessagePresenter& PresenterSlot() {
  static vcl::MessagePresenter presenter;
  return presenter;
}

TModalResult ResultOf(const std::string& caption) {
  const std::string plain = StripAccel(caption);
  if (plain == "Yes") return mrYes;
  if (plain == "No") return mrNo;
  if (plain == "OK" || plain == "Ok") return mrOk;
  if (plain == "Cancel") return mrCancel;
  return mrNone;
}

QStyle::StandardPixmap IconOf(MessageRequest::Icon icon) {
  switch (icon) {
    case MessageRequest::Icon::Information:
      return QStyle::SP_MessageBoxInformation;
    case MessageRequest::Icon::Question:
      return QStyle::SP_MessageBoxQuestion;
    case MessageRequest::Icon::Warning:
      return QStyle::SP_MessageBoxWarning;
    case MessageRequest::Icon::Stop:
      break;
  }
  return QStyle::SP_MessageBoxCritical;
}

// The letter after a caption's access-key marker, upper-cased, or 0.
int AccessLetter(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    const char c = caption[i + 1];
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : static_cast<unsigned char>(c);
  }
  return 0;
}

// The width a box needs for its whole caption in the title bar, as the
// running window manager draws it: the caption in its title font, and beside
// it each icon and button of its title bar, about as wide as the bar is
// high, with room to spare at both ends; the box's own width is that less
// the frame's borders. Without such word from the window manager: the
// caption in Qt's title font, the system menu box and two buttons. Where
// Qt draws the title bar itself, its own rule (QtTitleBar.h).
int CaptionWidth(const QString& caption, QWidget* box) {
  if (const int qtBar = desktop::QtTitleBarClientWidth(caption, box)) return qtBar;
  const std::optional<QMargins> frame = desktop::FrameExtents(box);
  const std::optional<desktop::TitleBar> bar = desktop::WindowManagerTitleBar();
  if (frame && frame->top() > frame->left()) {
    const int height = frame->top() - frame->left();
    const QFont font = bar ? bar->font : QFontDatabase::systemFont(QFontDatabase::TitleFont);
    const int decorations = bar ? bar->decorations : 4;
    const int whole =
        QFontMetrics(font).horizontalAdvance(caption) + (decorations + 2) * height + 8;
    return whole - frame->left() - frame->right();
  }
  const QStyle* style = box->style();
  const int height = std::max(style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box), 18);
  const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, box);
  return QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont))
             .horizontalAdvance(caption) +
         3 * height + 2 * border + 8;
}

// Our own box (no sound): icon, bold text wrapped at half the screen width,
// a row of buttons; the first button is the default and has the focus.
class MessageBox : public QDialog {
 public:
  MessageBox(const MessageRequest& m, QWidget* owner) : QDialog(nullptr) {
    setWindowTitle(ToQ(m.caption));
    // Announced as an alert when it comes up.
    desktop::SetAccessibleRole(this, QAccessible::AlertMessage);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    desktop::UseFixedPalette(this);
    // Above the window it came up over, as the dialogs are.
    desktop::BelongTo(this, owner, true);
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);

    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(IconOf(m.icon), nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    icon->setAccessibleName(QStringLiteral("Icon"));
    iconLabel = icon;
    // The text wraps at half the screen's width.
    auto* text = new MessageText(ToQ(m.text), MapPointFont("MS Sans Serif", 8, true),
                                 area.width() / 2, this);
    text->setAccessibleName(ToQ(m.text));
    textLabel = text;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addWidget(text, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (size_t i = 0; i < m.buttons.size(); ++i) {
      auto* b = new QPushButton(ToQ(m.buttons[i]), this);
      b->setAccessibleName(ToQ(StripAccel(m.buttons[i])));
      const TModalResult r = ResultOf(m.buttons[i]);
      connect(b, &QPushButton::clicked, this, [this, r] { done(r); });
      if (i == 0) {
        b->setDefault(true);
        first = b;
      }
      buttons.push_back(b);
      letters.push_back(AccessLetter(m.buttons[i]));
      row->addWidget(b);
      if (r == mrNo || r == mrCancel) escapeResult = r;
    }
    row->addStretch(1);
    // OK alone answers Escape too.
    if (escapeResult == mrNone && m.buttons.size() == 1) escapeResult = ResultOf(m.buttons[0]);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // However short the text, the box is wide enough for its whole caption,
    // which the title bar would otherwise cut.
    const QMargins margins = layout->contentsMargins();
    layout->addStrut(CaptionWidth(windowTitle(), this) - margins.left() - margins.right());

    desktop::CentreOnScreen(this);
    if (first) first->setFocus(Qt::OtherFocusReason);
  }

  void reject() override {
    // Escape and the close box answer No (or the single OK); a box with no
    // such answer stays.
    if (escapeResult != mrNone) done(escapeResult);
  }

 protected:
  // A button's letter answers the box on its own, as with Alt: Y, N, O.
  void keyPressEvent(QKeyEvent* e) override {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier) {
      for (size_t i = 0; i < buttons.size(); ++i) {
        if (letters[i] != 0 && e->key() == letters[i]) {
          buttons[i]->click();
          return;
        }
      }
    }
    QDialog::keyPressEvent(e);
  }
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
  }

  QLabel* iconLabel = nullptr;
  QLabel* textLabel = nullptr;
  QPushButton* first = nullptr;
  std::vector<QPushButton*> buttons;
  std::vector<int> letters;  // each button's access letter, upper case
  TModalResult escapeResult = mrNone;
};

// The window the last box gave the keyboard back to. The window system
// hands it over a moment later, so a box that follows at once (a question,
// then the error it led to) finds no active window and returns the keyboard
// to this one.
QPointer<QWidget>& HandedBackTo() {
  static QPointer<QWidget> window;
  return window;
}

TModalResult RealBox(const MessageRequest& m) {
  if (!QApplication::instance()) return m.buttons.empty() ? mrNone : ResultOf(m.buttons[0]);
  // The window the box came up over gets the keyboard back afterwards, as
  // after a dialog; a window manager would do it, a bare X server does not.
  QPointer<QWidget> previous = QApplication::activeWindow();
  if (!previous && HandedBackTo() && HandedBackTo()->isVisible()) previous = HandedBackTo();
  QPointer<QWidget> focus = previous ? previous->focusWidget() : nullptr;
  MessageBox box(m, previous ? previous.data() : OwnerForNewWindow(nullptr));
  box.setObjectName(QStringLiteral("belvaneMessageBox"));
  const int r = box.exec();
  if (previous && previous->isVisible()) {
    HandedBackTo() = previous;
    previous->activateWindow();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
  }
  return r;
}

}  // namespace

namespace vcl {

TModalResult PresentMessage(const MessageRequest& message) {
  if (PresenterSlot()) {
    auto presenter = PresenterSlot();
    return presenter(message);
  }
  return RealBox(message);
}

}  // namespace vcl

namespace vcl::testing {

void SetMessagePresenter(MessagePresenter presenter) {
  PresenterSlot() = std::move(presenter);
}

}  // namespace vcl::testing

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                        int /*helpContext*/) {
  MessageRequest m;
  m.text = text;
  switch (type) {
    case TMsgDlgType::mtInformation:
      m.caption = "Information";
      m.icon = MessageRequest::Icon::Information;
      break;
    case TMsgDlgType::mtConfirmation:
      m.caption = "Confirm";
      m.icon = MessageRequest::Icon::Question;
      break;
    case TMsgDlgType::mtWarning:
      m.caption = "Warning";
      m.icon = MessageRequest::Icon::Warning;
      break;
    case TMsgDlgType::mtError:
      m.caption = "Error";
      m.icon = MessageRequest::Icon::Stop;
      break;
    case TMsgDlgType::mtCustom:
      m.caption = "";
      m.icon = MessageRequest::Icon::Information;
      break;
  }
  auto has = [&](TMsgDlgBtn b) {
    for (TMsgDlgBtn x : buttons)
      if (x == b) return true;
    return false;
  };
  // Buttons always stand in this order, left to right.
  if (has(TMsgDlgBtn::mbYes)) m.buttons.push_back("&Yes");
  if (has(TMsgDlgBtn::mbNo)) m.buttons.push_back("&No");
  if (has(TMsgDlgBtn::mbOK)) m.buttons.push_back("&OK");
  if (has(TMsgDlgBtn::mbCancel)) m.buttons.push_back("Cancel");
  if (m.buttons.empty()) m.buttons.push_back("&OK");
  return vcl::PresentMessage(m);
}
