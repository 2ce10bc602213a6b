// The start-up status dialog: a bar of full blocks and the stage texts, run through in one
// message and put on screen step by step.
#include "planets/status_dialog.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/ids.h"
#include "core/state.h"
#include "platform/dlg.h"
#include "platform/win.h"

namespace {

constexpr SHORT kProgressSteps = 26;
constexpr char kFullBlock = '\xDB';

struct StageText {
  SHORT step;
  const char* text;
};
constexpr StageText kStageTexts[] = {
    {2, "Initializing Options..."},    {4, "Initializing Fonts..."},
    {6, "Initializing Colors..."},     {8, "Initializing Statistics..."},
    {9, "Initializing Alarms..."},     {10, "Initializing Speed..."},
    {12, "Initializing Rotation..."},  {14, "Forming Blank Planets..."},
    {16, "Terraforming Surfaces..."},  {18, "Molding Topologies..."},
    {20, "Calculating Seismicity..."}, {22, "Forming Cloud Cover..."},
    {24, "Building Populations..."},
};

const char* StageTextOf(SHORT step) {
  for (const StageText& stage : kStageTexts) {
    if (stage.step == step) return stage.text;
  }
  return nullptr;
}

// Pure counting: a fresh bound before every pass, so the delay almost always ends after 300 to
// 340 passes. The volatile count keeps the compiler from dropping the passes.
void CountDelay() {
  SHORT loop2 = 0;
  while ((std::rand() % 10 + 1) * 300 > loop2) {
    volatile SHORT loop3 = 0;
    while (loop3 < 1000) loop3 = static_cast<SHORT>(loop3 + 1);
    ++loop2;
  }
}

// On a fast processor the counting alone would flash past; each step lasts at least this long.
void WaitOutStep(ULONG stepStart) {
  const ULONG elapsed = WinGetCurrentTime(hab.load(std::memory_order_relaxed)) - stepStart;
  if (static_cast<LONG>(elapsed) < StatusStepMinimumMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(StatusStepMinimumMs - elapsed));
  }
}

void RunProgress(HWND hwndDlg) {
  char GraphStatus[50] = {kFullBlock};
  for (SHORT loop1 = 0; loop1 < kProgressSteps; ++loop1) {
    const ULONG stepStart = WinGetCurrentTime(hab.load(std::memory_order_relaxed));
    WinSetDlgItemText(hwndDlg, ID_STATUS_BAR, GraphStatus);
    GraphStatus[std::strlen(GraphStatus)] = kFullBlock;
    if (const char* text = StageTextOf(loop1)) WinSetDlgItemText(hwndDlg, ID_STATUS_LINE, text);
    CountDelay();
    WaitOutStep(stepStart);
  }
}

}  // namespace

MRESULT StatusDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      std::srand(WinGetCurrentTime(hab.load(std::memory_order_relaxed)));
      WinPostMsg(hwndDlg, WM_MOUSEMOVE, MPVOID, MPVOID);
      break;
    case WM_ACTIVATE:
      WinPostMsg(hwndDlg, WM_MOUSEMOVE, MPVOID, MPVOID);
      break;
    case WM_MOUSEMOVE:
    case WM_CHAR:
      RunProgress(hwndDlg);
      WinDismissDlg(hwndDlg, TRUE);
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
