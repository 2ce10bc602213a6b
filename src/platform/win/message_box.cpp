// Message boxes: shown on the window thread; a worker's call waits there until dismissed.
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <mutex>
#include <set>

#include "platform/nls/qt_text.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/layer.h"
#include "platform/win/window_object.h"

namespace zyl::win {
namespace {

constexpr ULONG kIconMask = 0x00F0;
constexpr int kEndedByLayer = -1;
// Beside the title, a window manager's title bar holds its buttons and margins.
constexpr int kTitleBarButtons = 120;

std::mutex handlerMutex;
std::function<ULONG(const testing::MessageBoxCall&)>& handler() {
  static std::function<ULONG(const testing::MessageBoxCall&)> h;
  return h;
}

// Window thread only.
std::set<QMessageBox*>& openBoxes() {
  static std::set<QMessageBox*> boxes;
  return boxes;
}

QMessageBox::Icon IconOf(ULONG style) {
  switch (style & kIconMask) {
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_INFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

QWidget* WidgetOf(HWND hwnd) {
  auto window = Find(hwnd);
  return window ? window->Widget() : nullptr;
}

// The box is at least as wide as its title set in a window manager's usual bold title font.
void KeepTitleWhole(QMessageBox& box) {
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                grid->rowCount(), 0, 1, grid->columnCount());
}

ULONG ShowRealBox(const testing::MessageBoxCall& call) {
  QWidget* owner = WidgetOf(call.owner);
  QMessageBox box(owner != nullptr ? owner->window() : nullptr);
  box.setWindowTitle(nls::FromCp437(call.title));
  box.setTextFormat(Qt::PlainText);
  box.setText(nls::FromCp437(call.text));
  box.setIcon(IconOf(call.style));
  box.setStandardButtons(QMessageBox::Ok);
  KeepTitleWhole(box);
  box.setWindowModality(Qt::ApplicationModal);
  if ((call.style & MB_SYSTEMMODAL) != 0) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  openBoxes().insert(&box);
  int answer = 0;
  {
    ModalScope scope;
    answer = box.exec();
  }
  openBoxes().erase(&box);
  // The owner gets the focus back, as when the user returns to it.
  if (QWidget* back = WidgetOf(call.owner); back != nullptr && back->window()->isVisible()) {
    back->window()->activateWindow();
  }
  return answer == kEndedByLayer ? MBID_ERROR : MBID_OK;
}

ULONG ShowBox(const testing::MessageBoxCall& call) {
  std::function<ULONG(const testing::MessageBoxCall&)> recorder;
  {
    std::lock_guard lock(handlerMutex);
    // Copied so that the handler runs without the lock held.
    recorder = handler();
  }
  return recorder ? recorder(call) : ShowRealBox(call);
}

}  // namespace

void EndOpenMessageBoxes() {
  // done() only asks the box's loop to end. The box leaves the set later, after exec() returns, so
  // the set does not change during this loop.
  for (QMessageBox* box : openBoxes()) box->done(kEndedByLayer);
}

}  // namespace zyl::win

namespace zyl::testing {

void SetMessageBoxHandler(std::function<ULONG(const MessageBoxCall&)> newHandler) {
  std::lock_guard lock(zyl::win::handlerMutex);
  zyl::win::handler() = std::move(newHandler);
}

}  // namespace zyl::testing

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle) {
  if (zyl::win::IsClosing()) return MBID_ERROR;
  // Filled in before the switch of threads, so the last field tells whether the caller itself is
  // on the window thread.
  zyl::testing::MessageBoxCall call{hwndParent,
                                    hwndOwner,
                                    pszText != nullptr ? pszText : "",
                                    pszCaption != nullptr ? pszCaption : "",
                                    idWindow,
                                    flStyle,
                                    zyl::win::IsWindowThread()};
  ULONG result = MBID_ERROR;
  // Capturing locals by reference works because the call returns only after the lambda has
  // finished or when it will not run at all.
  bool shown = zyl::win::RunOnWindowThreadAndWait([&] { result = zyl::win::ShowBox(call); });
  return shown ? result : MBID_ERROR;
}
