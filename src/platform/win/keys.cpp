// Keys before Qt's own shortcuts: the active frame's accelerators, and F1 for help; the keys stay
// with a modal dialog when a click focuses a window it blocks.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "platform/win.h"
#include "platform/win/frame.h"
#include "platform/win/frame_widgets.h"
#include "platform/win/help_hook.h"
#include "platform/win/layer.h"
#include "platform/win/menu_window.h"

namespace zyl::win {
namespace {

bool Matches(const res::Accelerator& entry, const QKeyEvent* event) {
  Qt::KeyboardModifiers modifiers = event->modifiers();
  bool alt = modifiers.testFlag(Qt::AltModifier);
  if (alt != ((entry.flags & AF_ALT) != 0) || modifiers.testFlag(Qt::ControlModifier)) {
    return false;
  }
  if ((entry.flags & AF_VIRTUALKEY) != 0) return VirtualKeyOf(event->key()) == entry.key;
  return (entry.flags & AF_CHAR) != 0 && CharacterOf(event) == entry.key;
}

const res::Accelerator* FindAccelerator(const FrameWindow& frame, const QKeyEvent* event) {
  if (frame.accelerators == nullptr) return nullptr;
  for (const res::Accelerator& entry : frame.accelerators->entries) {
    if (Matches(entry, event)) return &entry;
  }
  return nullptr;
}

// F1 over a menu of ours names its highlighted item; over a frame, the frame itself. Other
// windows (dialogs, help) handle F1 themselves.
std::optional<HelpRequest> HelpRequestFor(QObject* receiver) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (widget == nullptr) return std::nullopt;
  if (auto* menu = qobject_cast<QMenu*>(widget)) {
    auto window = std::dynamic_pointer_cast<MenuWindow>(Find(WindowOfWidget(menu)));
    auto frame = window ? FindFrame(window->CommandTarget()) : nullptr;
    if (!frame) return std::nullopt;
    return HelpRequest{frame->hwnd, frame->id, HighlightedItem(menu), true};
  }
  auto frame = FrameOfWidget(widget);
  if (!frame) return std::nullopt;
  return HelpRequest{frame->hwnd, frame->id, 0, false};
}

std::shared_ptr<MenuWindow> AttachedActionBar(const FrameWindow& frame) {
  if (!frame.IsAttached(frame.actionBar)) return nullptr;
  return std::dynamic_pointer_cast<MenuWindow>(Find(frame.actionBar));
}

// The keys an action bar in its keyboard mode moves with, before the accelerators.
bool IsMenuNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
      return true;
    default:
      return false;
  }
}

class KeyFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* receiver, QEvent* event) override {
    bool shortcut = event->type() == QEvent::ShortcutOverride;
    if (!shortcut && event->type() != QEvent::KeyPress) return false;
    // A window that holds the keyboard (a frame being moved) takes every key itself.
    if (QWidget::keyboardGrabber() != nullptr) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
      std::optional<HelpRequest> request = HelpRequestFor(receiver);
      if (!request) return false;
      if (shortcut) return Claim(event);
      RequestHelp(*request);
      return true;
    }
    auto* widget = qobject_cast<QWidget*>(receiver);
    auto frame = widget != nullptr ? FrameOfWidget(widget) : nullptr;
    std::shared_ptr<MenuWindow> actionBar = frame ? AttachedActionBar(*frame) : nullptr;
    if (actionBar && key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
      if (shortcut) return Claim(event);
      actionBar->ToggleKeyboardMode();
      return true;
    }
    if (actionBar && actionBar->HasKeyboardFocus() && IsMenuNavigationKey(key->key())) {
      return false;
    }
    const res::Accelerator* entry = frame ? FindAccelerator(*frame, key) : nullptr;
    if (entry == nullptr) return false;
    if (shortcut) return Claim(event);
    SendCommand(frame->hwnd, entry->command, CMDSRC_ACCELERATOR);
    return true;
  }

 private:
  // Accepting the override makes Qt deliver the key press instead of a shortcut.
  static bool Claim(QEvent* event) {
    event->accept();
    return true;
  }
};

// Whether `ancestor` is `window` or lies on its chain of parents and transient parents.
bool IsOnChainOf(const QWindow* ancestor, const QWindow* window) {
  for (const QWindow* w = window; w != nullptr;
       w = w->parent() != nullptr ? w->parent() : w->transientParent()) {
    if (w == ancestor) return true;
  }
  return false;
}

// As Qt blocks input: an application-modal dialog blocks every window but its own, a
// window-modal one the windows it stands for.
bool IsBlockedBy(const QWindow* window, const QWidget* modal) {
  const QWindow* modalWindow = modal->windowHandle();
  if (modalWindow == nullptr || IsOnChainOf(modalWindow, window)) return false;
  if (modal->windowModality() == Qt::ApplicationModal) return true;
  return IsOnChainOf(window, modalWindow);
}

// A window that a modal dialog blocks drops every key: when a click gives it the focus, the
// dialog comes to the front and takes the focus back.
void ReturnFocusToModal(QWindow* focused) {
  QWidget* modal = QApplication::activeModalWidget();
  if (focused == nullptr || modal == nullptr || focused->type() == Qt::Popup ||
      !IsBlockedBy(focused, modal)) {
    return;
  }
  QTimer::singleShot(0, modal, [dialog = QPointer<QWidget>(modal)] {
    if (!dialog || !dialog->isVisible()) return;
    dialog->raise();
    dialog->activateWindow();
  });
}

}  // namespace

void InstallKeyFilter() {
  static KeyFilter* filter = nullptr;
  if (filter != nullptr) return;
  filter = new KeyFilter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, filter, ReturnFocusToModal);
}

}  // namespace zyl::win
