// The help manager's test seams.
#include "platform/testing/help_seams.h"

#include <QUrl>

#include "platform/help/help_instance.h"

namespace zyl::testing {
namespace {

// Lets tests inspect and operate the help window of an instance, given only its handle. Each
// function finds the viewer through ViewerOf and calls the same viewer methods that the toolbar
// and the links use, so history and notices behave as they do for a user. An unknown handle, or an
// instance that has not opened its viewer yet, gives null: actions then do nothing and the query
// returns a default state.
help::HelpViewer* ViewerOf(HWND hwndHelpInstance) {
  auto instance = std::dynamic_pointer_cast<help::HelpInstance>(win::Find(hwndHelpInstance));
  return instance ? instance->Viewer() : nullptr;
}

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

HelpWindowState QueryHelpWindow(HWND hwndHelpInstance) {
  HelpWindowState state;
  const help::HelpViewer* viewer = ViewerOf(hwndHelpInstance);
  if (viewer == nullptr) return state;
  // A closed window still has its page and history, so the other fields may be filled in while
  // this one is false.
  state.open = viewer->isVisible();
  state.windowTitle = ToUtf8(viewer->windowTitle());
  state.panel = viewer->CurrentPanel();
  state.index = viewer->ShowingIndex();
  state.pageText = ToUtf8(viewer->PageText());
  state.notice = ToUtf8(viewer->Notice());
  state.canGoBack = viewer->CanGoBack();
  state.canGoForward = viewer->CanGoForward();
  return state;
}

void ClickHelpLink(HWND hwndHelpInstance, std::string_view url) {
  if (help::HelpViewer* viewer = ViewerOf(hwndHelpInstance)) {
    viewer->FollowLink(QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))));
  }
}

void PressHelpBack(HWND hwndHelpInstance) {
  if (help::HelpViewer* viewer = ViewerOf(hwndHelpInstance)) viewer->Back();
}

void PressHelpForward(HWND hwndHelpInstance) {
  if (help::HelpViewer* viewer = ViewerOf(hwndHelpInstance)) viewer->Forward();
}

void PressHelpIndex(HWND hwndHelpInstance) {
  if (help::HelpViewer* viewer = ViewerOf(hwndHelpInstance)) viewer->ShowIndex();
}

void PressHelpContents(HWND hwndHelpInstance) {
  if (help::HelpViewer* viewer = ViewerOf(hwndHelpInstance)) viewer->ShowContents();
}

void CloseHelpWindow(HWND hwndHelpInstance) {
  // Closing only hides the window; the instance still owns the viewer, and the next page shown
  // brings it back.
  if (help::HelpViewer* viewer = ViewerOf(hwndHelpInstance)) viewer->close();
}

}  // namespace zyl::testing
