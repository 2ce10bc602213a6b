// Help manager: help instances over the help file, keyed by panel numbers.
#pragma once

#include "platform/types.h"

constexpr ULONG HM_DISPLAY_HELP = 0x0222;
constexpr ULONG HM_EXT_HELP = 0x0223;
constexpr ULONG HM_HELP_INDEX = 0x022A;
constexpr ULONG HM_KEYS_HELP = 0x022C;
constexpr ULONG HM_ERROR = 0x022E;
constexpr ULONG HM_QUERY_KEYS_HELP = 0x0230;
constexpr ULONG HM_RESOURCEID = 0;

// Help table given in its resource-id form: 0xFFFF0000 | id.
inline void* PHELPTABLEFROMID(USHORT id) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0xFFFF0000U | id));  // NOLINT
}

struct HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;
  PSZ pszTutorialName;
  void* phtHelpTable;
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;
  ULONG fShowPanelId;
  PSZ pszHelpLibraryName;
};

HWND WinCreateHelpInstance(HAB hab, HELPINIT* phinitHMInitStructure);
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
