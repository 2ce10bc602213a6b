// The handle table of windows, dispatching, and what the default procedure does.
#include <QFont>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/nls/qt_text.h"
#include "platform/prf/write_batch.h"
#include "platform/win.h"
#include "platform/win/layer.h"
#include "platform/win/window_object.h"

namespace zyl::win {
namespace {

constexpr const char* kHwndProperty = "zylHwnd";

struct Table {
  std::mutex mutex;
  std::map<HWND, std::shared_ptr<WindowObject>> windows;  // ordered: handles grow with creation
};

// Built at first use; the language makes that initialisation happen once even when threads race
// for it.
Table& table() {
  static Table t;
  return t;
}

// The copy lets a caller destroy windows while walking the list, without holding the mutex or
// upsetting a map iterator. Its shared pointers keep the objects alive even after they leave the
// table.
std::vector<std::shared_ptr<WindowObject>> Snapshot() {
  std::lock_guard lock(table().mutex);
  std::vector<std::shared_ptr<WindowObject>> all;
  all.reserve(table().windows.size());
  for (auto& [hwnd, window] : table().windows) all.push_back(window);
  return all;
}

void Unregister(HWND hwnd) {
  std::lock_guard lock(table().mutex);
  table().windows.erase(hwnd);
}

}  // namespace

MRESULT WindowObject::DefaultProc(ULONG, MPARAM, MPARAM) { return nullptr; }

BOOL WindowObject::SetText(std::string_view cp437) {
  text_ = std::string(cp437);
  if (QWidget* widget = Widget()) widget->setWindowTitle(nls::FromCp437(text_));
  return TRUE;
}

BOOL WindowObject::SetPresFont(const QFont& font) {
  QWidget* widget = Widget();
  if (widget == nullptr) return FALSE;
  widget->setFont(font);
  return TRUE;
}

HWND Register(std::shared_ptr<WindowObject> window) {
  if (!window) return NULLHANDLE;
  HWND hwnd = NewHandle();
  window->hwnd = hwnd;
  if (QWidget* widget = window->Widget()) TagWidget(widget, hwnd);
  // The handle and the widget's tag are set before the entry is made, so a thread that finds the
  // object finds its hwnd filled in.
  std::lock_guard lock(table().mutex);
  table().windows.emplace(hwnd, std::move(window));
  return hwnd;
}

std::shared_ptr<WindowObject> Find(HWND hwnd) {
  std::lock_guard lock(table().mutex);
  auto it = table().windows.find(hwnd);
  return it == table().windows.end() ? nullptr : it->second;
}

// The list is a copy made under the lock. A handle in it may be gone by the time the caller gets
// to it, so it has to be looked up again.
std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  std::lock_guard lock(table().mutex);
  for (auto& [hwnd, window] : table().windows) {
    if (window->parent == parent) children.push_back(hwnd);
  }
  return children;
}

void DestroyTree(HWND hwnd) {
  auto window = Find(hwnd);
  if (!window) return;
  // WM_DESTROY goes out while the window and its children can still be found. The children follow,
  // then the timers stop, and only then does the handle leave the table. The local shared pointer
  // keeps the object alive for Destroy().
  Dispatch(hwnd, WM_DESTROY, nullptr, nullptr);
  for (HWND child : ChildrenOf(hwnd)) DestroyTree(child);
  StopTimersOf(hwnd);
  Unregister(hwnd);
  window->Destroy();
}

MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Holding the shared pointer keeps the object alive through the call, even if the procedure
  // destroys its own window.
  auto window = Find(hwnd);
  if (!window) return nullptr;
  const prf::WriteBatch profileWrites;  // a procedure's profile writes land in one replacement
  if (window->proc != nullptr) return window->proc(hwnd, msg, mp1, mp2);
  return window->DefaultProc(msg, mp1, mp2);
}

void TagWidget(QWidget* widget, HWND hwnd) {
  widget->setProperty(kHwndProperty, QVariant::fromValue(static_cast<unsigned>(hwnd)));
}

HWND WindowOfWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    QVariant tag = w->property(kHwndProperty);
    if (tag.isValid()) {
      HWND hwnd = tag.toUInt();
      // A tag can outlive its handle, so a stale one is passed over and the search goes on with
      // the parent.
      if (Find(hwnd)) return hwnd;
    }
  }
  return NULLHANDLE;
}

void DestroyAllWindows() {
  // Top-level windows first; their trees take the children with them.
  for (auto& window : Snapshot()) {
    // The snapshot still lists windows that went with an earlier tree.
    if (!Find(window->hwnd)) continue;
    if (!Find(window->parent)) DestroyTree(window->hwnd);
  }
  // A second pass takes what is left, such as windows made by a WM_DESTROY handler during the
  // first. DestroyTree ignores handles already gone.
  for (auto& window : Snapshot()) DestroyTree(window->hwnd);
}

}  // namespace zyl::win

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto window = zyl::win::Find(hwnd);
  // Calls DefaultProc directly and not through Dispatch, which would call the window's procedure
  // again and recurse without end.
  return window ? window->DefaultProc(msg, mp1, mp2) : nullptr;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  auto window = zyl::win::Find(hwnd);
  if (!window) return NULLHANDLE;
  if (cmd == QW_PARENT) return window->parent;
  if (cmd == QW_OWNER) return window->owner;
  return NULLHANDLE;
}

// Looks at direct children only; if two share an id, the one created first is returned.
HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  for (HWND child : zyl::win::ChildrenOf(hwndParent)) {
    auto window = zyl::win::Find(child);
    if (window && window->id == id) return child;
  }
  return NULLHANDLE;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  auto window = zyl::win::Find(hwnd);
  if (!window || pszText == nullptr) return FALSE;
  return window->SetText(pszText);
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
  auto window = zyl::win::Find(hwnd);
  if (!window || pchBuffer == nullptr || cchBufferMax <= 0) return 0;
  std::string text = window->Text();
  // One byte is kept for the terminator: a text of 12 characters and a buffer of 8 give 7
  // characters, a zero at index 7 and the result 7. The check for a positive size above keeps the
  // subtraction from going below zero.
  std::size_t length = std::min(text.size(), static_cast<std::size_t>(cchBufferMax - 1));
  std::copy_n(text.data(), length, pchBuffer);
  pchBuffer[length] = '\0';
  return static_cast<LONG>(length);
}
