/*
 * Shows forms and waits for them to become active, and installs test hooks for an object's
 * lifetime; destruction sets the hook to nullptr, not to whatever was installed before.
 */
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace widgets_test {

bool ShowActive(TForm& form) {
  form.Show();
  return QTest::qWaitForWindowActive(form.Widget(), 5000);
}

RecordingPresenter::RecordingPresenter() {
  // The lambda captures `this`, so the object must stay in place while it is installed.
  vcl::testing::SetMessagePresenter([this](const vcl::MessageRequest& m) {
    shown.push_back(m);
    if (answer) return answer(m);
    return mrOk;
  });
}

RecordingPresenter::~RecordingPresenter() {
  vcl::testing::SetMessagePresenter(nullptr);
}

ScopedModalHook::ScopedModalHook(vcl::ModalHook hook) {
  vcl::testing::SetModalHook(std::move(hook));
}

ScopedModalHook::~ScopedModalHook() {
  vcl::testing::SetModalHook(nullptr);
}

}  // namespace widgets_test
