// The owner of a new dialog or box comes from the application's forms, so it
// is the visual layer's rule; the window manager is only told of it.
#include "WindowOwner.h"

#include <QApplication>
#include <QWidget>
#include <vector>

#include "Forms.h"

namespace vcl::detail {

QWidget* OwnerForNewWindow(const QWidget* opening) {
  auto usable = [opening](QWidget* w) { return w && w != opening && w->isVisible(); };
  if (QWidget* active = QApplication::activeWindow(); usable(active)) return active;
  if (!Application) return nullptr;
  // The newest window in its modal loop, else the main window.
  const std::vector<TForm*>& forms = Application->Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if ((*it)->Modal() && usable((*it)->Widget())) return (*it)->Widget();
  TForm* main = Application->MainForm();
  return main && usable(main->Widget()) ? main->Widget() : nullptr;
}

}  // namespace vcl::detail
