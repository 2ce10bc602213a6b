// The application state: every process-wide variable, once per process, by name.
//
// Threads: the window thread (start-up, window and dialog procedures, menu commands), the
// animation run (PlanetsDisplay) and the statistics run (StatsDisplay). Each run is given to a
// pool host thread, never two of a kind at once; two runs started together (the ticks of the
// whole second) may follow one another on one host thread, and the next run of a kind may land
// on another host thread. A variable that more than one thread touches is an Atomic<> (whole
// values, relaxed order) or a Shared<> record taken whole. A variable a run owns and keeps from
// one run to the next (CurRotState; InfoLoop, BothStatsLoop, DisplayMode, Planetloop, the sampled
// figures and histories) is plain: the run's release of its completion flag, and the window
// thread's acquire of it before it starts the next run, carry it over. Every other plain
// variable belongs to the window thread.
//
// Platform calls a run may make: drawing (WinGetPS, WinReleasePS, DevOpenDC, DevCloseDC,
// GpiCreatePS, GpiDestroyPS, GpiLoadBitmap, GpiDeleteBitmap, GpiQueryBitmapParameters,
// GpiSetBitmap, GpiBitBlt, GpiSetBackMix, GpiMove, GpiSetColor, GpiQueryColor, GpiBox,
// GpiCharStringAt); figures and the clock (DosQuerySysInfo, DosQueryPathInfo, DosQueryFSInfo,
// DosGetDateTime, DosQueryCtryInfo); the alarm (DosBeep, WinMessageBox and WinLoadPointer,
// marshalled to the window thread while the run waits, WinInvalidateRegion); DosExit. Nothing
// else: windows, menus, dialogs, timers and the profile are the window thread's.
#pragma once

#include <array>
#include <atomic>
#include <mutex>

#include "core/planet_names.h"
#include "platform/types.h"

// A record read and written as one whole value; the lock covers only the copy.
template <typename T>
class Shared {
 public:
  Shared() = default;
  explicit Shared(const T& value) : value_(value) {}
  T load() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return value_;
  }
  void store(const T& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    value_ = value;
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

template <typename T>
using Atomic = std::atomic<T>;

constexpr std::size_t kAlarmMessageSize = 40;
constexpr std::size_t kSwapFileSize = 29;
using AlarmMessageText = std::array<char, kAlarmMessageSize>;

// ---- window shell
extern Atomic<HAB> hab;
extern HMQ hmq;
extern HINI hini;
extern Atomic<HWND> hwndFrame;
extern HWND hwndClient;
extern HWND hwndTitle;
extern HWND hwndSys;
extern HWND hwndMin;
extern HWND hwndMenu;
extern HWND hwndPopupMenu;
extern UCHAR szAppName[61];
extern Atomic<LONG> cxClient;
extern Atomic<LONG> cyClient;
extern LONG InitialXPos;
extern LONG InitialYPos;
extern LONG AreaSizeX;
extern LONG AreaSizeY;
extern SWP PlanetPosition;
extern BOOL TitleBarHidden;
extern BOOL UnHideOnExit;
extern BOOL FontType;  // holds a menu command id: 6191 or 6192
extern BOOL AboutOn;
extern BOOL GameRunning;
extern BOOL PointerOn;
constexpr SHORT NumOfPointers = 5;
extern HPOINTER PlanetPointer;
extern HPOINTER WaitPointer;
// Least clock time of one step of the start-up status dialog, so it stays readable; tests set 0.
extern int StatusStepMinimumMs;

// ---- planet display
extern BOOL PlanetsOn;
extern Atomic<LONG> CurPlanet;
extern Atomic<SHORT> OldPlanet;
// The planet current when "~More Planets" was pressed on page 1 and on page 2.
extern SHORT OldPlanet2;
extern SHORT OldPlanet3;
constexpr auto NumberofPlanets = static_cast<LONG>(kPlanetNames.size());
constexpr LONG MinPlanetNum = 101;
constexpr LONG MaxPlanetNum = MinPlanetNum + NumberofPlanets - 1;
extern SHORT PlanetTimer;
extern Atomic<BOOL> Direction;
extern SHORT CurRotState;  // animation run
extern Atomic<BOOL> RandomPlanet;
extern SHORT Planetloop;  // statistics run
extern Atomic<BOOL> StarsActive;
extern Atomic<SHORT> StarType;
extern Atomic<HPS> hpsPlanet;
// Set by a run with release as its last act, read by the window thread with acquire.
extern Atomic<BOOL> PlanetsThreadCompleted;

// ---- system statistics
extern BOOL StatsOn;
extern Atomic<SHORT> StatsType;
extern Atomic<BOOL> StatsRandom;
extern Atomic<BOOL> StatsBoth;
extern Atomic<BOOL> StatsThreadCompleted;  // as PlanetsThreadCompleted
// Statistics run
extern SHORT InfoLoop;
extern SHORT BothStatsLoop;
extern SHORT DisplayMode;
extern Atomic<SHORT> HighDriveLetter;
extern UCHAR SWAPFILE[kSwapFileSize];  // written only at start-up, before any worker exists
extern UCHAR OrigSwapFilePath[256];
// A stored swap directory too long for SWAPFILE: shown in the swap dialog and kept in the profile
// until the user accepts another; empty otherwise.
extern UCHAR StoredSwapFilePath[50];
extern UCHAR OrigDriveLetter[10];
extern Atomic<BOOL> SwapFileCalcType;
extern Atomic<float> SwapRedLevel;
extern Atomic<float> SwapYellowLevel;
// The swap-file method (TRUE: total memory, FALSE: starting swap size) with its two levels.
void SelectSwapMethod(BOOL totalMemoryMethod);
extern float DriveAvail[10];  // statistics run

// Sampled figures (host-sized system values): the window thread's at creation and first show,
// before any statistics run; the statistics run's afterwards
extern QWORD ulFreeMemory[50];
extern ULONG ulFreeMemoryLen;  // entries
extern Shared<FILESTATUS> fs;
extern Atomic<float> PageSize;
extern float StartingAmountAvail;
extern float StartingAmountAlloc;
extern Atomic<float> StartingSwapSize;
extern float AmountTotal;
extern float AmountRes;
extern float AmountFree;
extern float AmountAvail;
extern float AmountAlloc;
extern float ulSwapSize;
extern float AmountResGraphSize;
extern float AmountFreeGraphSize;
extern float AmountAvailGraphSize;
extern float AmountAllocGraphSize;
extern float SwapGraphSize;

// Histories: entry 0 oldest, 49 newest; reset by the window thread at creation, before any
// statistics run; the statistics run's afterwards
constexpr int kHistoryLength = 50;
extern float AmtResGraphArray[kHistoryLength];
extern SHORT AmtResColorArray[kHistoryLength];
extern float AmtFreeGraphArray[kHistoryLength];
extern SHORT AmtFreeColorArray[kHistoryLength];
extern float AmtAvailGraphArray[kHistoryLength];
extern SHORT AmtAvailColorArray[kHistoryLength];
extern float AmtAllocGraphArray[kHistoryLength];
extern SHORT AmtAllocColorArray[kHistoryLength];
extern float SwapGraphArray[kHistoryLength];
extern SHORT SwapColorArray[kHistoryLength];
extern float DriveCGraphArray[kHistoryLength];
extern SHORT DriveCColorArray[kHistoryLength];
extern float DriveDGraphArray[kHistoryLength];
extern SHORT DriveDColorArray[kHistoryLength];
extern float DriveEGraphArray[kHistoryLength];
extern SHORT DriveEColorArray[kHistoryLength];
extern float DriveFGraphArray[kHistoryLength];
extern SHORT DriveFColorArray[kHistoryLength];
extern float DriveGGraphArray[kHistoryLength];
extern SHORT DriveGColorArray[kHistoryLength];
extern float DriveHGraphArray[kHistoryLength];
extern SHORT DriveHColorArray[kHistoryLength];
extern float DriveIGraphArray[kHistoryLength];
extern SHORT DriveIColorArray[kHistoryLength];
extern float DriveJGraphArray[kHistoryLength];
extern SHORT DriveJColorArray[kHistoryLength];
extern float DriveKGraphArray[kHistoryLength];
extern SHORT DriveKColorArray[kHistoryLength];
extern float DriveLGraphArray[kHistoryLength];
extern SHORT DriveLColorArray[kHistoryLength];

// The fifteen histories by statistic number (0 resident ... 4 swap, 5 drive C ... 14 drive L).
constexpr int kStatisticCount = 15;
extern float* const GraphArrays[kStatisticCount];
extern SHORT* const ColorArrays[kStatisticCount];

// ---- clock and alarm
extern Shared<DATETIME> datetime;
extern Atomic<BOOL> fHaveCtryInfo;
extern const COUNTRYCODE ctrycode;
extern Shared<COUNTRYINFO> ctryinfo;
extern const char* const szNamesOfDays[7];
extern const char szDateFormat[20];
extern Shared<DATETIME> Alarm1;
extern DATETIME Alarm1Saved;
extern Atomic<BOOL> AlarmActivated;
extern Atomic<BOOL> AlarmType;
extern BOOL AmPm;
extern BOOL OffsetType;
extern LONG Offset;
extern Shared<AlarmMessageText> AlarmMessage;

// ---- help
extern HWND hwndHelpInstance;
extern BOOL fHelpEnabled;
extern UCHAR szWindowTitle[20];
extern UCHAR szLibName[20];

// ---- kept by the profile only
extern BOOL RandomBorders;

// Every variable back to its start value (a new process, for tests).
void ResetApplicationState();
