// The frame's widgets: surface painting, border, title bar, system menu, minimize button, and
// mouse and key input turned into messages.
#include "platform/win/frame_widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <array>
#include <functional>

#include "platform/nls/qt_text.h"
#include "platform/win.h"
#include "platform/win/desktop.h"
#include "platform/win/frame.h"
#include "platform/win/layer.h"
#include "platform/win/system_menu.h"

namespace zyl::win {
namespace {

const QColor kBorderColor(64, 64, 64);
const QColor kActiveTitle(0, 0, 128);
const QColor kInactiveTitle(128, 128, 128);
const QColor kButtonFace(204, 204, 204);
constexpr USHORT kRepeatOne = 1;
constexpr int kScanCodeShift = 8;
constexpr int kButtonInset = 6;
// States in which the window manager would stretch the frame; the frame leaves them at once.
constexpr Qt::WindowStates kStretched = Qt::WindowMaximized | Qt::WindowFullScreen;
// How long after showing the frame the window manager's first placement is put right.
constexpr int kSettleMs = 1000;

struct KeyMapping {
  int qtKey;
  USHORT vk;
};

// Return and the keypad's Enter get different codes. Qt reports Shift+Tab as Key_Backtab, so that
// maps to VK_TAB too, and KC_SHIFT tells the two apart.
constexpr std::array kVirtualKeys{
    KeyMapping{Qt::Key_Backspace, VK_BACKSPACE}, KeyMapping{Qt::Key_Tab, VK_TAB},
    KeyMapping{Qt::Key_Backtab, VK_TAB},         KeyMapping{Qt::Key_Return, VK_NEWLINE},
    KeyMapping{Qt::Key_Escape, VK_ESC},          KeyMapping{Qt::Key_Space, VK_SPACE},
    KeyMapping{Qt::Key_Left, VK_LEFT},           KeyMapping{Qt::Key_Up, VK_UP},
    KeyMapping{Qt::Key_Right, VK_RIGHT},         KeyMapping{Qt::Key_Down, VK_DOWN},
    KeyMapping{Qt::Key_Enter, VK_ENTER},
};

ClientPress lastClientPress;  // window thread only

// A point in a widget as mouse messages carry it in mp1: from the lower-left corner, y up.
MPARAM MousePositionIn(const QWidget* widget, QPoint p) {
  // In a widget 50 high, y = 0 becomes 49 and y = 49 becomes 0. A drag just below it, at y = 50,
  // gives -1, which travels as 0xFFFF.
  return MPFROM2SHORT(static_cast<USHORT>(p.x()),
                      static_cast<USHORT>(widget->height() - 1 - p.y()));
}

HWND ClientOf(const QWidget* widget) {
  auto frame = FrameOfWidget(widget);
  return frame ? frame->client : NULLHANDLE;
}

// The caller must hold the surface's mutex. The offset turns widget coordinates into image
// coordinates: for a client at (1, 46), its pixel (0, 0) is read from (1, 46).
void PaintSurface(QPainter& painter, const gpi::Surface& surface, const QRegion& region,
                  QPoint offset) {
  for (const QRect& rect : region) painter.drawImage(rect, surface.image, rect.translated(offset));
}

// The 1-pixel border on the window's outermost device pixels, whatever the scale.
void PaintBorder(QPainter& painter, const QWidget* widget) {
  const qreal ratio = widget->devicePixelRatioF();
  const int width = qRound(widget->width() * ratio);
  const int height = qRound(widget->height() * ratio);
  painter.save();
  painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
  for (const QRect& line : {QRect(0, 0, width, 1), QRect(0, height - 1, width, 1),
                            QRect(0, 0, 1, height), QRect(width - 1, 0, 1, height)}) {
    painter.fillRect(line, kBorderColor);
  }
  painter.restore();
}

bool IsFixedSize(const QWidget* widget) { return widget->minimumSize() == widget->maximumSize(); }

struct SysCommand {
  const char* text;
  std::function<void(QWidget* window)> run;
};

// The menu entries take this order, and SysMenuWidget::mousePressEvent relies on Restore being
// entry 0.
const std::array<SysCommand, 4>& SysCommands() {
  static const std::array<SysCommand, 4> commands{
      SysCommand{"&Restore", [](QWidget* w) { w->showNormal(); }},
      SysCommand{"&Move", [](QWidget* w) { StartMoveTracking(w); }},
      SysCommand{"Mi&nimize", [](QWidget* w) { MinimizeFrame(w); }},
      SysCommand{"&Close",
                 [](QWidget* w) {
                   HWND client = ClientOf(w);
                   if (client != NULLHANDLE) WinPostMsg(client, WM_CLOSE, nullptr, nullptr);
                 }},
  };
  return commands;
}

}  // namespace

const ClientPress& LastClientPress() { return lastClientPress; }

MPARAM ClientMousePosition(HWND client, QPoint global) {
  auto window = Find(client);
  QWidget* widget = window ? window->Widget() : nullptr;
  if (widget == nullptr) return MPVOID;
  return MousePositionIn(widget, widget->mapFromGlobal(global));
}

USHORT VirtualKeyOf(int qtKey) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
    // Both ranges are consecutive: Key_F3 lies 2 above Key_F1, giving 0x20 + 2 = 0x22, which is
    // VK_F3.
    return static_cast<USHORT>(VK_F1 + (qtKey - Qt::Key_F1));
  }
  for (const auto& mapping : kVirtualKeys) {
    if (mapping.qtKey == qtKey) return mapping.vk;
  }
  return 0;
}

USHORT CharacterOf(const QKeyEvent* event) {
  QString text = event->text();
  if (!text.isEmpty() && text.at(0).isPrint()) {
    std::string cp437 = nls::ToCp437(text.left(1));
    return static_cast<unsigned char>(cp437.at(0));
  }
  int key = event->key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    return static_cast<USHORT>((shift ? 'A' : 'a') + (key - Qt::Key_A));
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<USHORT>('0' + (key - Qt::Key_0));
  return 0;
}

// Shift+A carries character 0x41, no virtual key and flags 0x04 + 0x01 + 0x08 = 0x0D. The handler
// has run by the time this returns, and its result is passed back; without a window the result is
// null.
MRESULT SendChar(HWND hwnd, const QKeyEvent* event, bool released) {
  if (hwnd == NULLHANDLE) return nullptr;
  USHORT vk = VirtualKeyOf(event->key());
  USHORT character = CharacterOf(event);
  USHORT flags = KC_SCANCODE;
  if (vk != 0) flags |= KC_VIRTUALKEY;
  if (character != 0) flags |= KC_CHAR;
  if (event->modifiers().testFlag(Qt::ShiftModifier)) flags |= KC_SHIFT;
  if (event->modifiers().testFlag(Qt::ControlModifier)) flags |= KC_CTRL;
  if (event->modifiers().testFlag(Qt::AltModifier)) flags |= KC_ALT;
  if (released) flags |= KC_KEYUP;
  // The scan code fills the high byte above the repeat count: 0x1E becomes 0x1E00, and with the
  // count 0x1E01. Higher bits of the native code are dropped.
  auto scan = static_cast<USHORT>((event->nativeScanCode() & 0xFFU) << kScanCodeShift);
  return Dispatch(hwnd, WM_CHAR, MPFROM2SHORT(flags, kRepeatOne | scan),
                  MPFROM2SHORT(character, vk));
}

FrameWidget::FrameWidget() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  settling_.setSingleShot(true);
  settling_.setInterval(kSettleMs);
  keeping_.setSingleShot(true);
  keeping_.setInterval(0);
  connect(&keeping_, &QTimer::timeout, this, &FrameWidget::KeepOwnPlace);
}

// Back to the frame's own size where it last stood, out of a maximized or full-screen state.
void FrameWidget::KeepOwnPlace() {
  if ((windowState() & kStretched) != 0) setWindowState(windowState() & ~kStretched);
  if (IsFixedSize(this) && size() != minimumSize()) setGeometry(QRect(placed_, minimumSize()));
}

void FrameWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  QRegion beyond = event->region();
  if (surface_) {
    std::lock_guard lock(surface_->mutex);
    const QRegion drawn = event->region() & QRect(QPoint(0, 0), surface_->image.size());
    PaintSurface(painter, *surface_, drawn, QPoint(0, 0));
    beyond -= drawn;
  }
  for (const QRect& rect : beyond) painter.fillRect(rect, Qt::black);
  PaintBorder(painter, this);
}

void FrameWidget::Place(const QRect& geometry) {
  setFixedSize(geometry.size());
  setGeometry(geometry);
}

void FrameWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  SetWindowFunctions(this, WindowFunctions::kFrame);
  asked_ = geometry().topLeft();
  settling_.start();
}

// The frame keeps the size the program gave it, where it stood: a size the window manager
// imposes is undone.
void FrameWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!IsFixedSize(this) || size() == minimumSize()) {
    placed_ = geometry().topLeft();
    return;
  }
  keeping_.start();
}

// Some window managers place a window that comes on screen as if it had their decoration: it goes
// back where it was put.
void FrameWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (settling_.isActive() && event->spontaneous() && geometry().topLeft() != asked_) {
    settling_.stop();
    move(asked_);
    return;
  }
  if (!IsFixedSize(this) || size() == minimumSize()) placed_ = geometry().topLeft();
}

void FrameWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) {
    for (QWidget* child : findChildren<TitleBarWidget*>()) child->update();
  }
  if (event->type() != QEvent::WindowStateChange) return;
  if ((windowState() & kStretched) != 0) keeping_.start();
  bool minimized = isMinimized();
  if (minimized == minimized_) return;
  minimized_ = minimized;
  HWND client = ClientOf(this);
  if (client != NULLHANDLE)
    Dispatch(client, WM_SHOW, MPFROMLONG(minimized ? FALSE : TRUE), nullptr);
}

void FrameWidget::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from closing the widget before the client has handled WM_CLOSE.
  event->ignore();
  HWND client = ClientOf(this);
  if (client != NULLHANDLE) WinPostMsg(client, WM_CLOSE, nullptr, nullptr);
}

// Focus may rest on the frame or on the client widget; both send keys to the client. The handlers
// leave the event accepted, so Qt does not pass it from client to frame and deliver it twice.
void FrameWidget::keyPressEvent(QKeyEvent* event) { SendChar(ClientOf(this), event, false); }
void FrameWidget::keyReleaseEvent(QKeyEvent* event) { SendChar(ClientOf(this), event, true); }

ClientWidget::ClientWidget(QWidget* frame, std::shared_ptr<gpi::Surface> surface)
    : QWidget(frame), surface_(std::move(surface)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt reports moves only while a button is down, and WM_MOUSEMOVE would stop in
  // between.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void ClientWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  std::lock_guard lock(surface_->mutex);
  PaintSurface(painter, *surface_, event->region(), pos());
}

void ClientWidget::SendMouse(QMouseEvent* event, ULONG button1Msg, ULONG button2Msg) {
  ULONG msg = event->button() == Qt::LeftButton    ? button1Msg
              : event->button() == Qt::RightButton ? button2Msg
                                                   : WM_NULL;
  if (msg == WM_NULL) return;
  Dispatch(ClientOf(this), msg, MousePositionIn(this, event->position().toPoint()), nullptr);
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
  // Recorded before the dispatch, so the client's button handler already sees this press in
  // LastClientPress. Buttons that produce no message are recorded too.
  lastClientPress = {ClientOf(this), event->button(), event->globalPosition().toPoint(),
                     event->timestamp()};
  SendMouse(event, WM_BUTTON1DOWN, WM_BUTTON2DOWN);
}
void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
  SendMouse(event, WM_BUTTON1UP, WM_BUTTON2UP);
}
// Qt sends this in place of the second press, so the client gets no second button-down message and
// lastClientPress keeps the first press.
void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  SendMouse(event, WM_BUTTON1DBLCLK, WM_BUTTON2DBLCLK);
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
  Dispatch(ClientOf(this), WM_MOUSEMOVE, MousePositionIn(this, event->position().toPoint()),
           nullptr);
}

void ClientWidget::enterEvent(QEnterEvent* event) {
  EndPointerOverride();
  setCursor(Qt::ArrowCursor);
  QWidget::enterEvent(event);
}

void ClientWidget::keyPressEvent(QKeyEvent* event) { SendChar(ClientOf(this), event, false); }
void ClientWidget::keyReleaseEvent(QKeyEvent* event) { SendChar(ClientOf(this), event, true); }

TitleBarWidget::TitleBarWidget(QWidget* frame) : QWidget(frame) {}

void TitleBarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), window()->isActiveWindow() ? kActiveTitle : kInactiveTitle);
  painter.setPen(Qt::white);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, windowTitle());
}

void TitleBarWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  QWindow* handle = window()->windowHandle();
  if (handle != nullptr && WindowManagerMoves(window()) && handle->startSystemMove()) return;
  dragging_ = true;
  dragOffset_ = event->globalPosition().toPoint() - window()->pos();
}

void TitleBarWidget::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) window()->move(event->globalPosition().toPoint() - dragOffset_);
}

void TitleBarWidget::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

SysMenuWidget::SysMenuWidget(QWidget* frame) : QWidget(frame), menu_(new QMenu(this)) {
  for (const auto& command : SysCommands()) {
    QAction* action = menu_->addAction(QString::fromLatin1(command.text));
    auto run = command.run;
    // window() is evaluated when the entry is chosen, so the command acts on the top-level window
    // of that moment.
    QObject::connect(action, &QAction::triggered, this, [this, run] { run(window()); });
  }
}

void SysMenuWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kButtonFace);
  painter.setPen(kBorderColor);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  int y = height() / 2;
  painter.fillRect(QRect(kButtonInset, y - 1, width() - 2 * kButtonInset, 3), Qt::black);
}

void SysMenuWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Restore has something to do only for a minimized or maximized window.
  const QWidget* frame = window();
  menu_->actions().value(0)->setEnabled(frame->isMinimized() || frame->isMaximized());
  menu_->setFont(font());
  menu_->popup(mapToGlobal(QPoint(0, height())));
}

MinButtonWidget::MinButtonWidget(QWidget* frame) : QWidget(frame) {}

void MinButtonWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kButtonFace);
  painter.setPen(kBorderColor);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // A button 22 wide gives 22 - 12 - 4 = 6, a square of 6 by 6 centred at offset 8.
  int side = width() - 2 * kButtonInset - 4;
  painter.fillRect(QRect((width() - side) / 2, (height() - side) / 2, side, side), Qt::black);
}

void MinButtonWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Acting on release, and only inside the button, lets the user cancel by dragging off it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    MinimizeFrame(window());
  }
}

}  // namespace zyl::win
