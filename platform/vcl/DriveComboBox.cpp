// The drive selector on the screen. What it lists comes from FileCtrlModel
// (the DOS view); this class keeps the list, the drive shown and the events.
#include "FileCtrl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QStyle>
#include <algorithm>
#include <string_view>

#include "DriveComboStyle.h"
#include "Observers.h"
#include "VclQt.h"
#include "platform/desktop/SelectorName.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/filectrl_model/FileCtrlModel.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/pictures/filectrl/DriveCdRom.xpm.h"
#include "platform/vcl/pictures/filectrl/DriveFixed.xpm.h"
#include "platform/vcl/pictures/filectrl/DriveFloppy.xpm.h"
#include "platform/vcl/pictures/filectrl/DriveNetwork.xpm.h"
#include "platform/vcl/pictures/filectrl/DriveRam.xpm.h"

using namespace vcl::detail;
namespace fc = filectrl_model;

namespace {

// The drive selector's box. Its drop-down list is as wide as its widest
// text needs, wider than the box where it must be, so that a long entry
// ("c: [ - no volume label - ]") shows whole instead of cut in the middle.
class DriveBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void showPopup() override {
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const int needed = widest + iconSize().width() + 16 +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    view()->setMinimumWidth(std::max(width(), needed));
    view()->setTextElideMode(Qt::ElideRight);
    QComboBox::showPopup();
  }
};

// The pictures by the names the drive kinds give them.
QIcon DriveIcon(dos::DriveKind kind) {
  static const struct {
    std::string_view name;
    const char* const* xpm;
  } kPictures[] = {
      {"DriveFloppy", kDriveFloppyXpm},   {"DriveFixed", kDriveFixedXpm},
      {"DriveNetwork", kDriveNetworkXpm}, {"DriveCdRom", kDriveCdRomXpm},
      {"DriveRam", kDriveRamXpm},
  };
  const std::string_view wanted = dos::Describe(kind).picture;
  for (const auto& picture : kPictures)
    if (picture.name == wanted) return QIcon(PixmapFromXpm(picture.xpm));
  return {};
}

}  // namespace

TDriveComboBox::TDriveComboBox(TComponent* owner, TControl* parent)
    : TControl(owner, parent, new DriveBox(ContainerWidget(parent))) {
  auto* box = static_cast<QComboBox*>(Widget());
  box->setEditable(false);
  box->setIconSize(QSize(16, 16));
  UseDriveComboStyle(box);
  BuildList();
  drive_ = dos::CurrentDrive();
  ShowDrive();
  // activated() comes from the user only; a drive set by the program is
  // shown without it.
  QObject::connect(box, &QComboBox::activated, box, [this](int index) { Picked(index); });
  UpdateAccessibleName();
  // Named as the lists are, where no label of its window names it.
  desktop::NameSelector(box, ToQ(RoleName()));
}

void TDriveComboBox::BuildList() {
  letters_.clear();
  texts_.clear();
  auto* box = static_cast<QComboBox*>(Widget());
  if (box) box->clear();
  for (const fc::DriveItem& item : fc::ReadDriveItems()) {
    letters_.push_back(item.letter);
    texts_.push_back(item.text);
    if (box) box->addItem(DriveIcon(item.kind), ToQ(item.text));
  }
}

std::vector<std::string> TDriveComboBox::ItemTexts() const {
  return texts_;
}

int TDriveComboBox::ItemIndex() const {
  auto at = std::find(letters_.begin(), letters_.end(), drive_);
  return at == letters_.end() ? -1 : static_cast<int>(at - letters_.begin());
}

void TDriveComboBox::ShowDrive() {
  if (auto* box = static_cast<QComboBox*>(Widget())) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(ItemIndex());
    TellShownChange(box);
  }
}

void TDriveComboBox::SetDrive(char drive) {
  drive = dos::ascii::ToLower(drive);
  if (drive == drive_) return;
  if (std::find(letters_.begin(), letters_.end(), drive) == letters_.end())
    throw EInOutError(dos::kInvalidDrive);
  drive_ = drive;
  ShowDrive();
  if (dirList_) {
    try {
      dirList_->SetDrive(drive);
    } catch (const EInOutError&) {
      // The list could not follow: the change handler sees the two
      // disagree and answers the pick. An error after the list did move
      // came from the list's own change handler and is not ours to hide.
      if (dirList_->Drive() == drive) throw;
    }
  }
  if (OnChange) OnChange(this);
}

void TDriveComboBox::Picked(int index) {
  if (index < 0 || index >= static_cast<int>(letters_.size())) return;
  const char letter = letters_[index];
  DispatchEvent([this, letter] { SetDrive(letter); });
  // Whatever happened, the widget shows the drive the selector holds.
  ShowDrive();
}

void TDriveComboBox::WindowCreated() {
  if (createdReported_) return;
  createdReported_ = true;
  drive_ = dos::CurrentDrive();
  ShowDrive();
  if (OnChange) OnChange(this);
}
