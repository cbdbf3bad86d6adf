/*
 * Keeps one callback for each of two notifications in function-local statics, built on first use;
 * setting one replaces the previous callback, and an empty function turns it off, since both
 * tellers test before they call.
 */
#include "Observers.h"

#include <utility>

namespace vcl {
namespace {

std::function<void()>& Started() {
  static std::function<void()> started;
  return started;
}

std::function<void(QWidget*)>& Changed() {
  static std::function<void(QWidget*)> changed;
  return changed;
}

}  // namespace

void SetApplicationStartObserver(std::function<void()> started) {
  Started() = std::move(started);
}

void SetShownChangeObserver(std::function<void(QWidget* widget)> changed) {
  Changed() = std::move(changed);
}

}  // namespace vcl

namespace vcl::detail {

void TellApplicationStarted() {
  if (Started()) Started()();
}

void TellShownChange(QWidget* widget) {
  if (Changed()) Changed()(widget);
}

}  // namespace vcl::detail
