// F1 pressed as a user would, on a real frame with the program's menu: the help window shows
// the panel of the highlighted menu item, or the frame's extended help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dlg.h"
#include "platform/help.h"
#include "platform/testing/dlg_seams.h"
#include "platform/testing/help_seams.h"
#include "platform/testing/win_seams.h"
#include "platform/win.h"
#include "platform/win/window_object.h"
#include "temp_dir.h"

namespace {

constexpr ULONG kFrameResources = 5555;

constexpr char kFixtureHelp[] =
    "::panel 11001 General help\nWhat the program does.\n"
    "::panel 11101 Alarms\nThe alarm.\n"
    "::panel 11104 Planets\nThe planets.\n"
    "::panel 11105 Next planet\nThe next one.\n";

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The menu that holds the item with command `id`, searched from `widget` down.
QMenu* MenuHolding(QWidget* widget, USHORT id, QAction** item) {
  // An action's data carries its command id. The search goes depth first, and item is set to the
  // action while the return value is the menu that directly holds it, since the key has to be sent
  // to that menu.
  for (QAction* action : widget->actions()) {
    if (action->data().toUInt() == id) {
      *item = action;
      // For an action found right on the menu bar the cast gives null, because a QMenuBar is no
      // QMenu; the caller then sees no menu although item is set.
      return qobject_cast<QMenu*>(widget);
    }
    if (action->menu() != nullptr) {
      if (QMenu* found = MenuHolding(action->menu(), id, item)) return found;
    }
  }
  return nullptr;
}

void PressF1(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // sendEvent runs the handlers before it returns, so the event may live on the stack and the help
  // window can be checked straight away.
  QApplication::sendEvent(widget, &press);
}

class HelpKeyOnFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zyl::testing::Reset();
    hab_ = WinInitialize(0);
    ASSERT_NE(hab_, NULLHANDLE);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    std::ofstream(dir_.path() / "ZYLORAN.HLP", std::ios::binary) << kFixtureHelp;
    // HELP has to name the directory before the help instance is created, because the help file is
    // looked up during that call.
    setenv("HELP", dir_.path().c_str(), 1);  // NOLINT(concurrency-mt-unsafe)

    ASSERT_TRUE(WinRegisterClass(hab_, "HelpKeyClient", ClientProc, 0, 0));
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_BORDER | FCF_ACCELTABLE;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "HelpKeyClient", "", 0,
                                NULLHANDLE, kFrameResources, &client_);
    ASSERT_NE(frame_, NULLHANDLE);
    WinSetWindowPos(frame_, HWND_TOP, 10, 10, 260, 111,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);

    HELPINIT init{};
    init.cb = sizeof init;
    init.phtHelpTable = PHELPTABLEFROMID(10000);
    init.pszHelpWindowTitle = const_cast<PSZ>("Zyloran v1.2 Help");
    init.pszHelpLibraryName = const_cast<PSZ>("ZYLORAN.HLP");
    instance_ = WinCreateHelpInstance(hab_, &init);
    // A help file or table that fails to load still yields a handle, so the return code has to be
    // checked too.
    ASSERT_EQ(init.ulReturnCode, 0U);
    ASSERT_TRUE(WinAssociateHelpInstance(instance_, frame_));
  }

  // Undoes the set-up from the inside out: instance, frame, queue, then anchor block. HELP is
  // cleared because it belongs to the whole process and would carry over to later tests.
  void TearDown() override {
    WinDestroyHelpInstance(instance_);
    WinDestroyWindow(frame_);
    zyl::testing::Reset();
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    unsetenv("HELP");  // NOLINT(concurrency-mt-unsafe)
  }

  QWidget* ActionBar() const {
    std::shared_ptr<zyl::win::WindowObject> bar = zyl::win::Find(WinWindowFromID(frame_, FID_MENU));
    return bar ? bar->Widget() : nullptr;
  }

  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  zyl::testing::TempDir dir_;
  HWND frame_ = NULLHANDLE;
  HWND client_ = NULLHANDLE;
  HWND instance_ = NULLHANDLE;
};

TEST_F(HelpKeyOnFrameTest, OverTheFrameShowsItsExtendedHelp) {
  std::shared_ptr<zyl::win::WindowObject> frame = zyl::win::Find(frame_);
  ASSERT_TRUE(frame && frame->Widget() != nullptr);
  PressF1(frame->Widget());
  EXPECT_TRUE(zyl::testing::QueryHelpWindow(instance_).open);
  EXPECT_EQ(zyl::testing::QueryHelpWindow(instance_).panel, 11001);
}

struct MenuItemCase {
  const char* name;
  USHORT item;
  USHORT panel;
};

class HelpKeyOnMenuTest : public HelpKeyOnFrameTest,
                          public ::testing::WithParamInterface<MenuItemCase> {};

TEST_P(HelpKeyOnMenuTest, ShowsThePanelOfTheHighlightedItem) {
  QWidget* bar = ActionBar();
  ASSERT_NE(bar, nullptr);
  QAction* item = nullptr;
  QMenu* menu = MenuHolding(bar, GetParam().item, &item);
  ASSERT_NE(menu, nullptr) << "no submenu holds item " << GetParam().item;
  // popup returns at once, where exec would wait in its own event loop, so the test can highlight
  // the item and press the key while the menu is open.
  menu->popup(QPoint(20, 20));
  menu->setActiveAction(item);
  PressF1(menu);
  menu->hide();
  const zyl::testing::HelpWindowState window = zyl::testing::QueryHelpWindow(instance_);
  EXPECT_TRUE(window.open);
  EXPECT_EQ(window.panel, GetParam().panel);
}

// Items 6120 and 6122 have different panels, 11104 and 11105, so the test notices when F1 takes
// the id of another item than the highlighted one.
const MenuItemCase kMenuItemCases[] = {
    {"SubmenuHolder", 6110, 11101},
    {"ItemInANestedMenu", 6122, 11105},
    {"SecondSubmenuHolder", 6120, 11104},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpKeyOnMenuTest, ::testing::ValuesIn(kMenuItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DialogCase {
  const char* name;
  ULONG dialog;
  USHORT panel;
};

class HelpKeyInDialogTest : public HelpKeyOnFrameTest,
                            public ::testing::WithParamInterface<DialogCase> {};

MRESULT PlainDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_P(HelpKeyInDialogTest, ShowsTheDialogsPanel) {
  zyl::testing::HelpWindowState whileOpen;
  // WinDlgBox does not return until the dialog is dismissed, so the key press and the look at the
  // help window happen in this hook, while the dialog is up. Without WinDismissDlg the test would
  // hang.
  zyl::testing::SetDialogHook([&](HWND dialog, ULONG) {
    zyl::testing::TypeKey(dialog, Qt::Key_F1);
    whileOpen = zyl::testing::QueryHelpWindow(instance_);
    WinDismissDlg(dialog, DID_OK);
  });
  WinDlgBox(HWND_DESKTOP, frame_, PlainDialogProc, NULLHANDLE, GetParam().dialog, nullptr);
  // The hook refers to whileOpen on this stack frame, so it must be gone before the function ends.
  zyl::testing::SetDialogHook(nullptr);
  EXPECT_TRUE(whileOpen.open);
  EXPECT_EQ(whileOpen.panel, GetParam().panel);
}

const DialogCase kDialogCases[] = {
    {"AlarmDialog", 15002, 11101},
    {"FirstPlanetPage", 15001, 11104},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpKeyInDialogTest, ::testing::ValuesIn(kDialogCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
