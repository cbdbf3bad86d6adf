#include "platform/desktop/SelectorName.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace desktop {

namespace {

// Watches the box: when it is shown, the window's own labels are in place,
// and a label of the window that names the box takes over.
class SpokenLabel : public QObject {
 public:
  SpokenLabel(QComboBox* box, QLabel* label) : QObject(box), box_(box), label_(label) {}

  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show && label_ && box_->parentWidget()) {
      for (QLabel* other : box_->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (other != label_ && other->buddy() == box_) label_->setBuddy(nullptr);
    }
    return false;
  }

 private:
  QComboBox* box_;
  QPointer<QLabel> label_;
};

}  // namespace

void NameSelector(QComboBox* box, const QString& name) {
  if (!box || !box->parentWidget()) return;
  auto* label = new QLabel(name, box->parentWidget());
  label->setObjectName(QStringLiteral("belvaneSpokenName"));
  label->setBuddy(box);
  label->hide();
  box->installEventFilter(new SpokenLabel(box, label));
}

}  // namespace desktop
