// Inside the help manager: one help instance, a window of the handle table that answers the
// HM_ requests and F1, and owns its help file and help window.
#pragma once

#include <QString>
#include <memory>

#include "platform/help/help_file.h"
#include "platform/help/help_viewer.h"
#include "platform/resources.h"
#include "platform/win/help_hook.h"
#include "platform/win/window_object.h"

namespace zyl::help {

class HelpInstance : public win::WindowObject {
 public:
  // `loadError` nonzero: the file could not be used and every request is refused with it.
  HelpInstance(HelpFile file, ULONG loadError, std::span<const res::HelpTableEntry> helpTable,
               QString title);

  MRESULT DefaultProc(ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void Destroy() override;

  void Associate(HWND hwndApp) { associated_ = hwndApp; }
  HWND Associated() const { return associated_; }
  // F1: the item's panel from the window's subtable, else the window's extended-help panel.
  void ShowHelpFor(const win::HelpRequest& request);
  // nullptr until the first panel is shown.
  HelpViewer* Viewer() const { return viewer_.get(); }

 private:
  template <typename Request>
  MRESULT Answer(Request request);
  ULONG DisplayHelp(MPARAM mp1, MPARAM mp2);
  ULONG ExtendedHelp();
  ULONG KeysHelp();
  ULONG ShowIndex();
  // A panel the help manager looked up itself: failures go to the client as HM_ERROR.
  void ShowFoundPanel(USHORT panel);
  void ReportError(ULONG code);
  HWND Client() const;
  const res::HelpTableEntry* EntryFor(ULONG windowId) const;
  const res::HelpTableEntry* EntryServing(HWND hwnd) const;
  const res::HelpTableEntry* EntryOfActiveWindow() const;
  HelpViewer& OpenViewer();

  HelpFile file_;
  ULONG loadError_;
  std::span<const res::HelpTableEntry> helpTable_;
  QString title_;
  HWND associated_ = NULLHANDLE;
  std::unique_ptr<HelpViewer> viewer_;
};

}  // namespace zyl::help
