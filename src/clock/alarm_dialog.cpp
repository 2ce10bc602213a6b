// The alarm settings dialog: the time as entered on a 12-hour clock, and the effective alarm
// time with the offset applied, both on the 1-24 hour scale.
#include "clock/alarm_dialog.h"

#include <array>
#include <cstdio>
#include <optional>

#include "core/ids.h"
#include "core/state.h"
#include "platform/dlg.h"
#include "platform/win.h"

namespace {

// Moves the alarm settings between the application state and the dialog's controls.
// InitAlarmDialog shows the stored values, taking 12 off a p.m. hour. On DID_OK, AcceptAlarm reads
// hour, minute and offset through ReadFieldInRange and puts the 12 back. It then keeps two times:
// Alarm1Saved as entered, for the next showing, and Alarm1 moved by the offset, which CheckAlarm
// compares with the clock. A refused field leaves the state unchanged and the dialog open.
constexpr ULONG ID_REFUSAL_BOX = 0;
constexpr USHORT kTimeFieldLimit = 2;
constexpr USHORT kMessageLimit = 35;
// One byte beyond the two characters, for the terminating zero.
constexpr LONG kTimeBufferSize = kTimeFieldLimit + 1;

using ItemText = std::array<char, 3>;
template <std::size_t N>
constexpr std::array<ItemText, N> NumberTexts(unsigned first) {
  // Built at compile time, so the texts have static storage. Values must stay below 100 to fit two
  // digits: 7 becomes "07" and 59 becomes "59".
  std::array<ItemText, N> texts{};
  for (std::size_t i = 0; i < N; ++i) {
    const unsigned value = first + static_cast<unsigned>(i);
    texts[i] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10), '\0'};
  }
  return texts;
}
constexpr auto Hours = NumberTexts<12>(1);
// Serves both the minute list and the offset list, so the offered offsets also run from 00 to 59.
constexpr auto Minutes = NumberTexts<60>(0);

struct AlarmTime {
  unsigned hour;  // 1-24 (0 only as entered with "00" a.m.)
  unsigned minute;
};

bool IsChecked(HWND hwndDlg, ULONG id) {
  return SHORT1FROMMR(WinSendDlgItemMsg(hwndDlg, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
}

void Check(HWND hwndDlg, ULONG id) {
  WinSendDlgItemMsg(hwndDlg, id, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
}

template <std::size_t N>
void FillList(HWND hwndDlg, ULONG id, const std::array<ItemText, N>& items) {
  for (const ItemText& item : items) {
    // LIT_END appends, which keeps the list in the order of the array.
    WinSendDlgItemMsg(hwndDlg, id, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)),
                      MPFROMP(item.data()));
  }
}

// Pads to two digits, so 7 shows as "07". The buffer also has room for the ten digits of a wrapped
// p.m. hour, which InitAlarmDialog can pass.
void SetNumberField(HWND hwndDlg, ULONG id, unsigned value) {
  char text[12];
  std::snprintf(text, sizeof(text), "%2.2u", value);
  WinSendDlgItemMsg(hwndDlg, id, EM_SETTEXTLIMIT, MPFROMSHORT(kTimeFieldLimit), MPVOID);
  WinSetDlgItemText(hwndDlg, id, text);
}

// False when the field does not read as a number.
bool ReadNumberField(HWND hwndDlg, ULONG id, unsigned* value) {
  char text[kTimeBufferSize] = {};
  WinQueryDlgItemText(hwndDlg, id, kTimeBufferSize, text);
  // An empty field gives EOF rather than 1 and leaves the value untouched. Reading stops at the
  // first character that is not a digit, so "5x" counts as 5.
  return std::sscanf(text, "%u", value) == 1;
}

// Has no lower limit because the value is unsigned: a typed "-1" reads as 4294967295 and fails the
// upper limit.
struct NumberField {
  ULONG id;
  unsigned highest;
  const char* refusal;  // names the field and its range
};
constexpr NumberField kHourField{ID_HOUR, 12, "The hour of the alarm time must be from 0 to 12."};
constexpr NumberField kMinuteField{ID_MINUTE, 59,
                                   "The minute of the alarm time must be from 0 to 59."};
constexpr NumberField kOffsetField{ID_OFFSET, 59, "The time offset must be from 0 to 59 minutes."};

void RefuseField(HWND hwndDlg, const NumberField& field) {
  WinMessageBox(HWND_DESKTOP, hwndDlg, field.refusal, reinterpret_cast<const char*>(szAppName),
                ID_REFUSAL_BOX, MB_OK | MB_ICONEXCLAMATION);
  // Puts the user back in the refused field once the box is closed.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndDlg, field.id));
}

// A field that does not read as a number is refused unless it has a fallback.
bool ReadFieldInRange(HWND hwndDlg, const NumberField& field, unsigned* value,
                      std::optional<unsigned> fallback = std::nullopt) {
  if (!ReadNumberField(hwndDlg, field.id, value)) {
    if (!fallback) {
      RefuseField(hwndDlg, field);
      return false;
    }
    *value = *fallback;
  }
  // Checks the fallback as well. A stored offset of -1 arrives here as 4294967295 and is refused
  // just like a typed 75.
  if (*value > field.highest) {
    RefuseField(hwndDlg, field);
    return false;
  }
  return true;
}

void InitAlarmDialog(HWND hwndDlg) {
  Check(hwndDlg, AmPm == 1 ? ID_AM : ID_PM);
  Check(hwndDlg,
        AlarmType.load(std::memory_order_relaxed) == 1 ? ID_MUSIC_TYPE : ID_MESSAGE_BOX_TYPE);
  Check(hwndDlg, OffsetType != 0 ? ID_BEFORE : ID_AFTER);
  FillList(hwndDlg, ID_HOUR, Hours);
  FillList(hwndDlg, ID_MINUTE, Minutes);
  FillList(hwndDlg, ID_OFFSET, Minutes);
  // A saved p.m. hour below 12 shows out of range on purpose: "~Set" rejects it until an hour
  // is picked.
  const unsigned savedHour = Alarm1Saved.hours;
  // Saved hour 17 with p.m. shows as 05. Saved hour 5 with p.m. wraps to 4294967289, of which the
  // two characters read back are "42", above the limit of 12.
  SetNumberField(hwndDlg, ID_HOUR, AmPm == 1 ? savedHour : savedHour - 12U);
  SetNumberField(hwndDlg, ID_MINUTE, Alarm1Saved.minutes);
  SetNumberField(hwndDlg, ID_OFFSET, static_cast<unsigned>(Offset));
  if (AlarmActivated.load(std::memory_order_relaxed) != 0) Check(hwndDlg, ID_ALARM_ACTIVE);
  WinSendDlgItemMsg(hwndDlg, ID_MESSAGE, EM_SETTEXTLIMIT, MPFROMSHORT(kMessageLimit), MPVOID);
  WinSetDlgItemText(hwndDlg, ID_MESSAGE, AlarmMessage.load().data());
}

// Hour 0 exists only as entered ("00" a.m.); going back from it lands on hour 23, as on the
// clock.
unsigned HourBefore(unsigned hour) {
  if (hour == 1) return 24;
  if (hour == 0) return 23;
  return hour - 1;
}

unsigned HourAfter(unsigned hour) { return hour == 24 ? 1 : hour + 1; }

// Moves the time by less than one hour, so at most one hour boundary is crossed. With 1:10 and 20
// minutes before, 20 exceeds 10 and the result is 24:50. With 24:50 and 20 minutes after, 10
// minutes are left in the hour and the result is 1:10. An offset equal to the minutes left gives
// minute 0 of the next hour.
AlarmTime ApplyOffset(AlarmTime time, unsigned offset, bool before) {
  if (before) {
    if (offset > time.minute) return {HourBefore(time.hour), time.minute + 60 - offset};
    return {time.hour, time.minute - offset};
  }
  if (offset >= 60 - time.minute) return {HourAfter(time.hour), offset - (60 - time.minute)};
  return {time.hour, time.minute + offset};
}

// The message text is taken only along with the message box type. Choosing the tune keeps the
// earlier message, whatever the field shows.
void TakeAlarmType(HWND hwndDlg) {
  if (!IsChecked(hwndDlg, ID_MESSAGE_BOX_TYPE)) {
    AlarmType.store(1, std::memory_order_relaxed);
    return;
  }
  AlarmType.store(0, std::memory_order_relaxed);
  AlarmMessageText message{};
  WinQueryDlgItemText(hwndDlg, ID_MESSAGE, static_cast<LONG>(message.size()), message.data());
  AlarmMessage.store(message);
}

void StoreTime(DATETIME* record, AlarmTime time) {
  record->hours = static_cast<UCHAR>(time.hour);
  record->minutes = static_cast<UCHAR>(time.minute);
}

struct EnteredAlarm {
  AlarmTime time;
  unsigned offset;
};

// An offset that does not read as a number keeps the one set before.
std::optional<EnteredAlarm> ReadEnteredAlarm(HWND hwndDlg) {
  EnteredAlarm entered{};
  // Stops at the first refused field, so the user sees one refusal box at a time.
  if (!ReadFieldInRange(hwndDlg, kHourField, &entered.time.hour) ||
      !ReadFieldInRange(hwndDlg, kMinuteField, &entered.time.minute) ||
      !ReadFieldInRange(hwndDlg, kOffsetField, &entered.offset, static_cast<unsigned>(Offset))) {
    return std::nullopt;
  }
  return entered;
}

// Nothing is taken until every field has passed.
void AcceptAlarm(HWND hwndDlg) {
  const std::optional<EnteredAlarm> entered = ReadEnteredAlarm(hwndDlg);
  if (!entered) return;
  AlarmActivated.store(IsChecked(hwndDlg, ID_ALARM_ACTIVE) ? 1 : 0, std::memory_order_relaxed);
  Offset = static_cast<LONG>(entered->offset);
  AmPm = IsChecked(hwndDlg, ID_AM) ? 1 : 0;
  TakeAlarmType(hwndDlg);
  OffsetType = IsChecked(hwndDlg, ID_BEFORE) ? 1 : 0;
  AlarmTime time = entered->time;
  // AmPm has to be stored before this test. The hour is at most 12 here, so the sum is at most 24,
  // the top of the scale ApplyOffset works on; 5 p.m. becomes 17.
  if (AmPm == 0) time.hour += 12;
  StoreTime(&Alarm1Saved, time);
  // Starts from the current record because StoreTime replaces just the hours and minutes.
  DATETIME effective = Alarm1.load();
  StoreTime(&effective, ApplyOffset(time, entered->offset, OffsetType == 1));
  Alarm1.store(effective);
  WinDismissDlg(hwndDlg, TRUE);
}

void CancelAlarm(HWND hwndDlg) {
  // Reduces the flag to 0 or 1 and changes no other setting. CheckAlarm rings for exactly 1, so a
  // loaded value such as 5 counts as active after this.
  AlarmActivated.store(AlarmActivated.load(std::memory_order_relaxed) != 0 ? 1 : 0,
                       std::memory_order_relaxed);
  WinDismissDlg(hwndDlg, FALSE);
}

}  // namespace

MRESULT AlarmDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      InitAlarmDialog(hwndDlg);
      // FALSE tells the dialog manager that the focus was not moved here, so it sets the default
      // one.
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) {
        // AcceptAlarm dismisses the dialog itself, and only on success. Returning here without
        // WinDefDlgProc is what keeps the dialog open after a refusal.
        AcceptAlarm(hwndDlg);
        return MRFROMLONG(0);
      }
      if (SHORT1FROMMP(mp1) == DID_CANCEL) {
        CancelAlarm(hwndDlg);
        return MRFROMLONG(0);
      }
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}
