// The entry fields of the start-up dialogs as a user types into them: the text they open with,
// and the text they hold again after an error box, is selected, so that typing replaces it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/ids.h"
#include "core/state.h"
#include "dialog_text.h"
#include "platform/dlg.h"
#include "platform/testing/dlg_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "stats/swap_drive_dialogs.h"

namespace {

// Rows print as their names in test listings.
template <typename Row>
requires requires(const Row& row) { row.name; }
// googletest finds this overload by argument-dependent lookup, so it has to share the unnamed
// namespace with the row types.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

constexpr ULONG kSwapEntry = 7605;
constexpr ULONG kDriveEntry = 7606;

using zyl::testing::ItemText;

// Sends one TypeKey per character, with the character itself as the text. Lowercase letters get
// their key code by offset, so 'e' becomes kKeyA + 4, while '1' passes its own character code.
void Type(HWND dialog, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    const char one[2] = {*c, '\0'};
    const int key = *c >= 'a' && *c <= 'z' ? zyl::testing::kKeyA + (*c - 'a') : *c;
    zyl::testing::TypeKey(dialog, key, one);
  }
}

class EntryFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetApplicationState();
    zyl::testing::Reset();
    hab.store(WinInitialize(0));
    std::strcpy(reinterpret_cast<char*>(szAppName), "Zyloran v1.2");
  }
  void TearDown() override {
    // The hook set by Run refers to Run's act argument, which does not outlive the test body, so
    // the hook must not stay installed.
    zyl::testing::SetDialogHook(nullptr);
    zyl::testing::Reset();
    WinTerminate(hab.load());
  }

  // WinDlgBox is modal and returns only once the dialog is dismissed, so the hook must be
  // installed first and act must do all the typing and reading. Results leave through the
  // variables that act captures.
  static void Run(PFNWP proc, ULONG id, const std::function<void(HWND)>& act) {
    zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
      act(dialog);
      WinDismissDlg(dialog, DID_CANCEL);
    });
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, proc, NULLHANDLE, id, nullptr);
  }
};

struct OpeningCase {
  const char* name;
  PFNWP proc;
  ULONG dialog;
  ULONG entry;
  UCHAR* startField;
  std::size_t startSize;
  const char* startText;
};

class EntryOpensSelectedTest : public EntryFieldTest,
                               public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(EntryOpensSelectedTest, TypingReplacesTheStartingText) {
  const OpeningCase& c = GetParam();
  // strncpy never writes the last byte of the field here; a text of startSize - 1 characters
  // relies on that byte already being zero.
  std::strncpy(reinterpret_cast<char*>(c.startField), c.startText, c.startSize - 1);
  std::string shown;
  std::string typed;
  Run(c.proc, c.dialog, [&](HWND dialog) {
    shown = ItemText(dialog, c.entry);
    // If the old text were not selected, "M" would become "Me" or "eM" instead of "e".
    Type(dialog, "e");
    typed = ItemText(dialog, c.entry);
  });
  EXPECT_EQ(shown, c.startText);
  EXPECT_EQ(typed, "e");
}

const OpeningCase kOpeningCases[] = {
    {"DriveDialog", DriveSetDlgProc, IDD_MAX_DRIVE, kDriveEntry, OrigDriveLetter,
     sizeof OrigDriveLetter, "M"},
    {"SwapDialog", SwapSetDlgProc, IDD_SWAP_PATH, kSwapEntry, OrigSwapFilePath,
     sizeof OrigSwapFilePath, "C:\\OS2\\OLD"},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, EntryOpensSelectedTest, ::testing::ValuesIn(kOpeningCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A real error box, dismissed by the user with Enter; the field has the focus again after it.
TEST_F(EntryFieldTest, DriveFieldIsSelectedAgainAfterTheErrorBox) {
  std::strcpy(reinterpret_cast<char*>(OrigDriveLetter), "M");
  std::vector<std::string> boxTexts;
  QTimer dismisser;
  // The error box runs its own event loop and holds up the typing below, so a repeating timer
  // closes it from inside that loop. Ticks that find no message box on top do nothing, because the
  // cast gives null.
  QObject::connect(&dismisser, &QTimer::timeout, [&boxTexts] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxTexts.push_back(box->text().toStdString());
      box->accept();
    }
  });
  dismisser.start(20);
  std::string afterBox;
  Run(DriveSetDlgProc, IDD_MAX_DRIVE, [&](HWND dialog) {
    Type(dialog, "1");
    zyl::testing::TypeKey(dialog, zyl::testing::kKeyReturn);
    zyl::testing::PumpMessages();
    Type(dialog, "f");
    afterBox = ItemText(dialog, kDriveEntry);
    zyl::testing::TypeKey(dialog, zyl::testing::kKeyReturn);
  });
  // Exactly one entry: "1" is refused, and the later "f" brings up no second box.
  EXPECT_EQ(boxTexts, std::vector<std::string>{"Invalid Drive Letter!"});
  EXPECT_EQ(afterBox, "f");
  // Drive letters count from A as 1, so f gives 6.
  EXPECT_EQ(HighDriveLetter, 6);
}

}  // namespace
