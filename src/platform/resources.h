// The program's resources as the layer reads them: menus, accelerators, strings, dialog
// templates, help tables, bitmaps, pointers and icons. The data lives in resources/; each
// Find function returns nullptr for an id the program does not have.
#pragma once

#include <cstddef>
#include <span>

#include "platform/types.h"

namespace zyl::res {

// ---- menus: items in display order; level 1 is the action bar itself
struct MenuItem {
  int level;
  USHORT id;         // 65535 for separators
  const char* text;  // code page 437, "~" before the mnemonic; nullptr for separators
  USHORT style;      // MIS_TEXT, MIS_TEXT | MIS_SUBMENU, MIS_SEPARATOR
  USHORT attribute;  // MIA_CHECKED, MIA_DISABLED
};
struct Menu {
  ULONG id;
  std::span<const MenuItem> items;
};
const Menu* FindMenu(ULONG id);

// ---- accelerators
struct Accelerator {
  USHORT flags;  // AF_CHAR | AF_ALT, AF_VIRTUALKEY
  USHORT key;    // a character, or a VK_ code
  USHORT command;
};
struct AcceleratorTable {
  ULONG id;
  std::span<const Accelerator> entries;
};
const AcceleratorTable* FindAcceleratorTable(ULONG id);

// ---- strings (code page 437)
const char* FindString(ULONG id);

// ---- dialog templates: positions and sizes in dialog units, origin lower-left of the owner
// (or of the screen for screen-aligned dialogs)
enum class ControlKind {
  Text,    // static text
  Bitmap,  // static bitmap; resource = bitmap id
  Icon,    // static icon; resource = icon id
  GroupBox,
  Frame,       // foreground-colour frame
  FilledRect,  // foreground-colour filled rectangle
  PushButton,
  DefaultPushButton,
  AutoRadioButton,
  AutoCheckBox,
  EntryField,
  DropDownList,
};
struct DialogControl {
  ControlKind kind;
  USHORT id;
  const char* text;  // code page 437; may be nullptr
  SHORT x, y, cx, cy;
  ULONG style;       // WS_GROUP, WS_TABSTOP, WS_VISIBLE and the text alignment flags below
  ULONG resource;    // bitmap or icon id
  const char* font;  // "8.Helv", or nullptr for the dialog's font
  LONG foreground;   // RGB 0xRRGGBB, or -1 for the default
  USHORT textLimit;  // entry fields; 0 for the default
};
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_RIGHT = 0x0200;
constexpr ULONG DT_TOP = 0x0000;
constexpr ULONG DT_VCENTER = 0x0400;
constexpr ULONG DT_BOTTOM = 0x0800;
// Fields in reading order; a handful of templates, so the padding does not matter.
struct DialogTemplate {  // NOLINT(clang-analyzer-optin.performance.Padding)
  ULONG id;
  const char* title;  // code page 437
  SHORT x, y, cx, cy;
  bool screenAligned;  // position relative to the screen, not the owner
  ULONG frameFlags;    // FCF_TITLEBAR, FCF_SYSMENU, FCF_BORDER ...
  ULONG style;         // WS_VISIBLE, WS_CLIPSIBLINGS, WS_SAVEBITS
  const char* font;    // "8.Helv", or nullptr for the system's default
  std::span<const DialogControl> controls;
};
const DialogTemplate* FindDialog(ULONG id);

// ---- help tables
struct HelpTableEntry {
  USHORT window;
  USHORT subtable;
  USHORT extendedPanel;
};
struct HelpSubtableEntry {
  USHORT item;
  USHORT panel;
};
std::span<const HelpTableEntry> FindHelpTable(ULONG id);
std::span<const HelpSubtableEntry> FindHelpSubtable(ULONG id);

// ---- pictures: bitmap files (BMP with their own palettes), pointers and icons
struct Binary {
  ULONG id;
  const unsigned char* data;
  std::size_t size;
};
const Binary* FindBitmap(ULONG id);
// A pointer is a 32 x 32 BMP whose RGB 255, 0, 255 pixels are transparent; hot spot (16, 16).
const Binary* FindPointer(ULONG id);
// An icon is one BMP per size (icon 5555: 32 x 32 and 64 x 64), RGB 255, 0, 255 transparent.
std::span<const Binary> FindIconImages(ULONG id);

}  // namespace zyl::res
