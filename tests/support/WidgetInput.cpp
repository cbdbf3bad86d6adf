/*
 * Turns test actions into Qt mouse and key events on the widgets behind the program's controls.
 * Item clicks go from the control through ItemView to a point computed by ItemCentre; keys go to a
 * widget directly. The actions run the pending events before they return, so a test can check the
 * effects straight away.
 */
#include "tests/support/WidgetInput.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace testsupport {

QAbstractItemView* ItemView(TControl* control) {
  QWidget* widget = control->Widget();
  // The control's widget may be the view itself or a container with the view somewhere inside it;
  // nullptr means neither.
  if (auto* view = qobject_cast<QAbstractItemView*>(widget)) return view;
  return widget->findChild<QAbstractItemView*>();
}

QComboBox* ComboBox(TControl* control) {
  QWidget* widget = control->Widget();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo;
  return widget->findChild<QComboBox*>();
}

namespace {
QPoint ItemCentre(QAbstractItemView* view, int index) {
  const QModelIndex item = view->model()->index(index, 0, view->rootIndex());
  // Must come before visualRect, which answers in viewport coordinates: a row scrolled out of
  // sight would give a point outside the visible area.
  view->scrollTo(item);
  return view->visualRect(item).center();
}
}  // namespace

void ClickItem(TControl* list, int index) {
  QAbstractItemView* view = ItemView(list);
  // A failed ASSERT leaves just this helper; the calling test runs on unless it checks for the
  // failure.
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ItemCentre(view, index));
  QApplication::processEvents();
}

void DoubleClickItem(TControl* list, int index) {
  QAbstractItemView* view = ItemView(list);
  ASSERT_NE(view, nullptr);
  // A real double-click: a press and release, then the second press that
  // the system reports as a double-click.
  const QPoint at = ItemCentre(view, index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
}

void PressKey(TForm* form, int qtKey, TControl* target, int modifiers) {
  QWidget* window = form->Widget();
  if (!window->isActiveWindow()) {
    window->activateWindow();
    // Activation arrives asynchronously, so this waits up to ten seconds. On a timeout the failure
    // is recorded and the key is still sent.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 10000)) << "the window never became active";
  }
  // Without a target the key goes to the window's focus widget, or to the window itself if it has
  // none.
  QWidget* widget = target ? target->Widget() : window->focusWidget();
  if (widget == nullptr) widget = window;
  QTest::keyClick(widget, static_cast<Qt::Key>(qtKey),
                  static_cast<Qt::KeyboardModifiers>(modifiers));
  QApplication::processEvents();
}

void TypeText(TControl* target, const std::string& text) {
  // Unlike PressKey, this does not activate the window first.
  QTest::keyClicks(target->Widget(), QString::fromStdString(text));
  QApplication::processEvents();
}

TControl* FocusedControl(TForm* form) {
  for (TComponent* component : form->Components())
    if (auto* control = dynamic_cast<TControl*>(component); control && control->Focused())
      return control;
  return nullptr;
}

}  // namespace testsupport
