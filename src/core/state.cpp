// The application state; ResetApplicationState gives every variable its start value.
#include "core/state.h"

#include <algorithm>
#include <cstring>

#include "core/ids.h"

Atomic<HAB> hab{};
HMQ hmq{};
HINI hini{};
Atomic<HWND> hwndFrame{};
HWND hwndClient{};
HWND hwndTitle{};
HWND hwndSys{};
HWND hwndMin{};
HWND hwndMenu{};
HWND hwndPopupMenu{};
Atomic<LONG> cxClient{};
Atomic<LONG> cyClient{};
LONG InitialXPos{};
LONG InitialYPos{};
LONG AreaSizeX{};
LONG AreaSizeY{};
BOOL TitleBarHidden{};
BOOL UnHideOnExit{};
BOOL FontType{};
BOOL AboutOn{};
BOOL GameRunning{};
BOOL PointerOn{};
HPOINTER PlanetPointer{};
HPOINTER WaitPointer{};
int StatusStepMinimumMs{};
BOOL PlanetsOn{};
Atomic<LONG> CurPlanet{};
Atomic<SHORT> OldPlanet{};
SHORT OldPlanet2{};
SHORT OldPlanet3{};
SHORT PlanetTimer{};
Atomic<BOOL> Direction{};
SHORT CurRotState{};
Atomic<BOOL> RandomPlanet{};
SHORT Planetloop{};
Atomic<BOOL> StarsActive{};
// Holds the menu command id of the chosen type, as StatsType does for the statistics.
Atomic<SHORT> StarType{};
Atomic<HPS> hpsPlanet{};
Atomic<BOOL> PlanetsThreadCompleted{};
BOOL StatsOn{};
Atomic<SHORT> StatsType{};
Atomic<BOOL> StatsRandom{};
Atomic<BOOL> StatsBoth{};
Atomic<BOOL> StatsThreadCompleted{};
SHORT InfoLoop{};
SHORT BothStatsLoop{};
SHORT DisplayMode{};
Atomic<SHORT> HighDriveLetter{};
Atomic<BOOL> SwapFileCalcType{};
Atomic<float> SwapRedLevel{};
Atomic<float> SwapYellowLevel{};
ULONG ulFreeMemoryLen{};
Atomic<float> PageSize{};
float StartingAmountAvail{};
float StartingAmountAlloc{};
Atomic<float> StartingSwapSize{};
float AmountTotal{};
float AmountRes{};
float AmountFree{};
float AmountAvail{};
float AmountAlloc{};
float ulSwapSize{};
float AmountResGraphSize{};
float AmountFreeGraphSize{};
float AmountAvailGraphSize{};
float AmountAllocGraphSize{};
float SwapGraphSize{};
// Tells CountryInfo that ctryinfo has been filled; the two are reset together.
Atomic<BOOL> fHaveCtryInfo{};
// Rings for exactly 1; CheckAlarm treats other values as off.
Atomic<BOOL> AlarmActivated{};
// 1 plays the tune and 0 shows the message box; another value rings nothing.
Atomic<BOOL> AlarmType{};
// 1 stands for a.m. and 0 for p.m.; it says how the hour in Alarm1Saved was entered.
BOOL AmPm{};
BOOL OffsetType{};
// Minutes, from 0 to 59 when accepted by the dialog; OffsetType gives the direction.
LONG Offset{};
HWND hwndHelpInstance{};
BOOL fHelpEnabled{};
BOOL RandomBorders{};
UCHAR szAppName[61];
SWP PlanetPosition;
UCHAR SWAPFILE[kSwapFileSize];
UCHAR OrigSwapFilePath[256];
// Not empty only while a directory from the profile stands refused. Its size equals the profile's
// query buffer, which LoadSwapDirectory depends on when copying.
UCHAR StoredSwapFilePath[50];
UCHAR OrigDriveLetter[10];
float DriveAvail[10];
QWORD ulFreeMemory[50];
Shared<FILESTATUS> fs;
// The last clock reading, with the year cut to two digits. TimeDateUpdate writes it and CheckAlarm
// reads it.
Shared<DATETIME> datetime;
Shared<COUNTRYINFO> ctryinfo;
// The moment of ringing. An entry of 7:00 a.m. with 10 minutes before gives 6:50 here and 7:00 in
// Alarm1Saved.
Shared<DATETIME> Alarm1;
DATETIME Alarm1Saved;
Shared<AlarmMessageText> AlarmMessage;
UCHAR szWindowTitle[20];
UCHAR szLibName[20];
float AmtResGraphArray[kHistoryLength];
SHORT AmtResColorArray[kHistoryLength];
float AmtFreeGraphArray[kHistoryLength];
SHORT AmtFreeColorArray[kHistoryLength];
float AmtAvailGraphArray[kHistoryLength];
SHORT AmtAvailColorArray[kHistoryLength];
float AmtAllocGraphArray[kHistoryLength];
SHORT AmtAllocColorArray[kHistoryLength];
float SwapGraphArray[kHistoryLength];
SHORT SwapColorArray[kHistoryLength];
float DriveCGraphArray[kHistoryLength];
SHORT DriveCColorArray[kHistoryLength];
float DriveDGraphArray[kHistoryLength];
SHORT DriveDColorArray[kHistoryLength];
float DriveEGraphArray[kHistoryLength];
SHORT DriveEColorArray[kHistoryLength];
float DriveFGraphArray[kHistoryLength];
SHORT DriveFColorArray[kHistoryLength];
float DriveGGraphArray[kHistoryLength];
SHORT DriveGColorArray[kHistoryLength];
float DriveHGraphArray[kHistoryLength];
SHORT DriveHColorArray[kHistoryLength];
float DriveIGraphArray[kHistoryLength];
SHORT DriveIColorArray[kHistoryLength];
float DriveJGraphArray[kHistoryLength];
SHORT DriveJColorArray[kHistoryLength];
float DriveKGraphArray[kHistoryLength];
SHORT DriveKColorArray[kHistoryLength];
float DriveLGraphArray[kHistoryLength];
SHORT DriveLColorArray[kHistoryLength];

// The index names the statistic and must mean the same in ColorArrays: 0 to 4 are the memory and
// swap values, 5 to 14 the drives C to L, so drive D is 6. The reset writes through every entry,
// so kStatisticCount must not exceed the 15 pointers listed.
float* const GraphArrays[kStatisticCount] = {
    AmtResGraphArray, AmtFreeGraphArray, AmtAvailGraphArray, AmtAllocGraphArray, SwapGraphArray,
    DriveCGraphArray, DriveDGraphArray,  DriveEGraphArray,   DriveFGraphArray,   DriveGGraphArray,
    DriveHGraphArray, DriveIGraphArray,  DriveJGraphArray,   DriveKGraphArray,   DriveLGraphArray};
SHORT* const ColorArrays[kStatisticCount] = {
    AmtResColorArray, AmtFreeColorArray, AmtAvailColorArray, AmtAllocColorArray, SwapColorArray,
    DriveCColorArray, DriveDColorArray,  DriveEColorArray,   DriveFColorArray,   DriveGColorArray,
    DriveHColorArray, DriveIColorArray,  DriveJColorArray,   DriveKColorArray,   DriveLColorArray};

// Zero for both country and code page asks DosQueryCtryInfo for the current ones.
const COUNTRYCODE ctrycode{0, 0};
// Indexed by the weekday of the clock record, where 0 is Sunday.
const char* const szNamesOfDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// FormatDate must pass its arguments in this order: name, number, separator, number, separator,
// number. The text and its terminator fill all 20 bytes, so a longer format needs a larger array.
const char szDateFormat[20] = "%s  %d%s%02d%s%02d ";

namespace {

template <std::size_t N>
void SetText(UCHAR (&field)[N], const char* text) {
  // Clears the rest of the field, so nothing of a longer earlier text remains, and provides the
  // terminator that strncpy omits when the text fills N - 1 bytes.
  std::memset(field, 0, N);
  std::strncpy(reinterpret_cast<char*>(field), text, N - 1);  // NOLINT
}

AlarmMessageText AlarmText(const char* text) {
  AlarmMessageText message{};
  // The last element stays zero from the initialisation, so a text that is too long is cut but
  // still terminated.
  std::strncpy(message.data(), text, message.size() - 1);
  return message;
}

// The two methods measure on different scales, so their levels cannot be exchanged; in both pairs
// yellow lies below red.
struct SwapLevels {
  float red;
  float yellow;
};
constexpr SwapLevels kTotalMemoryLevels{0.5F, 0.33F};
constexpr SwapLevels kStartingSizeLevels{6.0F, 3.0F};

}  // namespace

// Any value other than FALSE selects the total memory levels, while the flag keeps the value as
// passed.
void SelectSwapMethod(BOOL totalMemoryMethod) {
  const SwapLevels levels = totalMemoryMethod != FALSE ? kTotalMemoryLevels : kStartingSizeLevels;
  SwapFileCalcType.store(totalMemoryMethod, std::memory_order_relaxed);
  SwapRedLevel.store(levels.red, std::memory_order_relaxed);
  SwapYellowLevel.store(levels.yellow, std::memory_order_relaxed);
}

void ResetApplicationState() {
  hab.store(0, std::memory_order_relaxed);
  hmq = 0;
  hini = 0;
  hwndFrame.store(0, std::memory_order_relaxed);
  hwndClient = 0;
  hwndTitle = 0;
  hwndSys = 0;
  hwndMin = 0;
  hwndMenu = 0;
  hwndPopupMenu = 0;
  cxClient.store(0, std::memory_order_relaxed);
  cyClient.store(0, std::memory_order_relaxed);
  InitialXPos = 5;
  InitialYPos = 5;
  AreaSizeX = 0;
  AreaSizeY = 0;
  TitleBarHidden = 0;
  UnHideOnExit = 1;
  FontType = IDM_FONT_ZYLORAN;
  AboutOn = 1;
  GameRunning = 0;
  PointerOn = 1;
  PlanetPointer = 0;
  WaitPointer = 0;
  StatusStepMinimumMs = 40;
  PlanetsOn = 1;
  CurPlanet.store(107, std::memory_order_relaxed);
  OldPlanet.store(0, std::memory_order_relaxed);
  OldPlanet2 = 0;
  OldPlanet3 = 0;
  PlanetTimer = 500;
  Direction.store(1, std::memory_order_relaxed);
  CurRotState = 1;
  RandomPlanet.store(1, std::memory_order_relaxed);
  Planetloop = 0;
  StarsActive.store(0, std::memory_order_relaxed);
  StarType.store(IDM_STARS_TYPE1, std::memory_order_relaxed);
  hpsPlanet.store(0, std::memory_order_relaxed);
  PlanetsThreadCompleted.store(1, std::memory_order_relaxed);
  StatsOn = 1;
  StatsType.store(IDM_STATS_NUMERICAL, std::memory_order_relaxed);
  StatsRandom.store(0, std::memory_order_relaxed);
  StatsBoth.store(0, std::memory_order_relaxed);
  StatsThreadCompleted.store(1, std::memory_order_relaxed);
  InfoLoop = 3;
  BothStatsLoop = 60;
  DisplayMode = 0;
  HighDriveLetter.store(3, std::memory_order_relaxed);
  SelectSwapMethod(TRUE);
  ulFreeMemoryLen = 50;
  PageSize.store(1.0F, std::memory_order_relaxed);
  StartingAmountAvail = 1.0F;
  StartingAmountAlloc = 1.0F;
  StartingSwapSize.store(1.0F, std::memory_order_relaxed);
  AmountTotal = 0.0F;
  AmountRes = 0.0F;
  AmountFree = 0.0F;
  AmountAvail = 0.0F;
  AmountAlloc = 0.0F;
  ulSwapSize = 0.0F;
  AmountResGraphSize = 0.0F;
  AmountFreeGraphSize = 0.0F;
  AmountAvailGraphSize = 0.0F;
  AmountAllocGraphSize = 0.0F;
  SwapGraphSize = 0.0F;
  fHaveCtryInfo.store(0, std::memory_order_relaxed);
  AlarmActivated.store(0, std::memory_order_relaxed);
  AlarmType.store(1, std::memory_order_relaxed);
  AmPm = 1;
  OffsetType = 1;
  Offset = 0;
  hwndHelpInstance = 0;
  fHelpEnabled = 0;
  RandomBorders = 1;
  SetText(szAppName, "");
  PlanetPosition = SWP{};
  SetText(SWAPFILE, "C");
  SetText(OrigSwapFilePath, "");
  SetText(StoredSwapFilePath, "");
  SetText(OrigDriveLetter, "");
  std::fill(std::begin(DriveAvail), std::end(DriveAvail), 0.0F);
  std::fill(std::begin(ulFreeMemory), std::end(ulFreeMemory), QWORD{0});
  fs.store(FILESTATUS{});
  datetime.store(DATETIME{});
  ctryinfo.store(COUNTRYINFO{});
  Alarm1.store(DATETIME{});
  Alarm1Saved = DATETIME{};
  AlarmMessage.store(AlarmText("Your Alarm has gone off!!!"));
  SetText(szWindowTitle, "");
  SetText(szLibName, "");
  for (int s = 0; s < kStatisticCount; ++s) {
    std::fill(GraphArrays[s], GraphArrays[s] + kHistoryLength, 0.0F);
    std::fill(ColorArrays[s], ColorArrays[s] + kHistoryLength, static_cast<SHORT>(0));
  }
}

namespace {
// The start values hold before main runs, as in a new process.
const bool kStartValuesSet = (ResetApplicationState(), true);
}  // namespace
