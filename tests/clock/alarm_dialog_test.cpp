// The alarm settings dialog as a real dialog: what it shows, what "~Set" computes and refuses.
#include "clock/alarm_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/ids.h"
#include "core/state.h"
#include "dialog_text.h"
#include "platform/dlg.h"
#include "platform/testing/dlg_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"

namespace {

// Opens the alarm dialog through WinDlgBox, works its controls from a hook while it is open, and
// afterwards checks the global alarm settings it left behind. The fixture puts those globals back
// to known defaults before a test, and Run wraps the opening, the hook and the closing. Two tables
// feed the parameterised suites: one of accepted times with the alarm time they must give, one of
// bad fields with the message they must raise. A refused or cancelled dialog has to leave the
// settings exactly as they were, which is checked by comparing snapshots.
constexpr ULONG kActive = 298;
constexpr ULONG kMessageBoxType = 15003;
constexpr ULONG kMusicType = 15004;
constexpr ULONG kHour = 15005;
constexpr ULONG kMinute = 15006;
constexpr ULONG kAm = 15007;
constexpr ULONG kPm = 15008;
constexpr ULONG kBefore = 15011;
constexpr ULONG kAfter = 15012;
constexpr ULONG kOffset = 15013;
constexpr ULONG kMessage = 15014;
// Given by the hook after "~Set": the result only when "~Set" left the dialog open.
constexpr ULONG kStayedOpen = 99;

using zyl::testing::ItemText;

// A nonzero check state counts as checked.
bool IsChecked(HWND dialog, ULONG id) {
  return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
}

AlarmMessageText MessageOf(const char* text) {
  AlarmMessageText message{};
  // The array starts zeroed and the copy stops one short of its end, so a text that is too long is
  // cut and still terminated.
  std::strncpy(message.data(), text, message.size() - 1);
  return message;
}

// Shared set-up for the dialog tests. The settings are globals, so a test that needs other values
// assigns them after SetUp and before Run, because the dialog fills its controls from them.
class AlarmDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first: run later, it could undo the window handle and the defaults stored
    // below.
    ResetApplicationState();
    zyl::testing::Reset();
    hab.store(WinInitialize(0));
    LoadProfileDefaults();
  }
  void TearDown() override {
    zyl::testing::SetDialogHook(nullptr);
    zyl::testing::Reset();
    WinTerminate(hab.load());
  }

  static void LoadProfileDefaults() {
    // Alarm1 is the time the alarm goes off, with the offset applied; Alarm1Saved is the time as
    // entered, on the 24-hour scale. With an offset of 0 the two agree.
    Alarm1.store(DATETIME{12, 0, 0, 0, 0, 0, 0, 0, 0});
    Alarm1Saved = DATETIME{12, 0, 0, 0, 0, 0, 0, 0, 0};
    AlarmActivated.store(0);
    Offset = 0;
    // 1 stands for AM here, for "before" in OffsetType and for music in AlarmType; 0 stands for
    // PM, "after" and the message box.
    AmPm = 1;
    OffsetType = 1;
    AlarmType.store(1);
    AlarmMessage.store(MessageOf("Alarm is ringing!"));
  }

  // Opens the dialog, lets act work on it and returns the dialog's result. A TRUE or FALSE comes
  // from the dialog's own closing, as the dismissal after act counts only if it is still open.
  ULONG Run(const std::function<void(HWND)>& act) {
    // The hook refers to act, which ends with this call, so no dialog may open after Run returns
    // until another Run or TearDown has replaced the hook.
    zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
      act(dialog);
      WinDismissDlg(dialog, kStayedOpen);
    });
    return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, AlarmDlgProc, NULLHANDLE, IDD_ALARM, nullptr);
  }

  static void Enter(HWND dialog, const char* hour, const char* minute, const char* offset) {
    WinSetDlgItemText(dialog, kHour, hour);
    WinSetDlgItemText(dialog, kMinute, minute);
    WinSetDlgItemText(dialog, kOffset, offset);
  }
};

TEST_F(AlarmDialogTest, ShowsTheProfileDefaults) {
  Run([](HWND dialog) {
    EXPECT_EQ(ItemText(dialog, kHour), "12");
    EXPECT_EQ(ItemText(dialog, kMinute), "00");
    EXPECT_EQ(ItemText(dialog, kOffset), "00");
    EXPECT_EQ(ItemText(dialog, kMessage), "Alarm is ringing!");
    EXPECT_TRUE(IsChecked(dialog, kAm));
    EXPECT_FALSE(IsChecked(dialog, kPm));
    EXPECT_TRUE(IsChecked(dialog, kMusicType));
    EXPECT_FALSE(IsChecked(dialog, kMessageBoxType));
    EXPECT_TRUE(IsChecked(dialog, kBefore));
    EXPECT_FALSE(IsChecked(dialog, kActive));
  });
}

TEST_F(AlarmDialogTest, ShowsAPmHourOnTheTwelveHourClockAndTheSavedHourZero) {
  // 19 with PM set is shown less 12, as 07. The second part covers hour 0 with AM, which is shown
  // as 00 and not turned into 12.
  Alarm1Saved = DATETIME{19, 5, 0, 0, 0, 0, 0, 0, 0};
  AmPm = 0;
  OffsetType = 0;
  Run([](HWND dialog) {
    EXPECT_EQ(ItemText(dialog, kHour), "07");
    EXPECT_EQ(ItemText(dialog, kMinute), "05");
    EXPECT_TRUE(IsChecked(dialog, kPm));
    EXPECT_TRUE(IsChecked(dialog, kAfter));
  });
  Alarm1Saved = DATETIME{};
  AmPm = 1;
  Run([](HWND dialog) { EXPECT_EQ(ItemText(dialog, kHour), "00"); });
}

TEST_F(AlarmDialogTest, ListsOfferTheHoursAndMinutes) {
  Run([](HWND dialog) {
    // Each list holds its items behind the entry; the entry text stays as set.
    auto items = [&](ULONG id) {
      // LM_INSERTITEM answers with the zero-based place of the new item, which at the end of the
      // list equals the number of items before it. The probe item stays in the list, so a second
      // call for the same list would give one more.
      return SHORT1FROMMR(WinSendDlgItemMsg(
          dialog, id, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP("xx")));
    };
    EXPECT_EQ(items(kHour), 12);
    EXPECT_EQ(items(kMinute), 60);
    EXPECT_EQ(items(kOffset), 60);
    EXPECT_EQ(ItemText(dialog, kHour), "12");
  });
}

// One accepted entry and its outcome. savedHour is the entered hour on the 24-hour scale before
// the offset; alarmHour and alarmMinute are the time after it.
struct AlarmCase {
  const char* name;
  const char* hour;
  const char* minute;
  bool am;
  const char* offset;
  bool before;
  UCHAR savedHour;
  UCHAR alarmHour;
  UCHAR alarmMinute;
};

// PM adds 12 to the entered hour and AM adds nothing, so 12 PM is 24, 0 PM is 12 and 12 AM is
// noon. The offset then carries over the hour: 12:50 PM is 24:50, and 15 minutes after it is 1:05.
// Going back, 1:10 less 15 gives hour 24, minute 55, while 0:05 less 10 gives 23:55. Midnight
// reached by an offset is thus written as 24, not 0.
constexpr AlarmCase kAlarmCases[] = {
    {"SevenTenAmFifteenBefore", "07", "10", true, "15", true, 7, 6, 55},
    {"SevenFiftyAmTenAfter", "07", "50", true, "10", false, 7, 8, 0},
    {"OneTenAmFifteenBeforeIsHour24", "01", "10", true, "15", true, 1, 24, 55},
    {"TwelveFiftyPmFifteenAfterWrapsToOne", "12", "50", false, "15", false, 24, 1, 5},
    {"ElevenThirtyPmThirtyAfterIsHour24", "11", "30", false, "30", false, 23, 24, 0},
    {"NineAmNoOffset", "09", "00", true, "00", true, 9, 9, 0},
    {"TwelveAmIsNoon", "12", "00", true, "00", false, 12, 12, 0},
    {"OffsetEqualToMinuteStaysInTheHour", "05", "15", false, "15", true, 17, 17, 0},
    {"HourZeroAmBeforeGoesToHour23", "00", "05", true, "10", true, 0, 23, 55},
    {"HourZeroPmIsTwelve", "00", "20", false, "00", true, 12, 12, 20},
};

class AlarmTimeTest : public AlarmDialogTest, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(AlarmTimeTest, SetKeepsTheEnteredTimeAndAppliesTheOffset) {
  const AlarmCase& c = GetParam();
  const ULONG result = Run([&](HWND dialog) {
    Enter(dialog, c.hour, c.minute, c.offset);
    zyl::testing::ClickControl(dialog, c.am ? kAm : kPm);
    zyl::testing::ClickControl(dialog, c.before ? kBefore : kAfter);
    zyl::testing::ClickControl(dialog, DID_OK);
  });
  EXPECT_EQ(result, TRUE);
  // The saved hour must not show the offset: for 7:10 AM with 15 before it stays 7 while the alarm
  // hour becomes 6.
  EXPECT_EQ(Alarm1Saved.hours, c.savedHour);
  EXPECT_EQ(Alarm1.load().hours, c.alarmHour);
  EXPECT_EQ(Alarm1.load().minutes, c.alarmMinute);
  EXPECT_EQ(AmPm, c.am ? 1U : 0U);
  EXPECT_EQ(OffsetType, c.before ? 1U : 0U);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, AlarmTimeTest, ::testing::ValuesIn(kAlarmCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every alarm setting the dialog can change, to compare before and after.
struct AlarmSettings {
  BOOL activated;
  LONG offset;
  BOOL amPm;
  BOOL type;
  BOOL offsetType;
  // Held as a string so that the comparison looks at the characters, not at a pointer.
  std::string message;
  UCHAR savedHour, savedMinute, alarmHour, alarmMinute;
  bool operator==(const AlarmSettings&) const = default;
};

AlarmSettings CurrentSettings() {
  // The values are matched to the members by position, so their order must follow the struct.
  return {AlarmActivated.load(),
          Offset,
          AmPm,
          AlarmType.load(),
          OffsetType,
          AlarmMessage.load().data(),
          Alarm1Saved.hours,
          Alarm1Saved.minutes,
          Alarm1.load().hours,
          Alarm1.load().minutes};
}

// One setting that "~Set" must refuse, with the message it must give. The bad value comes either
// from the stored settings or from the typed texts.
struct RefusedCase {
  const char* name;
  // As a hand-edited profile leaves them (the dialog shows them), then as typed: nullptr keeps
  // the shown text.
  UCHAR savedHour;
  UCHAR savedMinute;
  LONG savedOffset;
  // The three texts go together: a null hour means that none of them is typed.
  const char* hour;
  const char* minute;
  const char* offset;
  const char* message;
};

constexpr const char* kHourRange = "The hour of the alarm time must be from 0 to 12.";
constexpr const char* kMinuteRange = "The minute of the alarm time must be from 0 to 59.";
constexpr const char* kOffsetRange = "The time offset must be from 0 to 59 minutes.";

// The first row has a bad minute and a bad offset and expects the minute's message, so the minute
// is checked before the offset. Hour 300 does not fit the one-byte field and arrives as 300 - 256
// = 44. An hour that is not a number gets the same message as one out of range.
constexpr RefusedCase kRefusedCases[] = {
    {"ProfileMinute75AndOffset99", 8, 75, 99, nullptr, nullptr, nullptr, kMinuteRange},
    {"ProfileOffset99", 8, 30, 99, nullptr, nullptr, nullptr, kOffsetRange},
    {"ProfileHour300CutTo44", 44, 0, 0, nullptr, nullptr, nullptr, kHourRange},
    {"HourThirteen", 12, 0, 5, "13", "00", "05", kHourRange},
    {"HourNotANumber", 12, 0, 5, "ab", "00", "05", kHourRange},
    {"MinuteSixty", 12, 0, 5, "07", "60", "05", kMinuteRange},
    {"MinuteEmpty", 12, 0, 5, "07", "", "05", kMinuteRange},
    {"OffsetSixty", 12, 0, 5, "07", "00", "60", kOffsetRange},
};

class AlarmRefusalTest : public AlarmDialogTest, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  void SetUp() override {
    // The base set-up runs first, because it loads the defaults that the case then overrides. AmPm
    // stays at AM, so the saved hour is shown without taking 12 off.
    AlarmDialogTest::SetUp();
    const RefusedCase& c = GetParam();
    Alarm1Saved = DATETIME{c.savedHour, c.savedMinute, 0, 0, 0, 0, 0, 0, 0};
    Offset = c.savedOffset;
    // Records the box and answers it at once, so that the dialog carries on without a user.
    zyl::testing::SetMessageBoxHandler([this](const zyl::testing::MessageBoxCall& call) {
      boxes_.push_back(call);
      return MBID_OK;
    });
  }

  // Changes every other control, then asks for "~Set".
  static void ChangeEverythingAndSet(HWND dialog) {
    const RefusedCase& c = GetParam();
    if (c.hour != nullptr) Enter(dialog, c.hour, c.minute, c.offset);
    // These clicks move the controls away from the defaults, so a setting taken over in spite of
    // the refusal shows up in the comparison.
    zyl::testing::ClickControl(dialog, kActive);
    zyl::testing::ClickControl(dialog, kPm);
    zyl::testing::ClickControl(dialog, kAfter);
    zyl::testing::ClickControl(dialog, kMessageBoxType);
    WinSetDlgItemText(dialog, kMessage, "Changed");
    zyl::testing::ClickControl(dialog, DID_OK);
  }

  std::vector<zyl::testing::MessageBoxCall> boxes_;
};

TEST_P(AlarmRefusalTest, SetNamesTheFieldAndItsRangeAndTakesNothing) {
  const AlarmSettings before = CurrentSettings();
  HWND focusAfterBox = NULLHANDLE;
  HWND refusedField = NULLHANDLE;
  const ULONG result = Run([&](HWND dialog) {
    ChangeEverythingAndSet(dialog);
    // Focus and field are read inside the hook, while the dialog's windows still exist.
    focusAfterBox = WinQueryFocus(HWND_DESKTOP);
    // This compares pointers, which works because the table uses these same constants. A row with
    // its message written out as a literal could fall through to the offset field.
    const ULONG fieldId = GetParam().message == kHourRange     ? kHour
                          : GetParam().message == kMinuteRange ? kMinute
                                                               : kOffset;
    refusedField = WinWindowFromID(dialog, fieldId);
  });
  EXPECT_EQ(result, kStayedOpen);
  ASSERT_EQ(boxes_.size(), 1U);
  EXPECT_EQ(boxes_[0].text, GetParam().message);
  EXPECT_EQ(CurrentSettings(), before);
  // Both handles start as NULLHANDLE; without this check the next one could pass with no field
  // found and no focus set.
  EXPECT_NE(refusedField, NULLHANDLE);
  EXPECT_EQ(focusAfterBox, refusedField) << "the focus goes back to the refused field";
}

TEST_P(AlarmRefusalTest, CancelAfterARefusedSetRestoresWhatTheDialogOpenedWith) {
  const AlarmSettings before = CurrentSettings();
  const ULONG result = Run([](HWND dialog) {
    ChangeEverythingAndSet(dialog);
    zyl::testing::ClickControl(dialog, DID_CANCEL);
  });
  // FALSE shows that Cancel itself closed the dialog, before the hook's own dismissal could count.
  EXPECT_EQ(result, FALSE);
  EXPECT_EQ(CurrentSettings(), before);
}

INSTANTIATE_TEST_SUITE_P(BadFields, AlarmRefusalTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmDialogTest, ARefusedFieldPickedAgainIsSet) {
  // Minute 75 makes the first "~Set" fail. The same open dialog must then accept 45, and with the
  // offset at 0 the alarm is at exactly 8:45.
  Alarm1Saved = DATETIME{8, 75, 0, 0, 0, 0, 0, 0, 0};
  zyl::testing::SetMessageBoxHandler([](const zyl::testing::MessageBoxCall&) { return MBID_OK; });
  const ULONG result = Run([](HWND dialog) {
    zyl::testing::ClickControl(dialog, DID_OK);
    WinSetDlgItemText(dialog, kMinute, "45");
    zyl::testing::ClickControl(dialog, DID_OK);
  });
  EXPECT_EQ(result, TRUE);
  EXPECT_EQ(Alarm1.load().hours, 8);
  EXPECT_EQ(Alarm1.load().minutes, 45);
}

TEST_F(AlarmDialogTest, ASavedHourThatDoesNotFitPmIsShownOutOfRangeAndRefused) {
  // With PM set the dialog takes 12 off the saved hour, and 7 - 12 is below 0. What is shown must
  // still be two digits and above 12, so that "~Set" refuses it rather than taking it for a valid
  // hour.
  Alarm1Saved = DATETIME{7, 30, 0, 0, 0, 0, 0, 0, 0};
  AmPm = 0;
  int boxes = 0;
  zyl::testing::SetMessageBoxHandler([&](const zyl::testing::MessageBoxCall&) {
    ++boxes;
    return MBID_OK;
  });
  const ULONG result = Run([](HWND dialog) {
    const std::string shown = ItemText(dialog, kHour);
    EXPECT_EQ(shown.size(), 2U);
    EXPECT_GT(std::stoi(shown), 12);
    zyl::testing::ClickControl(dialog, DID_OK);
  });
  EXPECT_EQ(result, kStayedOpen);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(Alarm1Saved.hours, 7);
}

TEST_F(AlarmDialogTest, AnOffsetThatIsNoNumberKeepsTheOldOne) {
  Offset = 7;
  Run([](HWND dialog) {
    // Unlike a bad hour or minute, an offset that is not a number is no error: the old 7 stays in
    // force. With "before" as the default, 8:30 becomes 8:23.
    Enter(dialog, "08", "30", "x");
    zyl::testing::ClickControl(dialog, DID_OK);
  });
  EXPECT_EQ(Offset, 7);
  EXPECT_EQ(Alarm1.load().hours, 8);
  EXPECT_EQ(Alarm1.load().minutes, 23);
}

TEST_F(AlarmDialogTest, MessageTextIsTakenOnlyForTheMessageBoxAndCutToItsField) {
  const std::string longText(50, 'm');
  Run([&](HWND dialog) {
    // Music is the default type, so the typed text must be dropped although "~Set" succeeds.
    WinSetDlgItemText(dialog, kMessage, "Wake up");
    zyl::testing::ClickControl(dialog, DID_OK);
  });
  EXPECT_STREQ(AlarmMessage.load().data(), "Alarm is ringing!") << "Music keeps the old text";
  EXPECT_EQ(AlarmType.load(), 1U);

  Run([&](HWND dialog) {
    // The text is typed before the type is picked, so picking the message box must not clear the
    // entry. Of the 50 characters 35 are kept.
    WinSetDlgItemText(dialog, kMessage, longText.c_str());
    zyl::testing::ClickControl(dialog, kMessageBoxType);
    zyl::testing::ClickControl(dialog, DID_OK);
  });
  EXPECT_EQ(std::string(AlarmMessage.load().data()), std::string(35, 'm'));
  EXPECT_EQ(AlarmType.load(), 0U);
}

TEST_F(AlarmDialogTest, EscapeIsCancelAndChangesNothing) {
  // Starts from active, unlike the default, so that the click below is an attempt to switch the
  // alarm off that Escape has to discard along with the typed time.
  AlarmActivated.store(1);
  const ULONG result = Run([](HWND dialog) {
    Enter(dialog, "03", "45", "10");
    zyl::testing::ClickControl(dialog, kActive);
    zyl::testing::TypeKey(dialog, zyl::testing::kKeyEscape);
  });
  EXPECT_EQ(result, FALSE);
  EXPECT_EQ(AlarmActivated.load(), 1U);
  EXPECT_EQ(Alarm1Saved.hours, 12);
  EXPECT_EQ(Offset, 0);
}

}  // namespace
