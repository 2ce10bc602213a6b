// Menu commands and the check marks that mirror the state.
#include "shell/menu.h"

#include <algorithm>
#include <array>

#include "clock/alarm_dialog.h"
#include "clock/alarm_trigger.h"
#include "core/ids.h"
#include "core/profile.h"
#include "core/profile_keys.h"
#include "core/state.h"
#include "planets/catalogue.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "shell/client_window.h"
#include "shell/frame_controls.h"
#include "shell/help.h"
#include "shell/messages.h"

namespace {

// Carries out menu commands by changing the shared state, and keeps the menu's check marks in step
// with it. HandleMenuCommand looks an id up in kCommands, then in kHelpCommands, whose handlers
// take mp2 instead of the command; an id in neither table is ignored. InitMenu works the other way
// round and derives the marks from the state. Both directions end in CheckMenuItem, so a new item
// that carries a mark needs a handler that moves the mark and a line in InitMenu that restores it.
void Mark(USHORT item) { CheckMenuItem(hwndClient, item, TRUE); }
void Unmark(USHORT item) { CheckMenuItem(hwndClient, item, FALSE); }
void MarkAs(USHORT item, BOOL value) { CheckMenuItem(hwndClient, item, value != 0 ? TRUE : FALSE); }

// One item of a group carries the mark; the others of the group lose theirs.
void MarkOnlyInRange(USHORT chosen, USHORT first, USHORT last) {
  // Each id from first to last gets a message, so a group's ids have to be contiguous with no
  // foreign item between them. For the statistics group, 6131 to 6136, that is six messages, one
  // of which sets a mark.
  for (USHORT item = first; item <= last; ++item) {
    MarkAs(item, item == chosen ? TRUE : FALSE);
  }
}

// The null region stands for the whole client window; FALSE leaves its child windows out.
void InvalidateClient() { WinInvalidateRegion(hwndClient, NULLHANDLE, FALSE); }

// The result is exactly TRUE or FALSE whatever nonzero value comes in, which matters where a flag
// is compared with 1, as OpenAlarmDialog does.
BOOL Not(BOOL value) { return value == 0 ? TRUE : FALSE; }

void RunDialog(PFNWP dialogProc, ULONG idDialog) {
  // WinDlgBox is modal: it returns once the dialog is dismissed, so callers can read the resulting
  // state straight afterwards.
  WinDlgBox(HWND_DESKTOP, hwndClient, dialogProc, NULLHANDLE, idDialog, nullptr);
}

// ---- statistics display group (6131 to 6136)

struct StatsMode {
  USHORT command;
  SHORT type;  // 0: flip between numerical and graphical
  BOOL random;
  // Also decides the frame's width, through BothStatsMode.
  BOOL both;
};

// Both is stored as the numerical type plus a flag, and Rotate as whatever type the flip yields
// plus a flag. StatsType alone therefore does not tell which item was chosen.
constexpr std::array<StatsMode, 5> kStatsModes{{
    {IDM_STATS_NUMERICAL, IDM_STATS_NUMERICAL, FALSE, FALSE},
    {IDM_STATS_GRAPHICAL, IDM_STATS_GRAPHICAL, FALSE, FALSE},
    {IDM_STATS_ROTATE, 0, TRUE, FALSE},
    {IDM_STATS_BOTH, IDM_STATS_NUMERICAL, FALSE, TRUE},
    {IDM_STATS_MOUNTAINOUS, IDM_STATS_MOUNTAINOUS, FALSE, FALSE},
}};

SHORT FlippedStatsType() {
  // Any type other than numerical flips to numerical, so choosing Rotate while the mountains are
  // shown starts with the numerical display.
  return StatsType.load(std::memory_order_relaxed) == IDM_STATS_NUMERICAL ? IDM_STATS_GRAPHICAL
                                                                          : IDM_STATS_NUMERICAL;
}

// The alarm minutes that passed while statistics were off are not rung late.
void ApplyStatsMode(const StatsMode& mode) {
  // Has to be tested before StatsOn is set below; a change between two display modes leaves the
  // alarm readings alone.
  if (StatsOn == FALSE) RestartAlarmReadings();
  StatsOn = TRUE;
  MarkOnlyInRange(mode.command, IDM_STATS_OFF, IDM_STATS_MOUNTAINOUS);
  StatsType.store(mode.type != 0 ? mode.type : FlippedStatsType(), std::memory_order_relaxed);
  StatsRandom.store(mode.random, std::memory_order_relaxed);
  StatsBoth.store(mode.both, std::memory_order_relaxed);
  BothStatsMode(mode.both);
}

void ChooseStatsDisplay(USHORT command) {
  for (const StatsMode& mode : kStatsModes) {
    if (mode.command == command) {
      ApplyStatsMode(mode);
    }
  }
}

// "Off" leaves the type, the rotation, Both and the frame's width as they are.
void ChooseStatsOff(USHORT) {
  StatsOn = FALSE;
  MarkOnlyInRange(IDM_STATS_OFF, IDM_STATS_OFF, IDM_STATS_MOUNTAINOUS);
}

// ---- speed group

struct Speed {
  USHORT command;
  SHORT period;
};

// Periods are in milliseconds, as WinStartTimer takes them: 250 gives four ticks a second. They
// have to stay distinct, because SpeedOfPeriod finds the menu item from the period alone.
constexpr std::array<Speed, 3> kSpeeds{{
    {IDM_FAST, 250},
    {IDM_MEDIUM, 500},
    {IDM_SLOW, 1000},
}};

const Speed* SpeedOfPeriod(SHORT period) {
  for (const Speed& speed : kSpeeds) {
    if (speed.period == period) {
      return &speed;
    }
  }
  return nullptr;
}

const Speed* SpeedOfCommand(USHORT command) {
  for (const Speed& speed : kSpeeds) {
    if (speed.command == command) {
      return &speed;
    }
  }
  return nullptr;
}

void UnmarkSpeedInForce(const Speed& chosen) {
  // PlanetTimer still holds the old period here. With 500 in force and IDM_FAST chosen, just
  // IDM_MEDIUM is unmarked. A period outside the table, say 300, does not tell which item is
  // marked, so both items not chosen are cleared.
  const Speed* inForce = SpeedOfPeriod(PlanetTimer);
  if (inForce == nullptr) {
    for (const Speed& speed : kSpeeds) {
      if (speed.command != chosen.command) {
        Unmark(speed.command);
      }
    }
  } else if (inForce->command != chosen.command) {
    Unmark(inForce->command);
  }
}

void ChangeSpeed(const Speed& chosen) {
  // Comes before PlanetTimer is overwritten, since the old period is what identifies the mark to
  // remove.
  UnmarkSpeedInForce(chosen);
  Mark(chosen.command);
  PlanetTimer = chosen.period;
  // Starting a timer under an id already running on the same window resets it to the new period,
  // so no stop is needed first.
  WinStartTimer(hab.load(std::memory_order_relaxed), hwndClient, ID_TIMER_PLANETS,
                static_cast<ULONG>(chosen.period));
}

// ---- the commands

void OpenAlarmDialog(USHORT) {
  RunDialog(AlarmDlgProc, IDD_ALARM);
  // Read again after the dialog has closed, so that a change made while it was open shows in the
  // menu.
  MarkAs(IDM_ALARMS_ACTIVE, AlarmActivated.load(std::memory_order_relaxed) == 1 ? TRUE : FALSE);
  InvalidateClient();
}

void StepToNextPlanet(USHORT) { NextPlanet(); }
void StepToPreviousPlanet(USHORT) { PreviousPlanet(); }

void OpenPlanetDialog(USHORT) { RunPlanetDialogSequence(); }

void ChooseTotalMemoryMethod(USHORT) {
  Unmark(IDM_SWAP_STARTING_SIZE);
  Mark(IDM_SWAP_TOTAL_MEMORY);
  SelectSwapMethod(TRUE);
}

void ChooseStartingSwapSizeMethod(USHORT) {
  Mark(IDM_SWAP_STARTING_SIZE);
  Unmark(IDM_SWAP_TOTAL_MEMORY);
  SelectSwapMethod(FALSE);
}

void SaveNow(USHORT) { SaveINIInfo(); }

// SpeedOfCommand returns null for an id outside kSpeeds, and the result is dereferenced untested.
// This holds because kCommands routes just the three ids of that table here; a further speed has
// to be entered in both tables.
void ChooseSpeed(USHORT command) { ChangeSpeed(*SpeedOfCommand(command)); }

void ChooseClockwise(USHORT) {
  Direction.store(TRUE, std::memory_order_relaxed);
  Unmark(IDM_COUNTERCLOCKWISE);
  Mark(IDM_CLOCKWISE);
}

void ChooseCounterclockwise(USHORT) {
  Direction.store(FALSE, std::memory_order_relaxed);
  Unmark(IDM_CLOCKWISE);
  Mark(IDM_COUNTERCLOCKWISE);
}

void ChooseNoStars(USHORT) {
  // StarType keeps its value; StarsActive alone switches the stars off, which is why
  // StarsMarkFromState tests it as well as the type.
  StarsActive.store(FALSE, std::memory_order_relaxed);
  MarkOnlyInRange(IDM_STARS_NONE, IDM_STARS_NONE, IDM_STARS_TYPE3);
}

void ChooseStarType(USHORT command) {
  // The command id itself serves as the star type. If ChooseStars reports failure, the marks stay
  // on the previous choice.
  if (ChooseStars(static_cast<SHORT>(command))) {
    MarkOnlyInRange(command, IDM_STARS_NONE, IDM_STARS_TYPE3);
  }
}

// The detached controls keep their font until they are attached and the client is shown.
void ChooseFont(USHORT command) {
  if (TitleBarHidden == 0) {
    ApplyFontScheme(command);
  }
  // The marks move even while the controls are hidden, because CheckMenuItem can reach the
  // detached menu through hwndMenu.
  MarkOnlyInRange(command, IDM_FONT_DEFAULT, IDM_FONT_ZYLORAN);
  FontType = command;
}

// Posted, not sent, so WM_CLOSE is handled after this menu command has returned.
void Exit(USHORT) { WinPostMsg(hwndClient, WM_CLOSE, MPVOID, MPVOID); }

void HideOrShowControls(USHORT) {
  ToggleFrameControls(hwndFrame.load(std::memory_order_relaxed));
  InvalidateClient();
}

void ShowProductInformation(USHORT) {
  RunDialog(AboutDlgProc, IDD_ABOUT);
  InvalidateClient();
}

// "~All" has no command: it keeps the mark it starts with.
void KeepTheMark(USHORT) {}

using CommandHandler = void (*)(USHORT command);
using HelpHandler = void (*)(MPARAM mp2);

struct Command {
  USHORT id;
  CommandHandler handler;
};

constexpr auto kCommands = std::to_array<Command>({
    {IDM_ALARM_MENU, OpenAlarmDialog},
    {IDM_NEXT, StepToNextPlanet},
    {IDM_PREVIOUS, StepToPreviousPlanet},
    {IDM_PLANET_MENU, OpenPlanetDialog},
    {IDM_STATS_OFF, ChooseStatsOff},
    {IDM_STATS_NUMERICAL, ChooseStatsDisplay},
    {IDM_STATS_GRAPHICAL, ChooseStatsDisplay},
    {IDM_STATS_ROTATE, ChooseStatsDisplay},
    {IDM_STATS_BOTH, ChooseStatsDisplay},
    {IDM_STATS_MOUNTAINOUS, ChooseStatsDisplay},
    {IDM_SWAP_TOTAL_MEMORY, ChooseTotalMemoryMethod},
    {IDM_SWAP_STARTING_SIZE, ChooseStartingSwapSizeMethod},
    {IDM_SAVE_NOW, SaveNow},
    {IDM_FAST, ChooseSpeed},
    {IDM_MEDIUM, ChooseSpeed},
    {IDM_SLOW, ChooseSpeed},
    {IDM_CLOCKWISE, ChooseClockwise},
    {IDM_COUNTERCLOCKWISE, ChooseCounterclockwise},
    {IDM_STARS_NONE, ChooseNoStars},
    {IDM_STARS_TYPE1, ChooseStarType},
    {IDM_STARS_TYPE2, ChooseStarType},
    {IDM_STARS_TYPE3, ChooseStarType},
    {IDM_HIDE_ALL, KeepTheMark},
    {IDM_FONT_DEFAULT, ChooseFont},
    {IDM_FONT_ZYLORAN, ChooseFont},
    {IDM_EXIT, Exit},
    {IDM_HIDE, HideOrShowControls},
    {IDM_PRODUCT_INFO, ShowProductInformation},
});

// A check-marked item that mirrors one setting: its command flips the setting and the mark.
struct Toggle {
  USHORT id;
  LONG (*read)();
  void (*write)(LONG value);
};

template <auto& setting>
constexpr Toggle ToggleOf(USHORT id) {
  return {id, NumberOf<setting>, SetNumber<setting>};
}

constexpr auto kToggles = std::to_array<Toggle>({
    ToggleOf<AlarmActivated>(IDM_ALARMS_ACTIVE),
    ToggleOf<PlanetsOn>(IDM_PLANETS_ACTIVE),
    ToggleOf<RandomPlanet>(IDM_RANDOM),
    ToggleOf<UnHideOnExit>(IDM_UNHIDE_ON_EXIT),
    ToggleOf<AboutOn>(IDM_STARTUP_DIALOG),
    ToggleOf<PointerOn>(IDM_POINTERS),
});

void Flip(const Toggle& toggle) {
  const BOOL value = Not(static_cast<BOOL>(toggle.read()));
  toggle.write(static_cast<LONG>(value));
  MarkAs(toggle.id, value);
}

struct HelpCommand {
  USHORT id;
  HelpHandler handler;
};

constexpr auto kHelpCommands = std::to_array<HelpCommand>({
    {IDM_USING_HELP, HelpHelpForHelp},
    {IDM_GENERAL_HELP, HelpExtended},
    {IDM_KEYS_HELP, HelpKeys},
    {IDM_HELP_INDEX, HelpIndex},
});

template <typename Row, std::size_t N>
const Row* FindRow(const std::array<Row, N>& rows, USHORT id) {
  const auto* row =
      std::find_if(rows.begin(), rows.end(), [id](const Row& entry) { return entry.id == id; });
  return row != rows.end() ? row : nullptr;
}

// ---- InitMenu's groups

USHORT StatsMarkFromState() {
  // The order of the tests matters: off outranks Rotate, Rotate outranks Both, and the type comes
  // last. Both is stored with the numerical type, so testing the type first would mark the
  // numerical item instead.
  if (StatsOn == 0) {
    return IDM_STATS_OFF;
  }
  if (StatsRandom.load(std::memory_order_relaxed) != 0) {
    return IDM_STATS_ROTATE;
  }
  if (StatsBoth.load(std::memory_order_relaxed) != 0) {
    return IDM_STATS_BOTH;
  }
  const SHORT type = StatsType.load(std::memory_order_relaxed);
  const bool known =
      type == IDM_STATS_NUMERICAL || type == IDM_STATS_GRAPHICAL || type == IDM_STATS_MOUNTAINOUS;
  // Zero means that no item fits; InitMenu's mark skips it.
  return known ? static_cast<USHORT>(type) : 0;
}

USHORT SpeedMarkFromState() {
  const Speed* speed = SpeedOfPeriod(PlanetTimer);
  // A period outside the table is shown as Medium, but PlanetTimer itself is not changed.
  return speed != nullptr ? speed->command : IDM_MEDIUM;
}

// Stars of an unknown type are switched off.
USHORT StarsMarkFromState() {
  const SHORT type = StarType.load(std::memory_order_relaxed);
  // Relies on the ids of the three star types being contiguous.
  const bool known = type >= IDM_STARS_TYPE1 && type <= IDM_STARS_TYPE3;
  if (StarsActive.load(std::memory_order_relaxed) == 0) {
    return IDM_STARS_NONE;
  }
  if (!known) {
    // Unlike the statistics and speed lookups, this one writes to the state, so that StarsActive
    // agrees with the mark InitMenu is about to set.
    StarsActive.store(FALSE, std::memory_order_relaxed);
    return IDM_STARS_NONE;
  }
  return static_cast<USHORT>(type);
}

}  // namespace

void HandleMenuCommand(USHORT command, MPARAM mp2) {
  if (const Command* entry = FindRow(kCommands, command)) {
    entry->handler(command);
  } else if (const Toggle* toggle = FindRow(kToggles, command)) {
    Flip(*toggle);
  } else if (const HelpCommand* help = FindRow(kHelpCommands, command)) {
    help->handler(mp2);
  }
}

bool HasMenuCommand(USHORT command) {
  return FindRow(kCommands, command) != nullptr || FindRow(kToggles, command) != nullptr ||
         FindRow(kHelpCommands, command) != nullptr;
}

void CheckMenuItem(HWND hwnd, LONG sMenuItem, BOOL fEnable) {
  // The menu is a child of the frame, not of the client, so the search goes through the parent of
  // hwnd.
  HWND menu = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), FID_MENU);
  // Hidden controls are detached from the frame and cannot be found by id there; the kept handle
  // takes their place.
  if (menu == NULLHANDLE && TitleBarHidden != 0) {
    menu = hwndMenu;
  }
  // TRUE in the first parameter extends the search to submenus. The second parameter is a mask and
  // a value: with MIA_CHECKED as the mask, the item's other attributes stay untouched.
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(static_cast<USHORT>(sMenuItem), TRUE),
             MPFROM2SHORT(MIA_CHECKED, fEnable != 0 ? MIA_CHECKED : 0));
}

void InitMenu(HWND hwnd) {
  const auto markAs = [hwnd](USHORT item, BOOL value) {
    CheckMenuItem(hwnd, item, value != 0 ? TRUE : FALSE);
  };
  const auto mark = [hwnd](USHORT item) {
    if (item != 0) {
      CheckMenuItem(hwnd, item, TRUE);
    }
  };
  for (const Toggle& toggle : kToggles) {
    markAs(toggle.id, static_cast<BOOL>(toggle.read()));
  }
  mark(StatsMarkFromState());
  mark(SpeedMarkFromState());
  const BOOL clockwise = Direction.load(std::memory_order_relaxed) != 0 ? TRUE : FALSE;
  markAs(IDM_CLOCKWISE, clockwise);
  markAs(IDM_COUNTERCLOCKWISE, Not(clockwise));
  mark(StarsMarkFromState());
  mark(FontType == IDM_FONT_ZYLORAN ? IDM_FONT_ZYLORAN : IDM_FONT_DEFAULT);
  mark(SwapFileCalcType.load(std::memory_order_relaxed) != 0 ? IDM_SWAP_TOTAL_MEMORY
                                                             : IDM_SWAP_STARTING_SIZE);
}

// Only the size changes, so the lower-left corner stays and the top edge moves.
void BothStatsMode(BOOL CurStatsStatus) {
  // Both with the controls shown gives 309 by AreaSizeY; with them hidden it gives 309 by 66. Just
  // the value 1 counts as Both.
  const LONG width = CurStatsStatus == 1 ? kBothFrameWidth : kFrameWidth;
  const LONG height = TitleBarHidden == 1 ? kHiddenFrameHeight : AreaSizeY;
  // With SWP_SIZE as the sole flag, the call ignores HWND_TOP and the two position arguments.
  if (!WinSetWindowPos(hwndFrame.load(std::memory_order_relaxed), HWND_TOP, InitialXPos,
                       InitialYPos, width, height, SWP_SIZE)) {
    DisplayMessage(hab.load(std::memory_order_relaxed), IDS_WINDOWS_NOT_CREATED);
  }
}
