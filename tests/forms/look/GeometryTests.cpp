// Where every control of the four windows really is, how big each window's
// client area is, its caption and its title-bar buttons, read from the live
// widgets after the window is shown as the program shows it.
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/forms/look/LookFixture.h"

namespace looktest {
namespace {

enum class Sizing {
  Fixed,        // position and size as in the table
  SizesToText,  // position as in the table; the size follows the text in the installed face
};

struct Row {
  TControl* control;
  TControl* parent;
  QRect bounds;  // left, top, width, height inside the parent's client area
  Sizing sizing = Sizing::Fixed;
  bool visible = true;
};

std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

// The client area: a direct child of the window, below the menu bar if there
// is one, filling the window's width; the window is exactly that plus the
// menu bar, and cannot be resized.
void CheckClientArea(TForm* form, int width, int height) {
  SCOPED_TRACE(form->Name() + " client area");
  QWidget* window = form->Widget();
  QWidget* client = ContainerOf(form);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->parentWidget(), window);
  EXPECT_EQ(client->size(), QSize(width, height));
  EXPECT_EQ(form->ClientWidth(), width);
  EXPECT_EQ(form->ClientHeight(), height);
  auto* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
  const int barHeight = bar && bar->isVisible() ? bar->height() : 0;
  EXPECT_EQ(client->geometry(), QRect(0, barHeight, width, height));
  EXPECT_EQ(window->size(), QSize(width, height + barHeight));
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window can be resized";
}

void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control->Name());
    QWidget* w = row.control->Widget();
    ASSERT_NE(w, nullptr);
    QWidget* container = ContainerOf(row.parent);
    EXPECT_EQ(row.control->Parent(), row.parent);
    EXPECT_EQ(w->parentWidget(), container) << "not placed in its parent's client area";
    EXPECT_EQ(w->isVisibleTo(w->window()), row.visible);
    const QRect live = w->geometry();
    if (row.sizing == Sizing::Fixed) {
      EXPECT_EQ(Describe(live), Describe(row.bounds));
    } else {
      // Intended: the label takes the size of its text from its top-left
      // corner, so a face wider than the original's never cuts it.
      EXPECT_EQ(live.topLeft(), row.bounds.topLeft());
      EXPECT_EQ(live.size(), w->sizeHint()) << "does not fit its text";
      if (!row.bounds.size().isEmpty() && live.size() != row.bounds.size())
        ::testing::Test::RecordProperty(row.control->Name() + "_size",
                                        Describe(live) + " (table " + Describe(row.bounds) + ")");
    }
    if (row.visible) {
      EXPECT_TRUE(QRect(QPoint(0, 0), container->size()).contains(live))
          << Describe(live) << " runs out of its parent, " << container->width() << "x"
          << container->height();
    }
  }
}

// Two visible controls of one parent overlap only where the table itself
// lays them over each other. (The main window's Copy, Move, Rename and Delete
// share a one-pixel edge: each starts on the last row of the one above.)
void CheckNoOverlap(const std::vector<Row>& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j) {
      const Row& a = rows[i];
      const Row& b = rows[j];
      if (a.parent != b.parent || !a.visible || !b.visible) continue;
      const QRect live = a.control->Widget()->geometry() & b.control->Widget()->geometry();
      QRect designed = a.bounds & b.bounds;
      if (a.sizing != Sizing::Fixed || b.sizing != Sizing::Fixed) designed = QRect();
      EXPECT_EQ(Describe(live), Describe(designed))
          << a.control->Name() << " and " << b.control->Name() << " overlap";
    }
}

// A button's picture and text fit inside it.
void CheckButtonFits(TBitBtn* button) {
  auto* b = qobject_cast<QPushButton*>(button->Widget());
  ASSERT_NE(b, nullptr) << button->Name();
  QString text = b->text();
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
  const int needed = (b->icon().isNull() ? 0 : b->iconSize().width() + 4) +
                     QFontMetrics(b->font()).horizontalAdvance(text) + 2 * margin;
  EXPECT_LE(needed, b->width()) << button->Name() << ": \"" << text.toStdString() << "\" is cut";
  EXPECT_LE(QFontMetrics(b->font()).height(), b->height()) << button->Name();
}

// A label of fixed size shows all of its text.
void CheckLabelFits(TLabel* label) {
  auto* l = qobject_cast<QLabel*>(label->Widget());
  ASSERT_NE(l, nullptr) << label->Name();
  // A label with a field shows its access key underlined, not the '&'.
  const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0) |
                    (l->buddy() ? Qt::TextShowMnemonic : 0);
  const QRect needed =
      QFontMetrics(l->font()).boundingRect(QRect(0, 0, l->width(), 10000), flags, l->text());
  EXPECT_LE(needed.width(), l->width()) << label->Name() << " is cut at the side";
  EXPECT_LE(needed.height(), l->height()) << label->Name() << " is cut at the bottom";
}

void CheckCentred(TForm* form) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint offset = form->Widget()->frameGeometry().center() - area.center();
  EXPECT_LE(std::abs(offset.x()), 2) << form->Name() << " is not centred";
  EXPECT_LE(std::abs(offset.y()), 2) << form->Name() << " is not centred";
}

class GeometryTest : public LookTest {};

TEST_F(GeometryTest, MainWindow) {
  CreateWindows();
  TfrmSound* f = frmSound;
  CheckClientArea(f, 313, 330);
  EXPECT_EQ(f->Widget()->windowTitle().toStdString(), "Belvane");
  EXPECT_NE(f->Widget()->findChild<QMenuBar*>(), nullptr);
  CheckCentred(f);
  const std::vector<Row> rows = {
      {f->pnlPath, f, {6, 13, 185, 244}},
      {f->drvMain, f->pnlPath, {8, 12, 169, 22}},
      {f->dirMain, f->pnlPath, {8, 40, 169, 89}},
      {f->filMain, f->pnlPath, {8, 134, 169, 83}},
      {f->lblNumWavs, f->pnlPath, {8, 224, 0, 0}, Sizing::SizesToText},
      {f->pnlCmd, f, {200, 12, 106, 245}},
      {f->cmdPlay, f->pnlCmd, {8, 10, 89, 33}},
      {f->cmdCopy, f->pnlCmd, {8, 58, 89, 33}},
      {f->cmdMove, f->pnlCmd, {8, 90, 89, 33}},
      {f->cmdRename, f->pnlCmd, {8, 122, 89, 33}},
      {f->cmdDelete, f->pnlCmd, {8, 154, 89, 31}},
      {f->cmdClose, f->pnlCmd, {8, 200, 89, 33}},
      {f->lblInfo, f, {8, 264, 297, 57}},
  };
  CheckRows(rows);
  CheckNoOverlap(rows);
  EXPECT_EQ(qobject_cast<QLabel*>(f->lblNumWavs->Widget())->text().toStdString(), "Total wav's: 2");

  // The captions as the buttons show them, and every one fits its button.
  const std::vector<std::pair<TBitBtn*, std::string>> captions = {
      {f->cmdPlay, "&Play"},     {f->cmdCopy, "Co&py"},      {f->cmdMove, "&Move"},
      {f->cmdRename, "&Rename"}, {f->cmdDelete, " &Delete"}, {f->cmdClose, "&Close"},
  };
  for (const auto& [button, caption] : captions) {
    EXPECT_EQ(qobject_cast<QPushButton*>(button->Widget())->text().toStdString(), caption);
    EXPECT_FALSE(qobject_cast<QPushButton*>(button->Widget())->icon().isNull()) << button->Name();
    CheckButtonFits(button);
  }

  // The three lines of a file's facts fit the information label.
  f->filMain->SetItemIndex(1);
  f->filMainClick(f->filMain);
  QApplication::processEvents();
  ASSERT_NE(f->lblInfo->Caption(), "");
  EXPECT_EQ(qobject_cast<QLabel*>(f->lblInfo->Widget())->text().count('\n'), 2);
  CheckLabelFits(f->lblInfo);
  EXPECT_EQ(f->lblInfo->Widget()->geometry(), QRect(8, 264, 297, 57));
}

TEST_F(GeometryTest, DestinationDialogInEachMode) {
  CreateWindows();
  struct Mode {
    const char* caption;
    std::function<void()> opener;
    bool actionVisible;
  };
  const Mode modes[] = {
      {"Copy files", [] { frmSound->cmdCopyClick(frmSound->cmdCopy); }, true},
      {"Move files", [] { frmSound->cmdMoveClick(frmSound->cmdMove); }, true},
      {"Configure path", [] { frmSound->mnuConfigPathClick(nullptr); }, false},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.caption);
    WhileShown(mode.opener, [&](TForm* form) {
      ASSERT_EQ(form, frmCopy);
      TfrmCopy* d = frmCopy;
      EXPECT_EQ(d->Widget()->windowTitle().toStdString(), mode.caption);
      CheckClientArea(d, 209, 217);
      EXPECT_EQ(d->Widget()->findChild<QMenuBar*>(), nullptr);
      CheckCentred(d);
      const std::vector<Row> rows = {
          {d->lblInfo, d, {22, 4, 130, 16}},
          {d->drvCopy, d, {23, 23, 162, 22}},
          {d->dirCopy, d, {24, 48, 161, 81}},
          {d->cmdCopy, d, {24, 136, 161, 33}, Sizing::Fixed, mode.actionVisible},
          {d->cmdOK, d, {24, 136, 161, 33}, Sizing::Fixed, !mode.actionVisible},
          {d->cmdCancel, d, {24, 176, 161, 33}},
      };
      CheckRows(rows);
      CheckNoOverlap(rows);
      EXPECT_EQ(qobject_cast<QLabel*>(d->lblInfo->Widget())->text().toStdString(),
                "Select the destination:");
      // The label holds its text in the table's bounds.
      CheckLabelFits(d->lblInfo);
      for (TBitBtn* b : std::vector<TBitBtn*>{d->cmdCopy, d->cmdOK, d->cmdCancel})
        CheckButtonFits(b);
      EXPECT_EQ(qobject_cast<QPushButton*>(d->cmdCancel->Widget())->text().toStdString(), "Cancel");
      EXPECT_EQ(qobject_cast<QPushButton*>(d->cmdOK->Widget())->text().toStdString(), "&Ok");
    });
  }
  EXPECT_EQ(qobject_cast<QPushButton*>(frmCopy->cmdCopy->Widget())->text().toStdString(), "Mo&ve")
      << "configure mode leaves the action caption as the last opener set it";
}

TEST_F(GeometryTest, RenameDialog) {
  CreateWindows();
  WhileShown([] { frmSound->cmdRenameClick(frmSound->cmdRename); },
             [](TForm* form) {
               ASSERT_EQ(form, frmRename);
               TfrmRename* d = frmRename;
               EXPECT_EQ(d->Widget()->windowTitle().toStdString(), "Rename file");
               CheckClientArea(d, 427, 99);
               CheckCentred(d);
               const std::vector<Row> rows = {
                   {d->lblFrom, d, {8, 16, 34, 16}},      {d->lblTo, d, {8, 48, 20, 16}},
                   {d->txtOriFile, d, {56, 16, 257, 24}}, {d->txtDestName, d, {56, 48, 257, 24}},
                   {d->cmdOk, d, {328, 16, 89, 33}},      {d->cmdCancel, d, {328, 56, 89, 33}},
               };
               CheckRows(rows);
               CheckLabelFits(d->lblFrom);
               CheckLabelFits(d->lblTo);
               // The edit fields are 24 high at 16 and 48: the table lets them touch
               // the buttons' column only, never each other or the labels.
               CheckNoOverlap(rows);
               EXPECT_EQ(qobject_cast<QPushButton*>(d->cmdOk->Widget())->text().toStdString(),
                         "&Ok");
               EXPECT_EQ(qobject_cast<QPushButton*>(d->cmdCancel->Widget())->text().toStdString(),
                         "&Cancel");
               for (TBitBtn* b : std::vector<TBitBtn*>{d->cmdOk, d->cmdCancel}) CheckButtonFits(b);
             });
}

TEST_F(GeometryTest, AboutBox) {
  CreateWindows();
  WhileShown(
      [] { frmSound->mnuHelpAboutClick(nullptr); },
      [](TForm* form) {
        ASSERT_EQ(form, AboutBox);
        TAboutBox* d = AboutBox;
        EXPECT_EQ(d->Widget()->windowTitle().toStdString(), "About");
        CheckClientArea(d, 298, 213);
        CheckCentred(d);
        const std::vector<Row> rows = {
            {d->Panel1, d, {8, 8, 281, 161}},
            {d->ProgramIcon, d->Panel1, {8, 8, 65, 57}},
            {d->ProductName, d->Panel1, {88, 16, 0, 0}, Sizing::SizesToText},
            {d->Version, d->Panel1, {88, 40, 0, 0}, Sizing::SizesToText},
            {d->Copyright, d->Panel1, {8, 80, 200, 13}},
            {d->Comments, d->Panel1, {8, 104, 265, 39}},
            {d->OKButton, d, {111, 178, 77, 27}},
        };
        CheckRows(rows);
        CheckNoOverlap(rows);
        EXPECT_EQ(qobject_cast<QLabel*>(d->ProductName->Widget())->text().toStdString(), "Belvane");
        EXPECT_EQ(qobject_cast<QLabel*>(d->Version->Widget())->text().toStdString(), "Version 1.5");
        CheckLabelFits(d->Copyright);
        CheckLabelFits(d->Comments);
        EXPECT_TRUE(qobject_cast<QLabel*>(d->Comments->Widget())->wordWrap());
        EXPECT_TRUE(qobject_cast<QLabel*>(d->Comments->Widget())->alignment() & Qt::AlignHCenter);
        EXPECT_EQ(qobject_cast<QPushButton*>(d->OKButton->Widget())->text().toStdString(), "OK");
        CheckButtonFits(d->OKButton);
        // The picture is stretched over the whole frame.
        auto* image = qobject_cast<QLabel*>(d->ProgramIcon->Widget());
        EXPECT_TRUE(image->hasScaledContents());
        EXPECT_EQ(image->pixmap().size(), QSize(24, 22));
      });
}

// The items of the directory and file lists are 16 pixels high.
TEST_F(GeometryTest, ListItemsAreSixteenPixelsHigh) {
  CreateWindows();
  auto itemHeight = [](TControl* list) {
    auto* view = qobject_cast<QAbstractItemView*>(list->Widget());
    if (view == nullptr) view = list->Widget()->findChild<QAbstractItemView*>();
    if (view == nullptr || view->model()->rowCount(view->rootIndex()) == 0) return -1;
    return view->visualRect(view->model()->index(0, 0, view->rootIndex())).height();
  };
  EXPECT_EQ(itemHeight(frmSound->dirMain), 16);
  EXPECT_EQ(itemHeight(frmSound->filMain), 16);
  WhileShown([] { frmSound->cmdCopyClick(frmSound->cmdCopy); },
             [&](TForm*) { EXPECT_EQ(itemHeight(frmCopy->dirCopy), 16); });
}

// Title-bar buttons: the main window has the system menu and minimise; the
// rename dialog and the About box the system menu (close) only; the
// destination dialog none at all.
TEST_F(GeometryTest, TitleBarButtons) {
  CreateWindows();
  struct Frame {
    TForm* form;
    Qt::WindowType type;
    bool systemMenu, minimise;
  };
  const Frame frames[] = {
      {frmSound, Qt::Window, true, true},
      {frmCopy, Qt::Dialog, false, false},
      {frmRename, Qt::Dialog, true, false},
      {AboutBox, Qt::Dialog, true, false},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.form->Name());
    const Qt::WindowFlags flags = f.form->Widget()->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, f.type);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "the platform's default buttons would show";
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_EQ(bool(flags & Qt::WindowSystemMenuHint), f.systemMenu);
    EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), f.systemMenu);
    EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), f.minimise);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
  }
}

}  // namespace
}  // namespace looktest
