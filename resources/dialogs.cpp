// The program's dialog templates, in dialog units with the origin at the lower-left corner.
#include <array>
#include <span>

#include "core/ids.h"
#include "core/planet_names.h"
#include "core/state.h"
#include "platform/resources.h"
#include "platform/win.h"

namespace zyl::res {
namespace {

using K = ControlKind;

constexpr ULONG kDialogFrame = FCF_TITLEBAR | FCF_BORDER;
constexpr ULONG kDialogStyle = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS;
constexpr ULONG kTab = WS_VISIBLE | WS_TABSTOP;
// WS_GROUP starts a group that runs to the next control carrying it. The arrow keys move within a
// group and automatic radio buttons exclude one another there, so the style of each control
// depends on its place in the list.
constexpr ULONG kTabGroup = WS_VISIBLE | WS_TABSTOP | WS_GROUP;
constexpr ULONG kGroup = WS_VISIBLE | WS_GROUP;
constexpr ULONG kPlain = WS_VISIBLE;
constexpr LONG kBlack = 0x000000;
// Several controls in one dialog share this id, or kNoId, so a lookup by either cannot single one
// out. A control that must be found needs an id of its own.
constexpr USHORT kAnyId = 9999;
constexpr USHORT kNoId = 65535;

// These helpers fill a DialogControl by position, so a change to the order of its fields must be
// made in all of them. The last three values are font, colour and text limit; -1 is passed where
// no colour is given, because 0 is already black.
constexpr DialogControl Text(USHORT id, const char* text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                             ULONG align = DT_LEFT | DT_TOP) {
  return {K::Text, id, text, x, y, cx, cy, kPlain | align, 0, nullptr, -1, 0};
}
// The picture's resource id goes in a slot of its own, apart from the control id. Every picture
// also starts a group, which the planet pages depend on.
constexpr DialogControl Bitmap(ULONG bitmap, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  return {K::Bitmap, kAnyId, nullptr, x, y, cx, cy, kGroup, bitmap, nullptr, -1, 0};
}
constexpr DialogControl Rect(K kind, USHORT id, SHORT x, SHORT y, SHORT cx, SHORT cy) {
  return {kind, id, nullptr, x, y, cx, cy, kPlain, 0, nullptr, kBlack, 0};
}
// By default a button opens a group of its own. The second button of a pair is given kTab instead,
// so that it stays in the group of the first, as a.m. and p.m. do.
constexpr DialogControl Button(K kind, USHORT id, const char* text, SHORT x, SHORT y, SHORT cx,
                               SHORT cy, ULONG style = kTabGroup) {
  return {kind, id, text, x, y, cx, cy, style, 0, nullptr, -1, 0};
}
// The limit goes in the last slot: 35 for the alarm message, 256 for the swap path and 1 for the
// drive letter.
constexpr DialogControl Entry(USHORT id, const char* text, SHORT x, SHORT y, SHORT cx, SHORT cy,
                              USHORT limit) {
  return {K::EntryField, id, text, x, y, cx, cy, kTabGroup, 0, nullptr, -1, limit};
}

// ---- the picture border shared by the start-up status dialog and the About box: the
// thumbnails of the first 27 planets and the three star fields, ten across and seven up. Each
// cell is at least as big as its 32-pixel picture at the dialog font, so that no picture covers
// another; the black band under the cells fills what a cell has to spare, so no seam shows.
constexpr int kBorderPictures = 30;
constexpr SHORT kCellWidth = 16;
constexpr SHORT kCellHeight = 17;
constexpr SHORT kBorderLeft = 1;
constexpr SHORT kBorderBottom = 1;
// With 16 x 17 cells the last column starts at 1 + 9 * 16 = 145 and the top row at 1 + 6 * 17 =
// 103. The dialog is then 145 + 16 + 1 = 162 wide and 103 + 17 + 1 = 121 high, which leaves a
// margin of one unit on every side.
constexpr SHORT kBorderRight = kBorderLeft + 9 * kCellWidth;   // left edge of the last column
constexpr SHORT kBorderTop = kBorderBottom + 6 * kCellHeight;  // bottom edge of the top row
constexpr SHORT kBorderDialogWidth = kBorderRight + kCellWidth + kBorderLeft;
constexpr SHORT kBorderDialogHeight = kBorderTop + kCellHeight + kBorderBottom;

// Columns count from the left and rows from the bottom, both from 0: column 9, row 6 is the top
// right cell, at 145, 103.
constexpr DialogControl Cell(ULONG bitmap, int column, int row) {
  return Bitmap(bitmap, static_cast<SHORT>(kBorderLeft + column * kCellWidth),
                static_cast<SHORT>(kBorderBottom + row * kCellHeight), kCellWidth, kCellHeight);
}

// The bottom and top strips take the full ten columns. The side strips cover only the five rows
// between them, from y = 18 up to 103, so the four meet at the corners without overlapping.
constexpr std::array<DialogControl, 4> kBorderBand{{
    Rect(K::FilledRect, kNoId, kBorderLeft, kBorderBottom, 10 * kCellWidth, kCellHeight),
    Rect(K::FilledRect, kNoId, kBorderLeft, kBorderTop, 10 * kCellWidth, kCellHeight),
    Rect(K::FilledRect, kNoId, kBorderLeft, kBorderBottom + kCellHeight, kCellWidth,
         5 * kCellHeight),
    Rect(K::FilledRect, kNoId, kBorderRight, kBorderBottom + kCellHeight, kCellWidth,
         5 * kCellHeight),
}};

// Goes clockwise from the lower-left corner: 7 cells up the left side, 9 along the top, 6 down the
// right and 5 back along the bottom make 27 thumbnails, and the 3 star fields close the ring at
// columns 3 to 1. The loops must add up to kBorderPictures: one cell too many does not compile,
// but one too few leaves an empty control at the end without any warning.
constexpr std::array<DialogControl, kBorderPictures> kBorderCells = [] {
  std::array<DialogControl, kBorderPictures> border{};
  int n = 0;
  // Only the first id is looked up and the rest are counted on from it, so the thumbnails of
  // planets 101 to 127 need consecutive ids. The same holds for the three star bitmaps from
  // ID_STARS_TYPE1.
  ULONG bitmap = ThumbnailId(101);
  for (int row = 0; row <= 6; ++row) border[n++] = Cell(bitmap++, 0, row);
  for (int column = 1; column <= 9; ++column) border[n++] = Cell(bitmap++, column, 6);
  for (int row = 5; row >= 0; --row) border[n++] = Cell(bitmap++, 9, row);
  for (int column = 8; column >= 4; --column) border[n++] = Cell(bitmap++, column, 0);
  ULONG stars = ID_STARS_TYPE1;
  for (int column = 3; column >= 1; --column) border[n++] = Cell(stars++, column, 0);
  return border;
}();

// The controls inside the border keep their layout, raised to the middle of its inside.
constexpr SHORT kBodyRaise = 14;
// Works on its own copy, so the body tables keep the positions written in them. A control at y =
// 62 ends up at 76. Once raised, a body has to fit between the bottom row, which ends at 18, and
// the top row, which starts at 103.
template <std::size_t N>
constexpr std::array<DialogControl, N> Raised(std::array<DialogControl, N> body) {
  for (DialogControl& control : body) control.y = static_cast<SHORT>(control.y + kBodyRaise);
  return body;
}

// Copies both arrays in order into a new one whose size is known at compile time, so the joined
// tables are constants and nothing is built at start-up.
template <std::size_t A, std::size_t B>
constexpr std::array<DialogControl, A + B> Join(const std::array<DialogControl, A>& a,
                                                const std::array<DialogControl, B>& b) {
  std::array<DialogControl, A + B> all{};
  for (std::size_t i = 0; i < A; ++i) all[i] = a[i];
  for (std::size_t i = 0; i < B; ++i) all[A + i] = b[i];
  return all;
}

// The body of a dialog inside the picture border.
template <std::size_t N>
constexpr auto InPictureBorder(const std::array<DialogControl, N>& body) {
  // Lists the band, then the cells, then the body, which keeps the band ahead of the pictures it
  // lies under. The status dialog comes to 4 + 30 + 13 = 47 controls and the About box to 4 + 30 +
  // 6 = 40.
  return Join(Join(kBorderBand, kBorderCells), Raised(body));
}

// ---- 7601: start-up status
constexpr std::array<DialogControl, 13> kStatusBody{{
    Text(kAnyId, "0%", 23, 62, 12, 10, DT_LEFT | DT_BOTTOM),
    Text(7607, "50%", 70, 62, 17, 10, DT_LEFT | DT_BOTTOM),
    Text(7608, "100%", 115, 62, 21, 8, DT_LEFT | DT_BOTTOM),
    Rect(K::Frame, 7600, 25, 57, 105, 5),
    {K::Text, ID_STATUS_BAR, "", 26, 58, 103, 3, kPlain | DT_LEFT | DT_TOP, 0, "8.Helv", kBlack, 0},
    Text(kAnyId, "Status:", 22, 30, 40, 10, DT_LEFT | DT_VCENTER),
    Rect(K::Frame, 7602, 52, 32, 77, 10),
    {K::Text, ID_STATUS_LINE, "Opening INI...", 55, 33, 73, 7, kPlain | DT_LEFT | DT_TOP, 0,
     "8.Helv", kBlack, 0},
    Rect(K::FilledRect, 7609, 26, 56, 104, 1),
    Rect(K::FilledRect, 7610, 130, 56, 1, 5),
    Rect(K::FilledRect, 7611, 53, 31, 77, 1),
    Rect(K::FilledRect, 7612, 129, 31, 1, 10),
}};
constexpr auto kStatusControls = InPictureBorder(kStatusBody);

// ---- 15017: About
constexpr std::array<DialogControl, 6> kAboutBody{{
    Text(kAnyId, "Zyloran v1.2", 21, 64, 120, 9, DT_CENTER | DT_VCENTER),
    Text(kAnyId, "A turning planet, a clock,", 21, 55, 120, 9, DT_CENTER | DT_TOP),
    Text(kAnyId, "an alarm and live statistics", 21, 46, 120, 9, DT_CENTER | DT_TOP),
    Text(kAnyId, "for your desktop.", 21, 37, 120, 9, DT_CENTER | DT_TOP),
    Button(K::DefaultPushButton, 1, "~Okay...", 28, 21, 40, 13),
    Button(K::PushButton, ID_ABOUT_INTERNET_INFO, "~Internet Info", 74, 21, 62, 13, kTab),
}};
constexpr auto kAboutControls = InPictureBorder(kAboutBody);

// ---- 15001, 15016, 15023: the planet pages
constexpr int kGridColumns = 4;
// Nine rows in four columns hold 36 planets, the most one page can take. A larger N would index
// past kThumbX and kRadioX, which the compiler rejects because the pages are constants.
constexpr int kGridRows = 9;
constexpr SHORT kThumbX[kGridColumns] = {12, 98, 179, 265};
// Each radio button starts 25 units to the right of its thumbnail, so the two tables must be
// changed together.
constexpr SHORT kRadioX[kGridColumns] = {37, 123, 204, 290};
// The thumbnail cell: as wide as the gap to its radio button, one row high.
constexpr SHORT kThumbWidth = 22;
// One unit less than the row step of 15 in PlanetPage, so thumbnails in neighbouring rows do not
// touch.
constexpr SHORT kThumbHeight = 14;

template <std::size_t N>
constexpr std::array<DialogControl, 2 * N + 4> PlanetPage(LONG first, const char* groupText,
                                                          USHORT moreId) {
  std::array<DialogControl, 2 * N + 4> page{};
  std::size_t n = 0;
  page[n++] = {K::GroupBox, 256, groupText, 10, 29, 338, 149, kPlain, 0, nullptr, -1, 0};
  for (std::size_t i = 0; i < N; ++i) {
    const int column = static_cast<int>(i) / kGridRows;
    const int row = static_cast<int>(i) % kGridRows;
    page[n++] = Bitmap(ThumbnailId(first + static_cast<LONG>(i)), kThumbX[column],
                       static_cast<SHORT>(153 - 15 * row), kThumbWidth, kThumbHeight);
  }
  for (std::size_t i = 0; i < N; ++i) {
    const int column = static_cast<int>(i) / kGridRows;
    const int row = static_cast<int>(i) % kGridRows;
    page[n++] = Button(K::AutoRadioButton, static_cast<USHORT>(first + static_cast<LONG>(i)),
                       kPlanetNames[static_cast<std::size_t>(first - MinPlanetNum) + i],
                       kRadioX[column], static_cast<SHORT>(155 - 15 * row), 55, 10, kPlain);
  }
  page[n++] = Button(K::DefaultPushButton, 1, "Set", 10, 5, 97, 15);
  page[n++] = Button(K::PushButton, 2, "Cancel", 132, 5, 97, 15, kTab);
  if (moreId != 0) page[n++] = Button(K::PushButton, moreId, "~More Planets", 252, 5, 97, 15, kTab);
  return page;
}

// The first two pages are full; the third takes the rest of the catalogue.
constexpr std::size_t kPlanetsPerPage = kGridColumns * kGridRows;
constexpr std::size_t kPlanetsOnPage3 = NumberofPlanets - 2 * kPlanetsPerPage;
static_assert(kPlanetsOnPage3 > 0 && kPlanetsOnPage3 <= kPlanetsPerPage,
              "the catalogue fills two pages and part of a third");
constexpr auto kPage1Controls =
    PlanetPage<kPlanetsPerPage>(MinPlanetNum, "Planets", ID_MORE_PLANETS1);
constexpr auto kPage2Controls =
    PlanetPage<kPlanetsPerPage>(MinPlanetNum + kPlanetsPerPage, "More Planets", ID_MORE_PLANETS2);
// Page 3 has no "More" button: its last slot stays unused and is cut off below.
constexpr auto kPage3Controls =
    PlanetPage<kPlanetsOnPage3>(MinPlanetNum + 2 * kPlanetsPerPage, "More Planets", 0);

// ---- 15002: alarm settings, in the order a person reads them (the order of the Tab key)
constexpr std::array<DialogControl, 22> kAlarmControls{{
    {K::Icon, kAnyId, nullptr, 8, 110, 20, 14, kPlain, ID_ALARM_ICON, nullptr, -1, 0},
    Button(K::AutoCheckBox, ID_ALARM_ACTIVE, "Alarm Active", 36, 113, 80, 10),
    Text(kAnyId, "Alarm Time:", 8, 98, 48, 12, DT_LEFT | DT_VCENTER),
    {K::DropDownList, ID_HOUR, "01", 58, 98, 30, 12, kTabGroup, 0, nullptr, -1, 0},
    {K::DropDownList, ID_MINUTE, "00", 92, 98, 30, 12, kTabGroup, 0, nullptr, -1, 0},
    {K::GroupBox, 190, nullptr, 130, 80, 44, 36, kPlain, 0, nullptr, -1, 0},
    Button(K::AutoRadioButton, ID_AM, "a.m.", 136, 100, 34, 10),
    Button(K::AutoRadioButton, ID_PM, "p.m.", 136, 86, 34, 10, kTab),
    Text(kAnyId, "Time offset:", 8, 83, 48, 12, DT_LEFT | DT_VCENTER),
    {K::DropDownList, ID_OFFSET, "00", 58, 83, 30, 12, kTabGroup, 0, nullptr, -1, 0},
    {K::GroupBox, 191, "Alarm type", 8, 42, 80, 36, kPlain, 0, nullptr, -1, 0},
    Button(K::AutoRadioButton, ID_MESSAGE_BOX_TYPE, "Message Box", 14, 59, 70, 10),
    Button(K::AutoRadioButton, ID_MUSIC_TYPE, "Music", 14, 47, 70, 10, kTab),
    {K::GroupBox, 192, "When?", 94, 42, 80, 36, kPlain, 0, nullptr, -1, 0},
    Button(K::AutoRadioButton, ID_BEFORE, "Before", 100, 59, 68, 10),
    Button(K::AutoRadioButton, ID_AFTER, "After", 100, 47, 68, 10, kTab),
    Text(kAnyId, "Message Box Text:", 8, 25, 66, 12, DT_LEFT | DT_VCENTER),
    Entry(ID_MESSAGE, " ", 76, 25, 96, 12, 35),
    Button(K::DefaultPushButton, 1, "~Set", 28, 4, 50, 14),
    Button(K::PushButton, 2, "~Cancel", 102, 4, 50, 14, kTab),
    Rect(K::FilledRect, 5009, 77, 24, 96, 1),
    Rect(K::FilledRect, 5010, 172, 24, 1, 12),
}};

// ---- 15018: swap-file directory
constexpr std::array<DialogControl, 12> kSwapControls{{
    Text(5024, "Please provide the path to your", 6, 110, 143, 9),
    Text(kAnyId, "swap file (SWAPPER.DAT):", 6, 100, 143, 9),
    Entry(ID_SWAP_PATH_ENTRY, "", 8, 85, 138, 11, 256),
    Rect(K::FilledRect, 5022, 9, 84, 138, 1),
    Rect(K::FilledRect, 5023, 146, 84, 1, 11),
    Text(kAnyId, "Default: C:\\OS2\\SYSTEM", 6, 72, 143, 9),
    Text(15023, "Help: Usually your swap file is", 6, 60, 143, 9),
    Text(15024, "located in the \\OS2\\SYSTEM dir-", 6, 51, 143, 9),
    Text(15025, "ectory of the drive you boot on.", 6, 42, 143, 9),
    Text(15026, "The default was drive C, thus the", 6, 33, 143, 9),
    Text(15027, "default path above.", 6, 24, 143, 9),
    Button(K::DefaultPushButton, 1, "~Okay...", 50, 5, 55, 14),
}};

// ---- 15019: highest drive letter
constexpr std::array<DialogControl, 10> kDriveControls{{
    Text(kNoId, "You have specified an incorrect", 6, 80, 130, 9),
    Text(kNoId, "maximum drive letter.  Zyloran", 6, 71, 130, 9),
    Text(kNoId, "can only check Drives C - L.", 6, 62, 130, 9),
    Text(5020, "Please try again...", 6, 50, 130, 9),
    Entry(ID_MAX_DRIVE_ENTRY, "", 62, 36, 14, 11, 1),
    Rect(K::FilledRect, 5023, 63, 35, 14, 1),
    Rect(K::FilledRect, 5024, 76, 35, 1, 11),
    Text(5021, "Example: ", 40, 24, 36, 9, DT_RIGHT | DT_TOP),
    Text(5022, "C", 76, 24, 10, 9),
    Button(K::DefaultPushButton, 1, "~Set...", 40, 5, 60, 14),
}};

constexpr const char* kPlanetsTitle = "Zyloran v1.2: Set Planets";

// The span for page 3 refers to its control array without copying it, so that array has to live as
// long as the template. It takes 9 of the 10 slots. The two dialogs with the picture border name
// no font, unlike the others, and share the size worked out from the cells.
const DialogTemplate kDialogs[] = {
    {IDD_STATUS, "Zyloran v1.2 Startup Status", 68, 38, kBorderDialogWidth, kBorderDialogHeight,
     true, kDialogFrame, kDialogStyle, nullptr, kStatusControls},
    {IDD_PLANETS1, kPlanetsTitle, 10, 45, 356, 180, false, kDialogFrame, kDialogStyle, "8.Helv",
     kPage1Controls},
    {IDD_ALARM, "Set Zyloran v1.2 Alarms", 10, 10, 180, 125, false, kDialogFrame, kDialogStyle,
     "8.Helv", kAlarmControls},
    {IDD_PLANETS2, "Zyloran v1.2: More Planets", 30, 45, 356, 180, false, kDialogFrame,
     kDialogStyle, "8.Helv", kPage2Controls},
    {IDD_ABOUT, "About Zyloran v1.2", 10, 10, kBorderDialogWidth, kBorderDialogHeight, false,
     kDialogFrame, kDialogStyle, nullptr, kAboutControls},
    {IDD_SWAP_PATH, "Set Zyloran Path", 10, 10, 155, 125, false, kDialogFrame, kDialogStyle,
     "8.Helv", kSwapControls},
    {IDD_MAX_DRIVE, "Set Max Drive", 10, 10, 140, 95, false, kDialogFrame, kDialogStyle, "8.Helv",
     kDriveControls},
    {IDD_PLANETS3, "Zyloran v1.2: Even More Planets", 45, 45, 356, 180, false, kDialogFrame,
     kDialogStyle, "8.Helv",
     std::span<const DialogControl>(kPage3Controls).first(kPage3Controls.size() - 1)},
};

}  // namespace

// Searches the eight templates in order and returns the first with this id, or null when there is
// none. The template is static and read-only, so callers may keep the pointer but must not free
// it.
const DialogTemplate* FindDialog(ULONG id) {
  for (const DialogTemplate& dialog : kDialogs) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

}  // namespace zyl::res
