// The program's start as the benchmarks repeat it: the four windows made as
// app/main.cpp makes them, and the first paint of a window. (A start in a
// fresh process is this benchmark run again: bench::RunSelf in Child.h.)
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <chrono>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/dos/Folders.h"
#include "platform/sound/MMSystem.h"
#include "platform/vcl/Forms.h"

namespace bench {

// The four windows in their order, made in one action, as the program
// starts; none is shown yet.
inline void CreateProgramWindows() {
  const dos::ActionScope starting(dos::ActionScope::kHoldsNested);
  Application->Initialize();
  sound::PrepareSound();
  Application->SetTitle("Belvane version 1.5");
  Application->CreateForm(frmSound);
  Application->CreateForm(frmCopy);
  Application->CreateForm(AboutBox);
  Application->CreateForm(frmRename);
}

// Notes the first paint of the objects it is installed on.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(o, e);
  }
};

// Runs the event loop until the watch saw a paint; false after `limit`.
inline bool WaitPainted(const PaintWatch& watch, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!watch.painted && std::chrono::steady_clock::now() < until) QApplication::processEvents();
  return watch.painted;
}

}  // namespace bench
