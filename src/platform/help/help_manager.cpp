// The help manager: help instances over the help file, answering the HM_ requests and F1.
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/help.h"
#include "platform/help/help_instance.h"
#include "platform/nls/qt_text.h"
#include "platform/testing/failures.h"
#include "platform/win.h"

namespace zyl::help {
namespace {

// Answers help requests for a program by connecting its help file, its help table and the help
// window. WinCreateHelpInstance loads file and table and registers an instance in the handle
// table; HM_ messages then reach it through DefaultProc, and F1 through one process-wide handler
// that WinAssociateHelpInstance installs. Both routes pick a panel number and end in the viewer,
// which is built on first need. Failures travel two ways: some codes are the message's result,
// while others go to the client window as HM_ERROR and the result stays 0.
constexpr std::uintptr_t kResourceIdFormMask = 0xFFFF0000U;
constexpr char kHelpPathVariable[] = "HELP";

std::filesystem::path ProgramDir() {
  std::error_code ec;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : program.parent_path();
}

std::vector<std::filesystem::path> SearchDirs() {
  const char* helpPath = std::getenv(kHelpPathVariable);  // NOLINT(concurrency-mt-unsafe)
  return HelpFileSearchDirs(ProgramDir(), helpPath != nullptr ? helpPath : "");
}

// Only the resource-id form (0xFFFF0000 | id) names a table; a pointer to one is not supported.
std::optional<ULONG> HelpTableId(const void* table) {
  // The mask is as wide as a pointer, so bits above the low 32 count too: 0xFFFF0064 gives table
  // 100, while a 64-bit address that merely ends in FFFF0064 is rejected. Null gives nullopt as
  // well.
  const auto value = reinterpret_cast<std::uintptr_t>(table);  // NOLINT
  if ((value & ~std::uintptr_t{0xFFFFU}) != kResourceIdFormMask) return std::nullopt;
  return static_cast<ULONG>(value & 0xFFFFU);
}

// Every load error becomes the same code for the client; the finer reason appears only in the text
// WinCreateHelpInstance writes to standard error.
ULONG ReturnCodeOf(LoadError error) { return error == LoadError::kNone ? 0 : HMERR_LOAD_HELP_FILE; }

// Null when the handle is unknown or belongs to another kind of window. The shared pointer keeps
// the instance alive while the caller works with it.
std::shared_ptr<HelpInstance> FindInstance(HWND hwnd) {
  return std::dynamic_pointer_cast<HelpInstance>(win::Find(hwnd));
}

// F1 goes to the instance associated last; only that one may take the handler away again.
std::atomic<HWND> helpKeyOwner{NULLHANDLE};

void RouteHelpKeyTo(HWND hwndHelpInstance) {
  helpKeyOwner.store(hwndHelpInstance, std::memory_order_relaxed);
  // The handler captures the handle, not the instance, and looks it up at each F1. An instance
  // that has left the handle table is thus neither kept alive nor called.
  win::SetHelpRequestHandler([hwndHelpInstance](const win::HelpRequest& request) {
    if (std::shared_ptr<HelpInstance> live = FindInstance(hwndHelpInstance)) {
      live->ShowHelpFor(request);
    }
  });
}

void StopRoutingHelpKeyFrom(HWND hwndHelpInstance) {
  // The exchange overwrites its first argument when it fails, hence the local copy. If A and then
  // B were associated, destroying A finds B as owner and leaves B's handler in place.
  HWND owner = hwndHelpInstance;
  if (helpKeyOwner.compare_exchange_strong(owner, NULLHANDLE, std::memory_order_relaxed)) {
    win::SetHelpRequestHandler(nullptr);
  }
}

}  // namespace

HelpInstance::HelpInstance(HelpFile file, ULONG loadError,
                           std::span<const res::HelpTableEntry> helpTable, QString title)
    : file_(std::move(file)),
      loadError_(loadError),
      helpTable_(helpTable),
      title_(std::move(title)) {}

MRESULT HelpInstance::DefaultProc(ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case HM_DISPLAY_HELP:
      return Answer([&] { return DisplayHelp(mp1, mp2); });
    case HM_EXT_HELP:
      return Answer([this] { return ExtendedHelp(); });
    case HM_KEYS_HELP:
      return Answer([this] { return KeysHelp(); });
    case HM_HELP_INDEX:
      return Answer([this] { return ShowIndex(); });
    default:
      return WindowObject::DefaultProc(msg, mp1, mp2);
  }
}

// An instance whose help file could not be used refuses every request with that error.
template <typename Request>
MRESULT HelpInstance::Answer(Request request) {
  // The request runs only when there is no load error, so the handlers behind it may rely on a
  // parsed file and a table that is not empty.
  return MRFROMLONG(loadError_ != 0 ? loadError_ : request());
}

void HelpInstance::Destroy() {
  // F1 is released first, and only if this instance still owns it. The viewer is dropped here
  // rather than left to the destructor, since a shared pointer from the handle table may keep the
  // instance alive for longer.
  StopRoutingHelpKeyFrom(hwnd);
  associated_ = NULLHANDLE;
  viewer_.reset();
}

// Tries the window named in the request, then the active window and its owners, then the
// associated window. With a load error F1 does nothing, not even an HM_ERROR.
void HelpInstance::ShowHelpFor(const win::HelpRequest& request) {
  if (loadError_ != 0) return;
  const res::HelpTableEntry* entry = EntryFor(request.windowId);
  if (entry == nullptr) entry = EntryServing(request.activeWindow);
  if (entry == nullptr) entry = EntryOfActiveWindow();
  if (entry == nullptr) {
    ReportError(HMERR_NO_HELP_TABLE_ENTRY);
    return;
  }
  // The extended panel is the fallback when the subtable does not list the item. With extended
  // panel 500 and a subtable entry of item 101 for panel 510, item 101 shows 510 and item 102
  // shows 500. The first matching entry wins.
  USHORT panel = entry->extendedPanel;
  for (const res::HelpSubtableEntry& item : res::FindHelpSubtable(entry->subtable)) {
    if (item.item == request.itemId) {
      panel = item.panel;
      break;
    }
  }
  ShowFoundPanel(panel);
}

ULONG HelpInstance::DisplayHelp(MPARAM mp1, MPARAM mp2) {
  if (LONGFROMMP(mp2) != HM_RESOURCEID) return HMERR_INVALID_PARAMETER;
  // Zero is tested on the whole long, but the panel number is its low half. 0 therefore asks for
  // the using-help panel, while 0x10000 yields number 0 and ends as not found, as does 0 when the
  // file names no using-help panel.
  const USHORT number = LONGFROMMP(mp1) == 0 ? file_.UsingHelpPanel() : SHORT1FROMMP(mp1);
  const Panel* panel = number == 0 ? nullptr : file_.Find(number);
  if (panel == nullptr) return HMERR_PANEL_NOT_FOUND;
  if (panel->Broken()) {
    // A missing panel is the caller's error and is returned; a broken one is reported to the
    // client as HM_ERROR and the request itself counts as accepted.
    ReportError(HMERR_PANEL_BROKEN);
    return 0;
  }
  OpenViewer().ShowPanel(number);
  return 0;
}

ULONG HelpInstance::ExtendedHelp() {
  // Only a missing association is returned as an error. Everything that fails later goes to the
  // client, so a result of 0 does not prove that a panel was shown.
  if (associated_ == NULLHANDLE) return HMERR_NOT_ASSOCIATED;
  const res::HelpTableEntry* entry = EntryOfActiveWindow();
  if (entry == nullptr) {
    ReportError(HMERR_NO_HELP_TABLE_ENTRY);
    return 0;
  }
  ShowFoundPanel(entry->extendedPanel);
  return 0;
}

ULONG HelpInstance::KeysHelp() {
  if (associated_ == NULLHANDLE) return HMERR_NOT_ASSOCIATED;
  const HWND client = Client();
  // The client chooses the keys panel, and the send waits for its answer. A client that answers 0
  // has none, which is reported back to it as a panel not found.
  const USHORT panel = SHORT1FROMMR(WinSendMsg(client, HM_QUERY_KEYS_HELP, MPVOID, MPVOID));
  if (panel == 0) {
    ReportError(HMERR_PANEL_NOT_FOUND);
    return 0;
  }
  ShowFoundPanel(panel);
  return 0;
}

ULONG HelpInstance::ShowIndex() {
  OpenViewer().ShowIndex();
  return 0;
}

void HelpInstance::ShowFoundPanel(USHORT number) {
  // Checked before OpenViewer because the viewer reports such failures only in its status line,
  // which nobody would see while the window is not yet showing.
  const Panel* panel = file_.Find(number);
  if (panel == nullptr) {
    ReportError(HMERR_PANEL_NOT_FOUND);
    return;
  }
  if (panel->Broken()) {
    ReportError(HMERR_PANEL_BROKEN);
    return;
  }
  OpenViewer().ShowPanel(number);
}

void HelpInstance::ReportError(ULONG code) {
  const HWND client = Client();
  // Without an association there is nobody to tell, and the error is dropped.
  if (client != NULLHANDLE) WinSendMsg(client, HM_ERROR, MPFROMLONG(code), MPVOID);
}

HWND HelpInstance::Client() const {
  if (associated_ == NULLHANDLE) return NULLHANDLE;
  // A frame's client window takes the messages; an associated window without an FID_CLIENT child
  // takes them itself.
  const HWND client = WinWindowFromID(associated_, FID_CLIENT);
  return client != NULLHANDLE ? client : associated_;
}

const res::HelpTableEntry* HelpInstance::EntryFor(ULONG windowId) const {
  for (const res::HelpTableEntry& entry : helpTable_) {
    if (entry.window == windowId) return &entry;
  }
  return nullptr;
}

// A window without an entry of its own (a nested dialog page, say) is served by its owner's.
const res::HelpTableEntry* HelpInstance::EntryServing(HWND hwnd) const {
  // Climbs the owner chain from the window itself, so the nearest entry wins. The walk ends with
  // null when an owner handle is not in the table.
  for (std::shared_ptr<win::WindowObject> window = win::Find(hwnd); window;
       window = win::Find(window->owner)) {
    if (const res::HelpTableEntry* entry = EntryFor(window->id)) return entry;
  }
  return nullptr;
}

// The active window's entry (a dialog of the program), else the associated window's.
const res::HelpTableEntry* HelpInstance::EntryOfActiveWindow() const {
  if (const res::HelpTableEntry* entry = EntryServing(WinQueryActiveWindow(HWND_DESKTOP))) {
    return entry;
  }
  // The associated window may have been destroyed since, so it is looked up anew. Only its own id
  // counts here; its owners are not searched.
  std::shared_ptr<win::WindowObject> app = win::Find(associated_);
  return app ? EntryFor(app->id) : nullptr;
}

// The help window wears the icon of the window it serves and opens beside it.
HelpViewer& HelpInstance::OpenViewer() {
  if (!viewer_) viewer_ = std::make_unique<HelpViewer>(file_, title_);
  std::shared_ptr<win::WindowObject> app = win::Find(associated_);
  if (app && app->Widget() != nullptr) {
    viewer_->setWindowIcon(app->Widget()->windowIcon());
    viewer_->OpenBeside(app->Widget()->window());
  }
  return *viewer_;
}

}  // namespace zyl::help

HWND WinCreateHelpInstance(HAB /*hab*/, HELPINIT* phinitHMInitStructure) {
  if (phinitHMInitStructure == nullptr || zyl::testing::ShouldFail("WinCreateHelpInstance")) {
    return NULLHANDLE;
  }
  HELPINIT& init = *phinitHMInitStructure;
  std::optional<ULONG> tableId = zyl::help::HelpTableId(init.phtHelpTable);
  std::span<const zyl::res::HelpTableEntry> table;
  if (tableId) table = zyl::res::FindHelpTable(*tableId);
  const char* name = init.pszHelpLibraryName != nullptr ? init.pszHelpLibraryName : "";
  const std::vector<std::filesystem::path> dirs = zyl::help::SearchDirs();
  zyl::help::LoadedHelpFile loaded = zyl::help::LoadHelpFile(name, dirs);
  if (loaded.error != zyl::help::LoadError::kNone) {
    std::fputs(zyl::help::DescribeLoadFailure(name, loaded, dirs).c_str(), stderr);
  }
  ULONG returnCode = zyl::help::ReturnCodeOf(loaded.error);
  if (returnCode == 0 && table.empty()) returnCode = HMERR_LOAD_HELP_TABLE;
  const QString title =
      init.pszHelpWindowTitle != nullptr ? zyl::nls::FromCp437(init.pszHelpWindowTitle) : QString();
  init.ulReturnCode = returnCode;
  return zyl::win::Register(
      std::make_shared<zyl::help::HelpInstance>(std::move(loaded.file), returnCode, table, title));
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  if (zyl::testing::ShouldFail("WinAssociateHelpInstance")) return FALSE;
  std::shared_ptr<zyl::help::HelpInstance> instance = zyl::help::FindInstance(hwndHelpInstance);
  if (!instance) return FALSE;
  // A null application window ends the association and gives up F1 if this instance holds it.
  if (hwndApp == NULLHANDLE) {
    zyl::help::StopRoutingHelpKeyFrom(hwndHelpInstance);
    instance->Associate(NULLHANDLE);
    return TRUE;
  }
  // Checked before anything changes, so a bad window handle leaves the earlier association and the
  // F1 route as they were.
  if (!zyl::win::Find(hwndApp)) return FALSE;
  instance->Associate(hwndApp);
  zyl::help::RouteHelpKeyTo(hwndHelpInstance);
  return TRUE;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
  // The check keeps this call from destroying a window of another kind whose handle is passed by
  // mistake.
  if (!zyl::help::FindInstance(hwndHelpInstance)) return FALSE;
  zyl::win::DestroyTree(hwndHelpInstance);
  return TRUE;
}
