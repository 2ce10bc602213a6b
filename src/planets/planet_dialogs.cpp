// The planet pages: a click makes the planet current at once, so the animation behind the page
// previews it; "Set" keeps it, "Cancel" goes back one page.
#include "planets/planet_dialogs.h"

#include "core/ids.h"
#include "core/state.h"
#include "platform/dlg.h"
#include "platform/win.h"

namespace {

struct NextPage {
  USHORT moreCommand;  // 0: the last page
  ULONG dialogId;
  PFNWP proc;
  SHORT* rememberedPlanet;
};

// Button ids are the planet numbers themselves. A negative planet cast to ULONG turns huge and
// fails the upper bound.
bool IsPlanet(ULONG id) {
  return id >= static_cast<ULONG>(MinPlanetNum) && id <= static_cast<ULONG>(MaxPlanetNum);
}

void CheckPlanetButton(HWND hwndDlg, LONG planet) {
  if (!IsPlanet(static_cast<ULONG>(planet))) return;
  WinSendDlgItemMsg(hwndDlg, static_cast<ULONG>(planet), BM_SETCHECK, MPFROMSHORT(1), MPVOID);
}

void FollowPlanetClick(USHORT controlId) {
  if (IsPlanet(controlId)) CurPlanet.store(controlId, std::memory_order_relaxed);
}

// The next page decides: "Set" there closes this page too; its "Cancel" puts the planet of this
// page back.
void RunNextPage(HWND hwndDlg, const NextPage& next) {
  *next.rememberedPlanet = static_cast<SHORT>(CurPlanet.load(std::memory_order_relaxed));
  if (WinDlgBox(HWND_DESKTOP, hwndDlg, next.proc, NULLHANDLE, next.dialogId, nullptr) != 0) {
    WinDismissDlg(hwndDlg, TRUE);
    return;
  }
  // Clicks on the next page have already overwritten CurPlanet: with 105 current here and 130
  // clicked there, a cancel stores 105 again.
  CurPlanet.store(*next.rememberedPlanet, std::memory_order_relaxed);
  CheckPlanetButton(hwndDlg, *next.rememberedPlanet);
}

MRESULT PlanetPageCommand(HWND hwndDlg, USHORT command, const NextPage& next) {
  if (command == DID_OK) {
    WinDismissDlg(hwndDlg, TRUE);
  } else if (command == DID_CANCEL) {
    // CurPlanet keeps the last click here; undoing it is left to the caller that receives FALSE,
    // as RunNextPage does.
    WinDismissDlg(hwndDlg, FALSE);
  } else if (next.moreCommand != 0 && command == next.moreCommand) {
    RunNextPage(hwndDlg, next);
  }
  // Unknown commands end here too and never reach WinDefDlgProc.
  return MRFROMLONG(0);
}

MRESULT PlanetPageProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2, const NextPage& next) {
  switch (msg) {
    case WM_INITDLG:
      CheckPlanetButton(hwndDlg, CurPlanet.load(std::memory_order_relaxed));
      return MRFROMLONG(FALSE);
    case WM_CONTROL:
      FollowPlanetClick(SHORT1FROMMP(mp1));
      break;
    case WM_COMMAND:
      return PlanetPageCommand(hwndDlg, SHORT1FROMMP(mp1), next);
    default:
      break;
  }
  return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}

}  // namespace

MRESULT SettingsDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  static const NextPage next{ID_MORE_PLANETS1, IDD_PLANETS2, SettingsDlgProc2, &OldPlanet2};
  return PlanetPageProc(hwndDlg, msg, mp1, mp2, next);
}

MRESULT SettingsDlgProc2(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  static const NextPage next{ID_MORE_PLANETS2, IDD_PLANETS3, SettingsDlgProc3, &OldPlanet3};
  return PlanetPageProc(hwndDlg, msg, mp1, mp2, next);
}

MRESULT SettingsDlgProc3(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The zero moreCommand keeps PlanetPageCommand from reaching RunNextPage, so the null procedure
  // and pointer are never used.
  static const NextPage last{0, 0, nullptr, nullptr};
  return PlanetPageProc(hwndDlg, msg, mp1, mp2, last);
}
