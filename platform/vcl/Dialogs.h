// The message box, and the seam through which tests answer it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Controls.h"

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

// A modal box centred on the screen: the text in bold 8-point MS Sans Serif,
// wrapped at half the screen width; caption "Information" or "Confirm" by
// kind, with the kind's icon; OK alone answers Enter and Escape; with Yes and
// No, Yes is on the left, the default and focused, and Escape answers No. It
// makes no sound. Returns mrOk, mrYes, mrNo or mrCancel.
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                        int helpContext = 0);

namespace vcl {

// A box to show: every box of the program (MessageDlg's, the stop boxes)
// goes through PresentMessage, so one presenter sees them all.
struct MessageRequest {
  std::string text;
  std::string caption;
  enum class Icon { Information, Question, Stop, Warning } icon;
  std::vector<std::string> buttons;  // captions, left to right ("&Yes", "&No")
  bool isErrorReport = false;        // the application's default error report
};

// Shows a box through the presenter in force (the real one by default).
TModalResult PresentMessage(const MessageRequest& message);

// Sees a box in place of the real one and returns the answer.
using MessagePresenter = std::function<TModalResult(const MessageRequest&)>;

}  // namespace vcl

// Hooks for tests: what only a test calls, to steer or watch the visual
// layer, lives in vcl::testing under a plain name, is declared once, in the
// header of what it reaches (this one, Forms.h, VclQt.h), and is defined in
// the source of what it reaches. The program calls none of them.
namespace vcl::testing {

// Replaces the real boxes: the presenter sees each box and returns the
// answer. Pass nullptr to restore the real ones.
void SetMessagePresenter(MessagePresenter presenter);

}  // namespace vcl::testing
