// Helpers for the widget tests: showing a window, recording what message
// boxes showed, and scoped test hooks. (The tests wait on the event loop
// with QTest::qWaitFor.)
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

class QWidget;

namespace widgets_test {

// Shows the window and waits until it is the active one.
bool ShowActive(TForm& form);

// Records each box shown through the presenter and answers with the result
// of `answer` (by default: the first button's answer, mrOk for "OK").
class RecordingPresenter {
 public:
  RecordingPresenter();
  ~RecordingPresenter();
  std::vector<vcl::MessageRequest> shown;
  std::function<TModalResult(const vcl::MessageRequest&)> answer;
};

// Installs a modal hook for the life of the object.
class ScopedModalHook {
 public:
  explicit ScopedModalHook(vcl::ModalHook hook);
  ~ScopedModalHook();
};

// The form's window is the top-level of its widget.
inline QWidget* WindowOf(TForm& form) {
  return form.Widget();
}

}  // namespace widgets_test
