// Modal dialogs from templates: the dialog window, its messages and the default dialog handling.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/dlg.h"
#include "platform/dlg/dialog_parts.h"
#include "platform/win.h"
#include "platform/win/desktop.h"
#include "platform/win/frame_widgets.h"
#include "platform/win/help_hook.h"
#include "platform/win/layer.h"

namespace zyl::dlg {
namespace {

constexpr const char* kDefaultDialogFont = "10.System Proportional";
// How long a new dialog may take to reach the screen before its procedure goes on regardless.
constexpr qint64 kExposeWaitMs = 1000;

// The platform's keys go to the dialog procedure; the widgets keep the rest.
class DialogWidget : public QDialog {
 public:
  explicit DialogWidget(QWidget* ownerWindow)
      : QDialog(ownerWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::MSWindowsFixedSizeDialogHint) {
    restore_.setSingleShot(true);
    restore_.setInterval(0);
    connect(&restore_, &QTimer::timeout, this, &DialogWidget::ShowAsPlaced);
  }

 protected:
  // Enter and Escape are the dialog procedure's, not QDialog's own accept and reject.
  void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    win::SetWindowFunctions(this, win::WindowFunctions::kDialog);
  }
  // A window manager that minimizes, maximizes or fills the screen with a dialog anyway (some
  // offer it whatever the hints say) is undone: the dialog and the windows it stands over return.
  void changeEvent(QEvent* event) override {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || windowState() == Qt::WindowNoState) return;
    restore_.start();
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    win::Dispatch(win::WindowOfWidget(this), WM_CLOSE, MPVOID, MPVOID);
  }

 private:
  void ShowAsPlaced() {
    for (QWidget* owner = parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
      QWidget* window = owner->window();
      if (window->isMinimized()) window->showNormal();
      owner = window;
    }
    if (windowState() == Qt::WindowNoState) return;
    showNormal();
    raise();
    activateWindow();
  }

  QTimer restore_;
};

// Keys reach the focused widget first and may travel on to its parents: they count once, at
// the focused widget. Mouse movement over any control travels up to the dialog, which alone
// tracks it.
class InputFilter : public QObject {
 public:
  InputFilter(DialogObject* dialog, QObject* parent) : QObject(parent), hwnd_(dialog->hwnd) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto dialog = std::dynamic_pointer_cast<DialogObject>(win::Find(hwnd_));
    if (!dialog || dialog->Widget() == nullptr) return false;
    QWidget* window = dialog->Widget();
    switch (event->type()) {
      case QEvent::KeyPress: {
        QWidget* focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
        return watched == focus && dialog->OnKey(watched, event);
      }
      case QEvent::MouseMove:
        if (watched == window) dialog->OnMouseMove(window, event);
        return false;
      case QEvent::WindowActivate:
        if (watched == window) {
          win::Dispatch(hwnd_, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMLONG(hwnd_));
        }
        return false;
      default:
        return false;
    }
  }

 private:
  HWND hwnd_;
};

// The owner's lower-left corner in desktop coordinates (origin lower-left of the screen, y up).
POINTL OwnerOrigin(HWND hwndOwner) {
  auto owner = win::Find(hwndOwner);
  if (!owner) return {0, 0};
  if (QWidget* widget = owner->Widget()) {
    return win::DesktopPointOf(widget->mapToGlobal(QPoint(0, widget->height())));
  }
  SWP swp{};
  if (WinQueryWindowPos(hwndOwner, &swp) == FALSE) return {0, 0};
  const POINTL parentOrigin =
      owner->parent > HWND_BOTTOM ? OwnerOrigin(owner->parent) : POINTL{0, 0};
  return {parentOrigin.x + swp.x, parentOrigin.y + swp.y};
}

QWidget* OwnerWindow(HWND hwndOwner) {
  for (auto owner = win::Find(hwndOwner); owner; owner = win::Find(owner->parent)) {
    if (QWidget* widget = owner->Widget()) return widget->window();
  }
  return nullptr;
}

// The rectangle is the dialog's client area; the window manager's frame goes around it.
QRect KeptOnScreen(QRect rect) {
  QScreen* screen = QGuiApplication::screenAt(rect.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return rect;
  const QRect area = win::RoomForDecoratedWindow(win::WorkArea(screen));
  const int right = std::max(area.left(), area.right() - rect.width() + 1);
  const int bottom = std::max(area.top(), area.bottom() - rect.height() + 1);
  rect.moveTo(std::clamp(rect.left(), area.left(), right),
              std::clamp(rect.top(), area.top(), bottom));
  return rect;
}

// A procedure may run a whole progress inside its first message, painting as it goes: the
// window has to be on the screen by then, or the window system drops the paints.
void WaitUntilOnScreen(QWidget* widget) {
  const QPointer<QWidget> shown(widget);
  QElapsedTimer waited;
  waited.start();
  while (!shown.isNull() && shown->windowHandle() != nullptr &&
         !shown->windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool IsCommandButton(const QWidget* widget) {
  return qobject_cast<const QPushButton*>(widget) != nullptr;
}

std::shared_ptr<DialogObject> FindDialogObject(HWND hwnd) {
  return std::dynamic_pointer_cast<DialogObject>(win::Find(hwnd));
}

}  // namespace

QFont DialogFont(const res::DialogTemplate& dialogTemplate) {
  return win::FontFromName(dialogTemplate.font != nullptr ? dialogTemplate.font
                                                          : kDefaultDialogFont);
}

// The average width is that of the letters as they are set, so that texts laid out for the
// platform's fonts still fit with ours.
DialogUnits UnitsOf(const QFont& font) {
  const QFontMetricsF metrics(font);
  const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const double averageWidth = metrics.horizontalAdvance(letters) / letters.size();
  return {averageWidth / 4.0, metrics.height() / 8.0};
}

QDialog* CreateDialogWidget(QWidget* ownerWindow) { return new DialogWidget(ownerWindow); }

DialogObject::DialogObject(const res::DialogTemplate& dialogTemplate, HWND hwndOwner,
                           PFNWP dialogProc)
    : template_(dialogTemplate) {
  id = dialogTemplate.id;
  parent = HWND_DESKTOP;
  owner = hwndOwner;
  proc = dialogProc;
  QWidget* ownerWindow = OwnerWindow(hwndOwner);
  widget_ = CreateDialogWidget(ownerWindow);
  widget_->setWindowModality(ownerWindow != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  const QFont font = DialogFont(dialogTemplate);
  widget_->setFont(font);
  units_ = UnitsOf(font);
  widget_->setFixedSize(static_cast<int>(std::lround(dialogTemplate.cx * units_.x)),
                        static_cast<int>(std::lround(dialogTemplate.cy * units_.y)));
}

QWidget* DialogObject::Widget() { return widget_; }

void DialogObject::CreateControls() {
  SetText(template_.title != nullptr ? template_.title : "");
  auto* filter = new InputFilter(this, widget_);
  widget_->installEventFilter(filter);
  widget_->setMouseTracking(true);
  const QFont font = widget_->font();
  QButtonGroup* radioGroup = nullptr;
  for (const res::DialogControl& control : template_.controls) {
    if ((control.style & WS_GROUP) != 0) radioGroup = nullptr;
    QWidget* widget = CreateControlWidget(control, widget_, font, units_);
    QButtonGroup* group = nullptr;
    if (control.kind == res::ControlKind::AutoRadioButton) {
      if (radioGroup == nullptr) radioGroup = new QButtonGroup(widget_);
      radioGroup->addButton(static_cast<QAbstractButton*>(widget));
      group = radioGroup;
    }
    if (control.kind == res::ControlKind::DefaultPushButton) defaultButton_ = control.id;
    auto object = std::make_shared<ControlObject>(control, widget, group);
    object->id = control.id;
    object->parent = hwnd;
    object->owner = hwnd;
    const HWND hwndControl = win::Register(object);
    controls_.push_back(hwndControl);
    for (QWidget* part : widget->findChildren<QWidget*>()) part->installEventFilter(filter);
    widget->installEventFilter(filter);
    const USHORT controlId = control.id;
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      QObject::connect(button, &QPushButton::clicked, [this, controlId] { Command(controlId); });
    } else if (auto* check = qobject_cast<QAbstractButton*>(widget)) {
      QObject::connect(check, &QAbstractButton::clicked, [this, controlId, hwndControl] {
        win::Dispatch(hwnd, WM_CONTROL, MPFROM2SHORT(controlId, BN_CLICKED),
                      MPFROMLONG(hwndControl));
      });
    } else if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
      QObject::connect(entry, &QLineEdit::textEdited, [this, controlId, hwndControl] {
        win::Dispatch(hwnd, WM_CONTROL, MPFROM2SHORT(controlId, EN_CHANGE),
                      MPFROMLONG(hwndControl));
      });
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
      QObject::connect(list, &QComboBox::activated, [this, controlId, hwndControl] {
        win::Dispatch(hwnd, WM_CONTROL, MPFROM2SHORT(controlId, CBN_LBSELECT),
                      MPFROMLONG(hwndControl));
      });
    }
  }
}

namespace {

// An owner that is not on screen yet (start-up's questions come before the frame is placed)
// gives no sensible origin: such a dialog is centred on the screen instead.
bool OwnerIsNotOnScreenYet(HWND hwndOwner) {
  const QWidget* window = OwnerWindow(hwndOwner);
  return window != nullptr && !window->isVisible();
}

}  // namespace

void DialogObject::Place() {
  if (!template_.screenAligned && OwnerIsNotOnScreenYet(owner)) {
    QRect rect(QPoint(0, 0), widget_->size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      rect.moveCenter(win::WorkArea(screen).center());
    }
    widget_->setGeometry(KeptOnScreen(rect));
    return;
  }
  const POINTL origin = template_.screenAligned ? POINTL{0, 0} : OwnerOrigin(owner);
  const LONG left = origin.x + std::lround(template_.x * units_.x);
  const LONG bottom = origin.y + std::lround(template_.y * units_.y);
  QRect rect(win::QtGlobalOf(left, bottom + widget_->height()), widget_->size());
  widget_->setGeometry(KeptOnScreen(rect));
}

namespace {

QButtonGroup* RadioGroupOf(QWidget* widget) {
  auto* radio = qobject_cast<QRadioButton*>(widget);
  return radio != nullptr ? radio->group() : nullptr;
}

// Where the focus goes in a control: a group of radio buttons takes it at its checked button.
QWidget* Landing(QWidget* widget) {
  QButtonGroup* group = RadioGroupOf(widget);
  if (group == nullptr) return widget;
  if (QAbstractButton* checked = group->checkedButton()) return checked;
  return group->buttons().value(0, static_cast<QAbstractButton*>(nullptr));
}

}  // namespace

void DialogObject::FocusFirstTabStop() {
  for (HWND hwndControl : controls_) {
    auto control = std::dynamic_pointer_cast<ControlObject>(win::Find(hwndControl));
    if (control && (control->style & WS_TABSTOP) != 0 && control->Widget() != nullptr) {
      Landing(control->Widget())->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

// The Tab key's stops, in the template's order: every tab-stop control, and each group of radio
// buttons once (a group whose buttons are no tab stops too, so that it is reached by keyboard).
std::vector<QWidget*> DialogObject::TabStops() const {
  std::vector<QWidget*> stops;
  std::vector<QButtonGroup*> groups;
  for (HWND hwndControl : controls_) {
    auto control = std::dynamic_pointer_cast<ControlObject>(win::Find(hwndControl));
    QWidget* widget = control ? control->Widget() : nullptr;
    if (widget == nullptr || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus) {
      continue;
    }
    if (QButtonGroup* group = RadioGroupOf(widget)) {
      if (std::find(groups.begin(), groups.end(), group) != groups.end()) continue;
      groups.push_back(group);
    } else if ((control->style & WS_TABSTOP) == 0) {
      continue;
    }
    stops.push_back(widget);
  }
  return stops;
}

bool DialogObject::MoveToTabStop(bool forward) {
  const std::vector<QWidget*> stops = TabStops();
  if (stops.empty() || widget_.isNull()) return false;
  QWidget* focused = widget_->focusWidget();
  QButtonGroup* focusedGroup = RadioGroupOf(focused);
  const auto count = static_cast<int>(stops.size());
  int at = -1;
  for (int i = 0; i < count; ++i) {
    QWidget* stop = stops[static_cast<std::size_t>(i)];
    if (stop == focused || stop->isAncestorOf(focused) ||
        (focusedGroup != nullptr && RadioGroupOf(stop) == focusedGroup)) {
      at = i;
    }
  }
  const int next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
  Landing(stops[static_cast<std::size_t>(next)])
      ->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

// Later messages, posted ones included, no longer reach the procedure: the dialog is closing.
void DialogObject::Dismiss(ULONG result) {
  if (dismissed_) return;
  dismissed_ = true;
  result_ = result;
  proc = nullptr;
  if (!widget_.isNull()) widget_->hide();
}

HWND DialogObject::ChildWindow(const QWidget* widget) const {
  for (HWND hwndControl : controls_) {
    auto control = win::Find(hwndControl);
    if (!control || control->Widget() == nullptr) continue;
    if (control->Widget() == widget || control->Widget()->isAncestorOf(widget)) return hwndControl;
  }
  return NULLHANDLE;
}

HWND DialogObject::FocusedControl() const {
  if (widget_.isNull()) return NULLHANDLE;
  return ChildWindow(widget_->focusWidget());
}

void DialogObject::Command(USHORT commandId) {
  win::Dispatch(hwnd, WM_COMMAND, MPFROMSHORT(commandId), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

bool DialogObject::OnKey(QObject*, QEvent* event) {
  if (dismissed_) return true;
  return win::SendChar(hwnd, static_cast<QKeyEvent*>(event), false) != nullptr;
}

void DialogObject::OnMouseMove(QWidget* receiver, QEvent* event) {
  if (dismissed_ || receiver == nullptr || widget_.isNull()) return;
  const QPoint at =
      receiver->mapTo(widget_, static_cast<QMouseEvent*>(event)->position().toPoint());
  win::Dispatch(hwnd, WM_MOUSEMOVE,
                MPFROM2SHORT(static_cast<USHORT>(at.x()),
                             static_cast<USHORT>(widget_->height() - 1 - at.y())),
                MPVOID);
}

// Arrow keys go round the radio buttons of a group in their order, checking each in turn.
bool DialogObject::MoveInRadioGroup(HWND focused, int step) {
  auto control = win::Find(focused);
  auto* radio = control ? qobject_cast<QRadioButton*>(control->Widget()) : nullptr;
  QButtonGroup* group = radio != nullptr ? radio->group() : nullptr;
  if (group == nullptr) return false;
  const QList<QAbstractButton*> buttons = group->buttons();
  const auto count = static_cast<int>(buttons.size());
  const int next = (static_cast<int>(buttons.indexOf(radio)) + step + count) % count;
  buttons[next]->setFocus(Qt::TabFocusReason);
  buttons[next]->click();
  return true;
}

// Enter presses the focused push button or else the default one, Escape cancels, Tab goes round
// the tab stops, F1 asks for help on the focused control. Other keys are left to the widgets.
MRESULT DialogObject::DefaultKey(MPARAM mp1, MPARAM mp2) {
  if ((SHORT1FROMMP(mp1) & (KC_VIRTUALKEY | KC_KEYUP)) != KC_VIRTUALKEY) return MRFROMLONG(FALSE);
  const HWND focused = FocusedControl();
  switch (SHORT2FROMMP(mp2)) {
    case VK_NEWLINE:
    case VK_ENTER: {
      auto control = win::Find(focused);
      const bool onButton = control && IsCommandButton(control->Widget());
      if (!onButton && defaultButton_ == 0) return MRFROMLONG(FALSE);
      Command(onButton ? static_cast<USHORT>(control->id) : defaultButton_);
      return MRFROMLONG(TRUE);
    }
    case VK_UP:
    case VK_LEFT:
      return MRFROMLONG(MoveInRadioGroup(focused, -1) ? TRUE : FALSE);
    case VK_DOWN:
    case VK_RIGHT:
      return MRFROMLONG(MoveInRadioGroup(focused, 1) ? TRUE : FALSE);
    case VK_ESC:
      Command(DID_CANCEL);
      return MRFROMLONG(TRUE);
    case VK_TAB:
      return MRFROMLONG(MoveToTabStop((SHORT1FROMMP(mp1) & KC_SHIFT) == 0) ? TRUE : FALSE);
    case VK_F1: {
      auto control = win::Find(focused);
      win::RequestHelp({hwnd, id, static_cast<USHORT>(control ? control->id : 0), false});
      return MRFROMLONG(TRUE);
    }
    default:
      return MRFROMLONG(FALSE);
  }
}

MRESULT DialogObject::DefaultProc(ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (dismissed_) return MRFROMLONG(0);
  switch (msg) {
    case WM_CHAR:
      return DefaultKey(mp1, mp2);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_CANCEL) Dismiss(FALSE);
      return MRFROMLONG(0);
    case WM_CLOSE:
      Command(DID_CANCEL);
      return MRFROMLONG(0);
    default:
      return MRFROMLONG(0);
  }
}

void DialogObject::Destroy() { delete widget_.data(); }

}  // namespace zyl::dlg

ULONG WinDlgBox(HWND, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE, ULONG idDlg, PVOID pCreateParams) {
  if (!zyl::win::IsWindowThread()) {
    ULONG result = DID_ERROR;
    zyl::win::RunOnWindowThread(
        [&] {
          result = WinDlgBox(HWND_DESKTOP, hwndOwner, pfnDlgProc, NULLHANDLE, idDlg, pCreateParams);
        },
        true);
    return result;
  }
  const zyl::res::DialogTemplate* dialogTemplate = zyl::res::FindDialog(idDlg);
  if (dialogTemplate == nullptr || QApplication::instance() == nullptr) return DID_ERROR;
  auto dialog = std::make_shared<zyl::dlg::DialogObject>(*dialogTemplate, hwndOwner, pfnDlgProc);
  const HWND hwnd = zyl::win::Register(dialog);
  dialog->CreateControls();
  dialog->Place();
  const bool focusSet =
      zyl::win::Dispatch(hwnd, WM_INITDLG, MPFROMLONG(NULLHANDLE), pCreateParams) != nullptr;
  if (!dialog->Dismissed()) {
    dialog->Widget()->show();
    dialog->Widget()->activateWindow();
    if (!focusSet) dialog->FocusFirstTabStop();
    zyl::dlg::WaitUntilOnScreen(dialog->Widget());
    if (!dialog->Dismissed() && zyl::win::Find(hwnd)) {
      zyl::win::ModalScope scope;
      zyl::dlg::CallDialogHook(hwnd, idDlg);
    }
    // A dialog also ends when its window goes with its owner or the layer closes.
    zyl::win::RunModalLoop([&] {
      return dialog->Dismissed() || !zyl::win::Find(hwnd) || dialog->Widget() == nullptr;
    });
  }
  const ULONG result = dialog->Result();
  zyl::win::DestroyTree(hwnd);
  return result;
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto window = zyl::win::Find(hwndDlg);
  return window ? window->DefaultProc(msg, mp1, mp2) : MRFROMLONG(0);
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  auto dialog = zyl::dlg::FindDialogObject(hwndDlg);
  if (!dialog) return FALSE;
  dialog->Dismiss(usResult);
  return TRUE;
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND item = WinWindowFromID(hwndDlg, idItem);
  return item != NULLHANDLE ? WinSendMsg(item, msg, mp1, mp2) : MRFROMLONG(0);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  const HWND item = WinWindowFromID(hwndDlg, idItem);
  return item != NULLHANDLE ? WinSetWindowText(item, pszText) : FALSE;
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText) {
  if (pszText != nullptr && lMaxText > 0) pszText[0] = '\0';
  const HWND item = WinWindowFromID(hwndDlg, idItem);
  if (item == NULLHANDLE) return 0;
  return static_cast<ULONG>(WinQueryWindowText(item, lMaxText, pszText));
}
