// What a screen reader is told about a read-only edit field: its text, its
// caret and selection, and that it cannot be edited. Qt reports every line
// edit as editable, read-only or not.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>

#include "Accessibility.h"

namespace desktop {
namespace {

// Adds the text interface to Qt's ordinary widget interface. Nothing is cached: each answer is
// read from the line edit when asked.
class ReadOnlyField : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReadOnlyField(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  // The second base sits at its own address inside the object, so the pointer must be cast to it
  // before it becomes a void*; a plain `this` would point at the wrong base.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Edit()->text();
    return QAccessibleWidget::text(t);
  }

  // Text interface.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // A line edit has at most one selection, so only index 0 can match; otherwise the range stays
    // 0 to 0. With "ell" selected in "hello" this gives 1 and 4, the end being exclusive.
    if (index == 0 && Edit()->hasSelectedText()) {
      *start = Edit()->selectionStart();
      *end = *start + Edit()->selectedText().size();
    }
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { Edit()->deselect(); }
  // Qt's line edit wants a length, not an end: 1 and 4 select three characters.
  void setSelection(int, int start, int end) override { Edit()->setSelection(start, end - start); }
  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
  QString text(int start, int end) const override { return Edit()->text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
  QRect characterRect(int offset) const override {
    const QFontMetrics metrics(Edit()->font());
    const QString text = Edit()->text();
    const QRect field = Edit()->rect();
    const int x = metrics.horizontalAdvance(text.left(offset));
    // The offset just past the last character is a valid caret place but has no character to
    // measure, so its width is 0.
    const int w = offset < text.size() ? metrics.horizontalAdvance(text.at(offset)) : 0;
    return QRect(Edit()->mapToGlobal(QPoint(field.x() + x, field.y())), QSize(w, field.height()));
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int) override { Edit()->setCursorPosition(start); }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  // The cast is unchecked; it holds because the constructor accepts nothing but a QLineEdit.
  QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
};

}  // namespace

QAccessibleInterface* ReadOnlyFieldInterface(QObject* object) {
  auto* edit = qobject_cast<QLineEdit*>(object);
  // Read-only is tested only here, while state() reports it unconditionally, so a field made
  // editable again needs ForgetAccessibleInterface.
  return edit && edit->isReadOnly() ? new ReadOnlyField(edit) : nullptr;
}

}  // namespace desktop
