// The program's window as a desktop user meets it, driven through real Qt events on the real
// widgets: the frame controls' fonts after starting hidden, the popup menu and the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include "main_window_fixture.h"
#include "platform/win/window_object.h"

namespace {

QWidget* WidgetOf(HWND hwnd) {
  auto window = zyl::win::Find(hwnd);
  return window ? window->Widget() : nullptr;
}

// A key as the keyboard gives it: the shortcut check first, then the press.
void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
  override.ignore();
  QApplication::sendEvent(target, &override);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

class StartedHiddenTest : public MainWindowTest {
 protected:
  void BeforeCreate() override {
    AboutOn = 0;
    TitleBarHidden = 1;
    FontType = IDM_FONT_ZYLORAN;
  }
};

TEST_F(StartedHiddenTest, AltDShowsTheControlsInTheFontScheme) {
  ASSERT_EQ(WinWindowFromID(hwndFrame.load(), FID_TITLEBAR), NULLHANDLE);
  PressKey(WidgetOf(hwndClient), Qt::Key_D, Qt::AltModifier, QStringLiteral("d"));
  ASSERT_EQ(TitleBarHidden, 0U);
  const QFont title = WidgetOf(WinWindowFromID(hwndFrame.load(), FID_TITLEBAR))->font();
  EXPECT_EQ(title.pointSize(), 12);
  EXPECT_EQ(title.families().value(0), "DejaVu Serif");
  const QFont actionBar = WidgetOf(WinWindowFromID(hwndFrame.load(), FID_MENU))->font();
  EXPECT_EQ(actionBar.pointSize(), 8);
  EXPECT_EQ(actionBar.families().value(0), "DejaVu Serif");
}

}  // namespace
