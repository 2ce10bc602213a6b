// The standard frame window: frame, controls, client; classes; re-parenting the controls.
#include "platform/win/frame.h"

#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <map>
#include <mutex>
#include <string>

#include "platform/gpi/bitmap_file.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/frame_widgets.h"
#include "platform/win/layer.h"
#include "platform/win/menu_window.h"

namespace zyl::win {
namespace {

// Builds a standard frame window from one top-level widget, optional controls and a client, and
// arranges them again when the frame is resized or a control is moved away and back. Frame and
// client share one drawing surface, while each control is a registered window with its own handle.
// WinRegisterClass must come first, since WinCreateStdWindow finds the client's procedure by class
// name. Layout gives space only to controls whose parent is the frame, so after WinSetParent a
// WM_UPDATEFRAME is needed to close or reopen the gap.
constexpr QRgb kTransparentKey = 0xFF00FF;

struct WindowClass {
  PFNWP proc;
  ULONG style;
};

std::mutex classMutex;
std::map<std::string, WindowClass>& classes() {
  static std::map<std::string, WindowClass> c;
  return c;
}

// Copies the entry out under the lock, so the caller keeps no pointer into the map while another
// thread registers the name again. A null or unknown name leaves *found untouched.
bool FindClass(PCSZ name, WindowClass* found) {
  if (name == nullptr) return false;
  std::lock_guard lock(classMutex);
  auto it = classes().find(name);
  if (it == classes().end()) return false;
  *found = it->second;
  return true;
}

QIcon IconFromResources(ULONG id) {
  QIcon icon;
  for (const res::Binary& image : res::FindIconImages(id)) {
    // ARGB32 stores each pixel as one 32-bit QRgb, which the cast of the scan line relies on.
    QImage picture = gpi::ReadBitmapFile(image).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        // The mask ignores alpha, so 0xFFFF00FF matches the key; writing 0 clears alpha too and
        // makes the pixel fully transparent.
        if ((row[x] & 0xFFFFFFU) == kTransparentKey) row[x] = 0;
      }
    }
    icon.addPixmap(QPixmap::fromImage(picture));
  }
  return icon;
}

// The frame must be registered first, because its handle becomes the control's parent and owner.
HWND AddControl(const std::shared_ptr<FrameWindow>& frame, std::shared_ptr<WindowObject> control,
                ULONG id) {
  control->id = id;
  control->parent = frame->hwnd;
  control->owner = frame->hwnd;
  return Register(std::move(control));
}

void AddControls(const std::shared_ptr<FrameWindow>& frame, ULONG flags, ULONG idResources) {
  QWidget* widget = frame->Widget();
  if ((flags & FCF_SYSMENU) != 0) {
    frame->sysMenu =
        AddControl(frame, std::make_shared<ControlWindow>(new SysMenuWidget(widget)), FID_SYSMENU);
  }
  if ((flags & FCF_TITLEBAR) != 0) {
    frame->titleBar = AddControl(frame, std::make_shared<ControlWindow>(new TitleBarWidget(widget)),
                                 FID_TITLEBAR);
  }
  if ((flags & FCF_MINBUTTON) != 0) {
    frame->minMax =
        AddControl(frame, std::make_shared<ControlWindow>(new MinButtonWidget(widget)), FID_MINMAX);
  }
  const res::Menu* menu = res::FindMenu(idResources);
  if ((flags & FCF_MENU) != 0 && menu != nullptr) {
    auto bar = MenuWindow::CreateActionBar(widget, *menu);
    bar->SetCommandTarget(frame->hwnd);
    frame->actionBar = AddControl(frame, bar, FID_MENU);
  }
  if ((flags & FCF_ICON) != 0) widget->setWindowIcon(IconFromResources(idResources));
  if ((flags & FCF_ACCELTABLE) != 0) frame->accelerators = res::FindAcceleratorTable(idResources);
}

}  // namespace

FrameWindow::FrameWindow(QWidget* widget) : widget_(widget), surface_(gpi::NewSurface(widget)) {
  static_cast<FrameWidget*>(widget)->SetSurface(surface_);
}

// The client's answer to WM_COMMAND or WM_CLOSE goes back to the sender unchanged.
MRESULT FrameWindow::DefaultProc(ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_UPDATEFRAME:
      Layout();
      return MRFROMLONG(TRUE);
    case WM_COMMAND:
      return Dispatch(client, WM_COMMAND, mp1, mp2);
    case WM_CLOSE:
      return Dispatch(client, WM_CLOSE, mp1, mp2);
    default:
      return nullptr;
  }
}

BOOL FrameWindow::SetText(std::string_view cp437) {
  WindowObject::SetText(cp437);
  if (auto title = Find(titleBar)) title->SetText(cp437);
  return TRUE;
}

// A detached control keeps its handle in the frame and can still be found, so its parent decides
// whether it takes up space.
bool FrameWindow::IsAttached(HWND control) const {
  auto window = Find(control);
  return window && window->parent == hwnd;
}

// Works down from the top border. A 200 by 100 frame with title bar and action bar gives inner =
// 198, top = 1 + 22 + 23 = 46 and a client height of 100 - 46 - 1 = 53. Sizes are clamped at 0 for
// a frame too small for its controls.
void FrameWindow::Layout() {
  if (!widget_) return;
  int width = widget_->width();
  int height = widget_->height();
  int inner = std::max(width - 2 * kBorder, 0);
  int top = kBorder;
  if (IsAttached(titleBar) || IsAttached(sysMenu) || IsAttached(minMax)) {
    int left = kBorder + (IsAttached(sysMenu) ? kButtonWidth : 0);
    int right = width - kBorder - (IsAttached(minMax) ? kButtonWidth : 0);
    if (auto sys = Find(sysMenu)) {
      sys->Widget()->setGeometry(kBorder, top, kButtonWidth, kTitleBarHeight);
    }
    if (auto min = Find(minMax)) {
      min->Widget()->setGeometry(width - kBorder - kButtonWidth, top, kButtonWidth,
                                 kTitleBarHeight);
    }
    if (auto title = Find(titleBar)) {
      title->Widget()->setGeometry(left, top, std::max(right - left, 0), kTitleBarHeight);
    }
    top += kTitleBarHeight;
  }
  if (IsAttached(actionBar)) {
    Find(actionBar)->Widget()->setGeometry(kBorder, top, inner, kActionBarHeight);
    top += kActionBarHeight;
  }
  int clientHeight = std::max(height - top - kBorder, 0);
  // Here y is the client's distance from the frame's lower edge, which is just the border; the
  // widget is placed from the upper edge and so uses top.
  gpi::SetClientRect(*surface_, QRect(kBorder, kBorder, inner, clientHeight));
  auto clientWindow = Find(client);
  if (!clientWindow) return;
  clientWindow->Widget()->setGeometry(kBorder, top, inner, clientHeight);
  QSize size(inner, clientHeight);
  if (size == clientSize_) return;
  QSize old = clientSize_;
  // Stored before the dispatch, so a Layout started from the client's WM_SIZE handler does not
  // send the same size again.
  clientSize_ = size;
  Dispatch(client, WM_SIZE,
           MPFROM2SHORT(static_cast<USHORT>(old.width()), static_cast<USHORT>(old.height())),
           MPFROM2SHORT(static_cast<USHORT>(inner), static_cast<USHORT>(clientHeight)));
}

void FrameWindow::Resized() {
  if (!widget_) return;
  // The surface needs its new size before Layout sets the client rectangle on it and the client
  // handles WM_SIZE.
  gpi::ResizeSurface(*surface_, widget_->width(), widget_->height());
  Layout();
  widget_->update();
  if (client != NULLHANDLE) PostToQueue({client, WM_PAINT, nullptr, nullptr});
}

void FrameWindow::Destroy() {
  gpi::KillSurface(*surface_);
  // Goes by handle and not by parent, so a control parked under HWND_OBJECT is destroyed with its
  // frame too.
  for (HWND control : {titleBar, sysMenu, minMax, actionBar}) DestroyTree(control);
  delete widget_.data();
}

ClientWindow::ClientWindow(QWidget* widget, std::shared_ptr<gpi::Surface> surface)
    : widget_(widget), surface_(std::move(surface)) {}

BOOL ControlWindow::SetText(std::string_view cp437) {
  WindowObject::SetText(cp437);
  if (widget_) widget_->update();
  return TRUE;
}

BOOL ControlWindow::SetPresFont(const QFont& font) {
  if (!widget_) return FALSE;
  widget_->setFont(font);
  widget_->update();
  return TRUE;
}

std::shared_ptr<FrameWindow> FindFrame(HWND hwnd) {
  return std::dynamic_pointer_cast<FrameWindow>(Find(hwnd));
}

std::shared_ptr<FrameWindow> FrameOfWidget(const QWidget* widget) {
  return widget == nullptr ? nullptr : FindFrame(WindowOfWidget(widget->window()));
}

void SendCommand(HWND frame, USHORT command, USHORT source) {
  Dispatch(frame, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(source, 0));
}

}  // namespace zyl::win

using zyl::testing::ShouldFail;

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG) {
  if (ShouldFail("WinRegisterClass") || pszClassName == nullptr) return FALSE;
  std::lock_guard lock(zyl::win::classMutex);
  // Registering a name again replaces its entry, but existing clients keep the procedure they
  // copied at creation.
  zyl::win::classes()[pszClassName] = zyl::win::WindowClass{pfnWndProc, flStyle};
  return TRUE;
}

HWND WinCreateStdWindow(HWND, ULONG, ULONG* pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG, HMODULE, ULONG idResources, HWND* phwndClient) {
  using namespace zyl::win;
  WindowClass windowClass{};
  if (ShouldFail("WinCreateStdWindow") || !IsWindowThread() ||
      !FindClass(pszClientClass, &windowClass)) {
    return NULLHANDLE;
  }
  InstallKeyFilter();
  auto* widget = new FrameWidget;
  auto frame = std::make_shared<FrameWindow>(widget);
  frame->id = idResources;
  frame->parent = HWND_DESKTOP;
  frame->owner = NULLHANDLE;
  HWND hwndFrame = Register(frame);
  AddControls(frame, pflCreateFlags != nullptr ? *pflCreateFlags : 0, idResources);

  auto client = std::make_shared<ClientWindow>(new ClientWidget(widget, frame->WindowSurface()),
                                               frame->WindowSurface());
  client->id = FID_CLIENT;
  client->parent = hwndFrame;
  client->owner = hwndFrame;
  client->proc = windowClass.proc;
  // The handle must be stored before WM_CREATE is dispatched through it and before Layout looks up
  // the client.
  frame->client = Register(client);
  if (pszTitle != nullptr) frame->SetText(pszTitle);
  // The frame has no size until it is placed.
  widget->resize(1, 1);
  zyl::gpi::ResizeSurface(*frame->WindowSurface(), 1, 1);
  // A non-null answer refuses the window: the whole tree is torn down and *phwndClient is not
  // written.
  if (Dispatch(frame->client, WM_CREATE, nullptr, nullptr) != nullptr) {
    DestroyTree(hwndFrame);
    return NULLHANDLE;
  }
  // At 1 by 1 the client comes out as 0 by 0, equal to the initial clientSize_, so no WM_SIZE is
  // sent until the frame gets a real size.
  frame->Layout();
  if (phwndClient != nullptr) *phwndClient = frame->client;
  return hwndFrame;
}

BOOL WinDestroyWindow(HWND hwnd) {
  if (!zyl::win::Find(hwnd)) return FALSE;
  BOOL destroyed = FALSE;
  // The lambda may write to the local variable because this call returns only after it has run.
  zyl::win::RunOnWindowThreadAndWait([&] {
    zyl::win::DestroyTree(hwnd);
    destroyed = TRUE;
  });
  return destroyed;
}

BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) {
  auto window = zyl::win::Find(hwnd);
  if (!window || (hwndNewParent != HWND_OBJECT && !zyl::win::Find(hwndNewParent))) return FALSE;
  window->parent = hwndNewParent;
  QWidget* widget = window->Widget();
  if (widget == nullptr) return TRUE;
  if (hwndNewParent == HWND_OBJECT) {
    // The widget keeps its Qt parent, so attaching the control to the same frame again only has to
    // show it.
    widget->hide();
    return TRUE;
  }
  QWidget* parentWidget = zyl::win::Find(hwndNewParent)->Widget();
  if (parentWidget != nullptr && widget->parentWidget() != parentWidget) {
    widget->setParent(parentWidget);
  }
  // Qt hides a widget whose parent changes, so it must be shown after setParent as well as after
  // an earlier detachment.
  widget->show();
  return TRUE;
}

HSWITCH WinAddSwitchEntry(const SWCNTRL* pswctl) {
  if (pswctl == nullptr) return NULLHANDLE;
  auto window = zyl::win::Find(pswctl->hwnd);
  if (!window) return NULLHANDLE;
  // The title becomes the window's text. strnlen stops at 64 characters, so a title that fills the
  // array needs no terminator.
  window->SetText(
      std::string(pswctl->szSwtitle, strnlen(pswctl->szSwtitle, sizeof(pswctl->szSwtitle))));
  return zyl::win::NewHandle();
}
