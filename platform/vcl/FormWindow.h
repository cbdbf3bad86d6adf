// The window behind a form: its widget, and the form's own state that the
// form's sources share (Forms.cpp, ModalLoop.cpp). Qt-side; for the visual
// layer's sources only.
#pragma once

#include <QWidget>
#include <functional>

#include "Forms.h"

class QCloseEvent;
class QKeyEvent;
class QMenuBar;
class QVBoxLayout;

namespace vcl::detail {

class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm*) : QWidget(nullptr, Qt::Window) {}
  std::function<void(QCloseEvent*)> onClose;
  std::function<bool(QKeyEvent*)> onKey;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace vcl::detail

struct TForm::Impl {
  TForm* self = nullptr;
  vcl::detail::FormWindow* window = nullptr;
  QVBoxLayout* layout = nullptr;
  QWidget* client = nullptr;
  QMenuBar* menuBar = nullptr;
  bool modal = false;    // in the modal loop
  bool created = false;  // shown once: the controls' windows exist
  bool placed = false;   // centred once
  bool closing = false;  // a close from the program itself

  void ApplyFlags();
  void HandleClose(QCloseEvent* e);
  static bool AnyModal();
  bool HandleKey(QKeyEvent* e);
  void Center();
};
