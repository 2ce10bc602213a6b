// Inside the window manager: the frame window the layer draws, its controls and its client.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/gpi/surface.h"
#include "platform/resources.h"
#include "platform/win/window_object.h"

namespace zyl::win {

constexpr int kBorder = 1;
constexpr int kTitleBarHeight = 22;
constexpr int kActionBarHeight = 23;
constexpr int kButtonWidth = 22;

class FrameWindow : public WindowObject, public gpi::SurfaceWindow {
 public:
  explicit FrameWindow(QWidget* widget);
  QWidget* Widget() override { return widget_; }
  MRESULT DefaultProc(ULONG msg, MPARAM mp1, MPARAM mp2) override;
  BOOL SetText(std::string_view cp437) override;
  void Destroy() override;
  std::shared_ptr<gpi::Surface> WindowSurface() const override { return surface_; }
  bool ClientOnly() const override { return false; }

  // Places the attached controls and the client inside the border; WM_SIZE to the client.
  void Layout();
  // Resize keeps the surface's content at the lower-left corner; WM_PAINT to the client.
  void Resized();
  bool IsAttached(HWND control) const;

  HWND client = NULLHANDLE;
  HWND titleBar = NULLHANDLE;
  HWND sysMenu = NULLHANDLE;
  HWND minMax = NULLHANDLE;
  HWND actionBar = NULLHANDLE;
  const res::AcceleratorTable* accelerators = nullptr;

 private:
  QPointer<QWidget> widget_;
  std::shared_ptr<gpi::Surface> surface_;
  QSize clientSize_{0, 0};
};

class ClientWindow : public WindowObject, public gpi::SurfaceWindow {
 public:
  ClientWindow(QWidget* widget, std::shared_ptr<gpi::Surface> surface);
  QWidget* Widget() override { return widget_; }
  std::shared_ptr<gpi::Surface> WindowSurface() const override { return surface_; }
  bool ClientOnly() const override { return true; }

 private:
  QPointer<QWidget> widget_;
  std::shared_ptr<gpi::Surface> surface_;
};

// A frame control other than the action bar: title bar, system menu, minimize button.
class ControlWindow : public WindowObject {
 public:
  explicit ControlWindow(QWidget* widget) : widget_(widget) {}
  QWidget* Widget() override { return widget_; }
  BOOL SetText(std::string_view cp437) override;
  BOOL SetPresFont(const QFont& font) override;

 private:
  QPointer<QWidget> widget_;
};

std::shared_ptr<FrameWindow> FindFrame(HWND hwnd);
// The frame a widget lies in (its top-level window), or null.
std::shared_ptr<FrameWindow> FrameOfWidget(const QWidget* widget);
// Sends WM_COMMAND for an accelerator or menu choice to the frame, which passes it on.
void SendCommand(HWND frame, USHORT command, USHORT source);

// Keys: accelerators of the active frame and F1, before Qt's own shortcuts.
void InstallKeyFilter();

}  // namespace zyl::win
