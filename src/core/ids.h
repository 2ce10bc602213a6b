// Resource and command ids that more than one subsystem names.
#pragma once

#include "platform/types.h"

// Frame resources: menu, accelerator table and program icon
constexpr ULONG ID_FRAME_RESOURCES = 5555;

// Timers of the client window
constexpr ULONG ID_TIMER_PLANETS = 666;
// Has to differ from ID_TIMER_PLANETS, because a window tells its timers apart by id.
constexpr ULONG ID_TIMER_STATS = 667;

// Window id of the program's message boxes
constexpr ULONG ID_MESSAGE_BOX = 256;

// Menu commands
constexpr USHORT IDM_SET = 6100;
// Command ids are 16 bits wide because WM_COMMAND carries the id in the low half of its first
// parameter, which AlarmDlgProc reads with SHORT1FROMMP.
constexpr USHORT IDM_ALARMS = 6110;
constexpr USHORT IDM_ALARMS_ACTIVE = 6111;
constexpr USHORT IDM_ALARM_MENU = 6112;
constexpr USHORT IDM_PLANETS = 6120;
constexpr USHORT IDM_PLANETS_ACTIVE = 6121;
constexpr USHORT IDM_NEXT = 6122;
constexpr USHORT IDM_PREVIOUS = 6123;
constexpr USHORT IDM_RANDOM = 6124;
constexpr USHORT IDM_PLANET_MENU = 6125;
constexpr USHORT IDM_STATISTICS = 6130;
constexpr USHORT IDM_STATS_OFF = 6131;
// The start value of StatsType and its default in the profile. The number itself is saved, so
// renumbering it would leave stored settings pointing at the old id. It must also fit a SHORT.
constexpr USHORT IDM_STATS_NUMERICAL = 6132;
constexpr USHORT IDM_STATS_GRAPHICAL = 6133;
constexpr USHORT IDM_STATS_ROTATE = 6134;
constexpr USHORT IDM_STATS_BOTH = 6135;
constexpr USHORT IDM_STATS_MOUNTAINOUS = 6136;
constexpr USHORT IDM_SWAP_OPTIONS = 6137;
constexpr USHORT IDM_SWAP_TOTAL_MEMORY = 6138;
constexpr USHORT IDM_SWAP_STARTING_SIZE = 6139;
constexpr USHORT IDM_DEFAULTS = 6140;
constexpr USHORT IDM_SAVE_NOW = 6141;
constexpr USHORT IDM_SPEED = 6150;
constexpr USHORT IDM_SLOW = 6151;
constexpr USHORT IDM_MEDIUM = 6152;
constexpr USHORT IDM_FAST = 6153;
constexpr USHORT IDM_ROTATION = 6154;
constexpr USHORT IDM_CLOCKWISE = 6155;
constexpr USHORT IDM_COUNTERCLOCKWISE = 6156;
constexpr USHORT IDM_STARS = 6170;
constexpr USHORT IDM_STARS_NONE = 6171;
// Saved in the profile as the value of StarType, so the same care applies as for
// IDM_STATS_NUMERICAL.
constexpr USHORT IDM_STARS_TYPE1 = 6172;
constexpr USHORT IDM_STARS_TYPE2 = 6173;
constexpr USHORT IDM_STARS_TYPE3 = 6174;
constexpr USHORT IDM_HIDE_MENU = 6185;
constexpr USHORT IDM_UNHIDE_ON_EXIT = 6186;
constexpr USHORT IDM_HIDE_ALL = 6188;
constexpr USHORT IDM_STARTUP_DIALOG = 6189;
constexpr USHORT IDM_FONTS = 6190;
constexpr USHORT IDM_FONT_DEFAULT = 6191;
// Serves as the value of FontType, which therefore holds a menu id although its type is BOOL. It
// is also written to the profile.
constexpr USHORT IDM_FONT_ZYLORAN = 6192;
constexpr USHORT IDM_POINTERS = 6198;
constexpr USHORT IDM_EXIT = 6200;
constexpr USHORT IDM_HIDE = 6300;
constexpr USHORT IDM_HELP = 6405;
constexpr USHORT IDM_USING_HELP = 6406;
constexpr USHORT IDM_GENERAL_HELP = 6407;
constexpr USHORT IDM_KEYS_HELP = 6408;
constexpr USHORT IDM_HELP_INDEX = 6409;
constexpr USHORT IDM_PRODUCT_INFO = 6410;

// Dialogs
constexpr ULONG IDD_STATUS = 7601;
constexpr ULONG IDD_PLANETS1 = 15001;
constexpr ULONG IDD_ALARM = 15002;
constexpr ULONG IDD_PLANETS2 = 15016;
constexpr ULONG IDD_ABOUT = 15017;
constexpr ULONG IDD_SWAP_PATH = 15018;
constexpr ULONG IDD_MAX_DRIVE = 15019;
constexpr ULONG IDD_PLANETS3 = 15023;

// Dialog controls that their procedures address
constexpr USHORT ID_STATUS_LINE = 7603;
constexpr USHORT ID_STATUS_BAR = 7604;
constexpr USHORT ID_MORE_PLANETS1 = 1233;
constexpr USHORT ID_MORE_PLANETS2 = 1234;
constexpr USHORT ID_ABOUT_INTERNET_INFO = 1235;
constexpr USHORT ID_ALARM_ACTIVE = 298;
// The state of this button decides the alarm type: checked stores 0, unchecked stores 1.
// ID_MUSIC_TYPE is set when the dialog opens but not queried.
constexpr USHORT ID_MESSAGE_BOX_TYPE = 15003;
constexpr USHORT ID_MUSIC_TYPE = 15004;
// The list offers 01 to 12, while the entry check also accepts a typed 0.
constexpr USHORT ID_HOUR = 15005;
constexpr USHORT ID_MINUTE = 15006;
// Queried alone when the dialog is accepted: if it is not checked, the time counts as p.m.
constexpr USHORT ID_AM = 15007;
constexpr USHORT ID_PM = 15008;
// Queried alone as well: if it is not checked, the offset is added to the time instead of taken
// off.
constexpr USHORT ID_BEFORE = 15011;
constexpr USHORT ID_AFTER = 15012;
// Filled with the same 00 to 59 texts as ID_MINUTE. Unlike the hour and minute fields it may be
// left unreadable, and the previous offset is then used.
constexpr USHORT ID_OFFSET = 15013;
constexpr USHORT ID_MESSAGE = 15014;
constexpr USHORT ID_SWAP_PATH_ENTRY = 7605;
constexpr USHORT ID_MAX_DRIVE_ENTRY = 7606;

// Strings
constexpr ULONG IDS_APP_TITLE = 13000;
constexpr ULONG IDS_CLASS_NOT_REGISTERED = 13001;
constexpr ULONG IDS_WINDOWS_NOT_CREATED = 13002;
constexpr ULONG IDS_HELP_LIBRARY = 13004;
constexpr ULONG IDS_HELP_TITLE = 13005;
constexpr ULONG IDS_HELP_LOAD_FAILED = 13006;
constexpr ULONG IDS_HELP_DISPLAY_FAILED = 13007;
constexpr ULONG IDS_STRING_LOAD_FAILED = 13008;
constexpr ULONG IDS_INI_OPEN_FAILED = 13009;
constexpr ULONG IDS_INI_CLOSE_FAILED = 13010;

// Pictures
constexpr ULONG ID_ALARM_ICON = 12005;
constexpr ULONG ID_STARS_TYPE1 = 12007;
constexpr ULONG ID_STARS_TYPE2 = 12008;
constexpr ULONG ID_STARS_TYPE3 = 12009;
constexpr ULONG ID_FIRST_POINTER = 12050;
// The three frames (1, 2, 3) and the thumbnail of planet 101..175
constexpr ULONG FrameBitmapId(LONG planet, int frame) { return (planet - 98) * 100 + frame; }
// Planet 101 gives 16001 and planet 175 gives 16075. The frames of the same planets run from 301
// to 7703, so the two ranges do not meet.
constexpr ULONG ThumbnailId(LONG planet) { return planet + 15900; }

// Help
constexpr ULONG ID_HELP_TABLE = 10000;
constexpr USHORT PANEL_KEYS_HELP = 11407;
constexpr USHORT PANEL_INTERNET_INFO = 11408;
