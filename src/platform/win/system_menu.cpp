// The system menu's Move and Minimize on any desktop: a move that follows the mouse and the arrow
// keys, and a minimized frame shown as a desktop icon when no window manager minimizes it.
#include "platform/win/system_menu.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/win/desktop.h"
#include "platform/win/window_object.h"

namespace zyl::win {
namespace {

constexpr int kKeyboardStep = 10;
constexpr int kIconSide = 32;
constexpr QSize kIconCell(96, 56);
constexpr int kIconMargin = 5;
// How long a window manager may take to iconify the frame before the layer shows its own icon.
constexpr int kIconifyWaitMs = 1000;

// Follows the mouse and the arrow keys while it has them grabbed.
class MoveTracker : public QObject {
 public:
  explicit MoveTracker(QWidget* frame)
      : QObject(frame), frame_(frame), origin_(frame->pos()), pointer_(QCursor::pos()) {
    frame->installEventFilter(this);
    tracking_ = frame->hasMouseTracking();
    frame->setMouseTracking(true);  // moves without a button held
    grabTimer_ = startTimer(0);
  }

 protected:
  // The grab waits until the menu that chose Move has closed and let go of the mouse.
  void timerEvent(QTimerEvent*) override {
    // Qt timers repeat until killed; this one must grab only once.
    StopGrabTimer();
    // Read again so that the way the mouse went since the constructor ran does not make the frame
    // jump.
    pointer_ = QCursor::pos();
    frame_->grabMouse(Qt::SizeAllCursor);
    frame_->grabKeyboard();
  }

  // Returning true keeps mouse and key input from the frame while it is being moved. Hide ends the
  // move too, so the grabs do not outlast a visible frame, but the frame still receives that
  // event.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
        FollowPointer(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
      case QEvent::MouseButtonPress:
        End();
        return true;
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        return true;
      case QEvent::KeyPress:
        OnKey(static_cast<QKeyEvent*>(event)->key());
        return true;
      case QEvent::Hide:
        End();
        return false;
      default:
        return false;
    }
  }

 private:
  // Moves by the distance since the last event, so mouse and key steps add up: from (100,100) to
  // (107,98) shifts the frame by (7,-2), wherever the arrow keys had put it.
  void FollowPointer(QPoint global) {
    frame_->move(frame_->pos() + (global - pointer_));
    pointer_ = global;
  }

  void OnKey(int key) {
    switch (key) {
      case Qt::Key_Left:
        frame_->move(frame_->pos() + QPoint(-kKeyboardStep, 0));
        break;
      case Qt::Key_Right:
        frame_->move(frame_->pos() + QPoint(kKeyboardStep, 0));
        break;
      case Qt::Key_Up:
        frame_->move(frame_->pos() + QPoint(0, -kKeyboardStep));
        break;
      case Qt::Key_Down:
        frame_->move(frame_->pos() + QPoint(0, kKeyboardStep));
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        End();
        break;
      case Qt::Key_Escape:
        // Undoes mouse and key steps alike, back to the position at the start of the move.
        frame_->move(origin_);
        End();
        break;
      default:
        break;
    }
  }

  void StopGrabTimer() {
    if (grabTimer_ != 0) killTimer(grabTimer_);
    grabTimer_ = 0;
  }

  void End() {
    // The move can end before the timer has fired; a late grab would then take the input with no
    // filter left to release it.
    StopGrabTimer();
    frame_->removeEventFilter(this);
    frame_->setMouseTracking(tracking_);
    frame_->releaseMouse();
    frame_->releaseKeyboard();
    // Deferred because this runs inside the object's own event filter.
    deleteLater();
  }

  QWidget* frame_;
  QPoint origin_;
  QPoint pointer_;
  bool tracking_ = false;
  int grabTimer_ = 0;
};

// A minimized frame on a desktop without a window manager: its icon and title, opened again by
// a double click or Enter.
class DesktopIcon : public QWidget {
 public:
  explicit DesktopIcon(QWidget* frame)
      : QWidget(frame, Qt::Window | Qt::FramelessWindowHint), frame_(frame) {
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(frame->windowTitle());
    setWindowIcon(frame->windowIcon());
    setFixedSize(kIconCell);
    move(QtGlobalOf(kIconMargin, kIconMargin + kIconCell.height()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect picture((width() - kIconSide) / 2, 2, kIconSide, kIconSide);
    frame_->windowIcon().paint(&painter, picture);
    painter.setPen(hasFocus() ? Qt::yellow : Qt::white);
    // The picture covers rows 2 to 33, so the title gets the 21 rows from 35 to the bottom of the
    // 56-row cell.
    painter.drawText(QRect(0, picture.bottom() + 2, width(), height() - picture.bottom() - 2),
                     Qt::AlignHCenter | Qt::AlignTop, windowTitle());
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Open();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) Open();
  }

 private:
  void Open() {
    hide();
    frame_->showNormal();
    frame_->activateWindow();
    // Deferred, since the call comes from this widget's own mouse or key handler.
    deleteLater();
  }

  QPointer<QWidget> frame_;
};

void ShowDesktopIcon(QWidget* frame) {
  frame->hide();
  auto* icon = new DesktopIcon(frame);
  icon->show();
  icon->activateWindow();
  icon->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void StartMoveTracking(QWidget* frame) {
  // The tracker needs no owner here: it belongs to the frame and ends itself.
  if (frame != nullptr && frame->isVisible()) new MoveTracker(frame);
}

void MinimizeFrame(QWidget* frame) {
  if (frame == nullptr) return;
  frame->showMinimized();
  if (!HasWindowManager()) {
    ShowDesktopIcon(frame);
    return;
  }
  // Some window managers (tiling ones) leave a window as it was when asked to iconify it.
  QPointer<QWidget> asked(frame);
  QTimer::singleShot(kIconifyWaitMs, frame, [asked] {
    if (asked && asked->isMinimized() && !IsIconified(asked)) ShowDesktopIcon(asked);
  });
}

}  // namespace zyl::win
