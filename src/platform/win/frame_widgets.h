// Inside the window manager: the Qt widgets of the frame the layer draws.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "platform/gpi/surface.h"
#include "platform/types.h"

namespace zyl::win {

// The frameless top-level window: paints the surface and the 1-pixel border, and keeps its size.
class FrameWidget : public QWidget {
 public:
  FrameWidget();
  void SetSurface(std::shared_ptr<gpi::Surface> surface) { surface_ = std::move(surface); }
  // Puts the frame where the program wants it, at a size the window manager is told to keep.
  void Place(const QRect& geometry);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void KeepOwnPlace();

  std::shared_ptr<gpi::Surface> surface_;
  QPoint asked_;     // where the frame was put before it came on screen
  QPoint placed_;    // where the frame last stood at its own size
  QTimer settling_;  // running while the window manager's first placement is put right
  QTimer keeping_;   // due to undo what the window manager imposed
  bool minimized_ = false;
};

// The client: a rectangle of the frame's surface that turns Qt input into messages.
class ClientWidget : public QWidget {
 public:
  explicit ClientWidget(QWidget* frame, std::shared_ptr<gpi::Surface> surface);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void SendMouse(QMouseEvent* event, ULONG button1Msg, ULONG button2Msg);
  std::shared_ptr<gpi::Surface> surface_;
};

// Title bar: the title text; dragging it moves the window.
class TitleBarWidget : public QWidget {
 public:
  explicit TitleBarWidget(QWidget* frame);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPoint dragOffset_;
  bool dragging_ = false;
};

// System-menu button: Restore, Move, Minimize, Close.
class SysMenuWidget : public QWidget {
 public:
  explicit SysMenuWidget(QWidget* frame);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QMenu* menu_;
};

class MinButtonWidget : public QWidget {
 public:
  explicit MinButtonWidget(QWidget* frame);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The last button press on a client, so that a popup it opened can tell a double click.
struct ClientPress {
  HWND client = NULLHANDLE;
  Qt::MouseButton button = Qt::NoButton;
  QPoint global;
  quint64 timestamp = 0;
};
const ClientPress& LastClientPress();
// The client-relative position of a global point, as mouse messages carry it in mp1.
MPARAM ClientMousePosition(HWND client, QPoint global);

// WM_CHAR for a Qt key event (mp1: flags, repeat count and scan code; mp2: character and
// virtual key); the procedure's answer.
MRESULT SendChar(HWND hwnd, const QKeyEvent* event, bool released);
// The virtual key of a Qt key, 0 for character keys.
USHORT VirtualKeyOf(int qtKey);
// The character of a key event in code page 437, 0 for none.
USHORT CharacterOf(const QKeyEvent* event);

}  // namespace zyl::win
