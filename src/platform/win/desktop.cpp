// What the layer tells the window manager and reads back from the desktop, over the X connection
// Qt has open; on other platforms what Qt itself knows.
#include "platform/win/desktop.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace zyl::win {
namespace {

constexpr uint32_t kMotifFunctions = 1U << 0U;
constexpr uint32_t kMotifDecorations = 1U << 1U;
constexpr uint32_t kFunctionMove = 1U << 2U;
constexpr uint32_t kFunctionMinimize = 1U << 3U;
constexpr uint32_t kFunctionClose = 1U << 5U;
constexpr uint32_t kDecorationBorder = 1U << 1U;
constexpr uint32_t kDecorationTitle = 1U << 3U;
constexpr uint32_t kIconicState = 3;
constexpr uint32_t kSideValues = 4;
constexpr uint32_t kMostActions = 64;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }  // NOLINT(cppcoreguidelines-no-malloc)
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_connection_t* Connection() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_atom_t AtomIfExists(xcb_connection_t* connection, const char* name) {
  const auto cookie =
      xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name);
  ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property, up to `count` of them; empty when it has none.
std::vector<uint32_t> Values(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom,
                             uint32_t count) {
  if (atom == XCB_ATOM_NONE) return {};
  const auto cookie =
      xcb_get_property(connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, count);
  ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
  return {values, values + length};
}

std::vector<xcb_window_t> Children(xcb_connection_t* connection, xcb_window_t window) {
  ReplyPtr<xcb_query_tree_reply_t> reply(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
  if (!reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(reply.get());
  return {children, children + xcb_query_tree_children_length(reply.get())};
}

std::optional<Strut> StrutOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t partial,
                             xcb_atom_t whole) {
  std::vector<uint32_t> values =
      Values(connection, window, partial, static_cast<uint32_t>(kStrutValues));
  if (values.size() < kStrutValues) {
    values = Values(connection, window, whole, kSideValues);
    if (values.size() < kSideValues) return std::nullopt;
    values.resize(kSideValues);
    for (int side = 0; side < 4; ++side) values.insert(values.end(), {0, UINT32_MAX});
  }
  Strut strut{};
  std::copy_n(values.begin(), kStrutValues, strut.begin());
  return strut;
}

// The struts of the root's children and of the windows a window manager wrapped them in.
std::vector<Strut> Struts(xcb_connection_t* connection) {
  const xcb_atom_t partial = AtomIfExists(connection, "_NET_WM_STRUT_PARTIAL");
  const xcb_atom_t whole = AtomIfExists(connection, "_NET_WM_STRUT");
  std::vector<Strut> struts;
  if (partial == XCB_ATOM_NONE && whole == XCB_ATOM_NONE) return struts;
  for (xcb_window_t top : Children(connection, Root(connection))) {
    if (auto strut = StrutOf(connection, top, partial, whole)) {
      struts.push_back(*strut);
      continue;
    }
    for (xcb_window_t inner : Children(connection, top)) {
      if (auto strut = StrutOf(connection, inner, partial, whole)) struts.push_back(*strut);
    }
  }
  return struts;
}

bool Overlaps(uint32_t start, uint32_t end, int low, int high) {
  return static_cast<qint64>(start) <= high && static_cast<qint64>(end) >= low;
}

void SetMotifHints(QWidget* window, uint32_t functions, uint32_t decorations) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || window == nullptr) return;
  const xcb_atom_t atom = AtomIfExists(connection, "_MOTIF_WM_HINTS");
  if (atom == XCB_ATOM_NONE) return;
  const std::array<uint32_t, 5> hints{kMotifFunctions | kMotifDecorations, functions, decorations,
                                      0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                      atom, atom, 32, hints.size(), hints.data());
  xcb_flush(connection);
}

}  // namespace

QRect LessStruts(QRect area, const std::vector<Strut>& struts, QSize root) {
  for (const Strut& s : struts) {
    if (s[0] > 0 && Overlaps(s[4], s[5], area.top(), area.bottom())) {
      area.setLeft(std::max(area.left(), static_cast<int>(s[0])));
    }
    if (s[1] > 0 && Overlaps(s[6], s[7], area.top(), area.bottom())) {
      area.setRight(std::min(area.right(), root.width() - static_cast<int>(s[1]) - 1));
    }
    if (s[2] > 0 && Overlaps(s[8], s[9], area.left(), area.right())) {
      area.setTop(std::max(area.top(), static_cast<int>(s[2])));
    }
    if (s[3] > 0 && Overlaps(s[10], s[11], area.left(), area.right())) {
      area.setBottom(std::min(area.bottom(), root.height() - static_cast<int>(s[3]) - 1));
    }
  }
  return area;
}

void SetWindowFunctions(QWidget* window, WindowFunctions functions) {
  if (functions == WindowFunctions::kFrame) {
    SetMotifHints(window, kFunctionMove | kFunctionMinimize | kFunctionClose, 0);
  } else {
    SetMotifHints(window, kFunctionMove | kFunctionClose, kDecorationBorder | kDecorationTitle);
  }
}

bool HasWindowManager() {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return true;
  const xcb_atom_t check = AtomIfExists(connection, "_NET_SUPPORTING_WM_CHECK");
  return !Values(connection, Root(connection), check, 1).empty();
}

QRect WorkArea(const QScreen* screen) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return screen->availableGeometry();
  const xcb_window_t root = Root(connection);
  if (!Values(connection, root, AtomIfExists(connection, "_NET_WORKAREA"), 4).empty()) {
    return screen->availableGeometry();
  }
  // Qt keeps a screen's corner in the window system's pixels and scales its size.
  const QRect logical = screen->geometry();
  const qreal ratio = screen->devicePixelRatio();
  const QRect native(logical.topLeft(), logical.size() * ratio);
  const xcb_screen_t* x = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const QRect area =
      LessStruts(native, Struts(connection), QSize(x->width_in_pixels, x->height_in_pixels));
  if (area.isEmpty()) return logical;
  const QPoint corner = logical.topLeft() + (area.topLeft() - logical.topLeft()) / ratio;
  return {corner, area.size() / ratio};
}

bool WindowManagerMoves(const QWidget* window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return true;
  const std::vector<uint32_t> actions =
      Values(connection, static_cast<xcb_window_t>(window->winId()),
             AtomIfExists(connection, "_NET_WM_ALLOWED_ACTIONS"), kMostActions);
  if (actions.empty()) return true;
  const xcb_atom_t move = AtomIfExists(connection, "_NET_WM_ACTION_MOVE");
  return std::find(actions.begin(), actions.end(), move) != actions.end();
}

QPoint PlaceOnScreen(const QWidget* window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || !window->isVisible()) return window->geometry().topLeft();
  const auto cookie = xcb_translate_coordinates(
      connection, static_cast<xcb_window_t>(window->winId()), Root(connection), 0, 0);
  ReplyPtr<xcb_translate_coordinates_reply_t> reply(
      xcb_translate_coordinates_reply(connection, cookie, nullptr));
  const QScreen* screen = window->screen();
  if (!reply || screen == nullptr) return window->geometry().topLeft();
  const QPoint corner = screen->geometry().topLeft();
  return corner + (QPoint(reply->dst_x, reply->dst_y) - corner) / screen->devicePixelRatio();
}

bool IsIconified(const QWidget* window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return window->isMinimized();
  const xcb_atom_t state = AtomIfExists(connection, "WM_STATE");
  const std::vector<uint32_t> values =
      Values(connection, static_cast<xcb_window_t>(window->winId()), state, 1);
  return !values.empty() && values.front() == kIconicState;
}

}  // namespace zyl::win
