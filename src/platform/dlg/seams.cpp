// The dialog manager's test seams: a hook inside each modal loop, real input to controls.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/dlg/dialog_parts.h"
#include "platform/nls/qt_text.h"
#include "platform/testing/dlg_seams.h"
#include "platform/win.h"
#include "platform/win/window_object.h"

namespace zyl {
namespace {

// TypeKey hands these codes to QKeyEvent unconverted, so they must equal Qt's own; a mismatch
// stops the build instead of sending the wrong key.
static_assert(testing::kKeyEscape == Qt::Key_Escape && testing::kKeyTab == Qt::Key_Tab &&
              testing::kKeyReturn == Qt::Key_Return && testing::kKeyDown == Qt::Key_Down &&
              testing::kKeyF1 == Qt::Key_F1 && testing::kKeyA == Qt::Key_A);

// The function-local static is built on first use and returned by reference, so the setter assigns
// to the same object the dialog manager reads. An empty function means that no hook is set.
std::function<void(HWND, ULONG)>& DialogHook() {
  static std::function<void(HWND, ULONG)> hook;
  return hook;
}

std::function<void(HWND, ULONG, const std::string&)>& TextObserver() {
  static std::function<void(HWND, ULONG, const std::string&)> observer;
  return observer;
}

// Null when the id names no window of the dialog or that window has no widget behind it; callers
// must check.
QWidget* ControlWidget(HWND hwndDlg, ULONG idControl) {
  auto control = win::Find(WinWindowFromID(hwndDlg, idControl));
  return control ? control->Widget() : nullptr;
}

// Clicks the widget's centre, so an 80 by 20 widget is hit at (40, 10). The release reports no
// button still held, as a real one does. sendEvent delivers before it returns, which lets both
// events live on the stack.
void SendMouseClick(QWidget* widget) {
  const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
  const QPointF global = widget->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

}  // namespace

namespace dlg {

void CallDialogHook(HWND hwndDlg, ULONG idDlg) {
  // A copy: the hook may open nested dialogs, which call it again.
  const auto hook = DialogHook();
  if (hook) hook(hwndDlg, idDlg);
}

void NoteControlText(HWND hwndDlg, ULONG idControl, const std::string& cp437) {
  if (TextObserver()) TextObserver()(hwndDlg, idControl, cp437);
}

}  // namespace dlg

namespace testing {

void SetDialogHook(std::function<void(HWND hwndDlg, ULONG idDlg)> hook) {
  DialogHook() = std::move(hook);
}

void SetControlTextObserver(
    std::function<void(HWND hwndDlg, ULONG idControl, const std::string& cp437)> observer) {
  TextObserver() = std::move(observer);
}

// Focus is requested before the click, so whatever handles the click runs after the focus change.
// An unknown control is ignored.
void ClickControl(HWND hwndDlg, ULONG idControl) {
  QWidget* widget = ControlWidget(hwndDlg, idControl);
  if (widget == nullptr) return;
  widget->setFocus(Qt::MouseFocusReason);
  SendMouseClick(widget);
}

void TypeKey(HWND hwndDlg, int qtKey, const char* text) {
  auto dialog = win::Find(hwndDlg);
  QWidget* window = dialog ? dialog->Widget() : nullptr;
  if (window == nullptr) return;
  QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
  const QString keyText = text != nullptr ? nls::FromCp437(text) : QString();
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, keyText);
  QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, keyText);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

}  // namespace testing
}  // namespace zyl
