// The small pictures that are not planets: star fields, mouse pointers and icons.
#pragma once

#include "core/ids.h"
#include "picture.h"

namespace planetgen {

constexpr int kFirstStarField = ID_STARS_TYPE1;
constexpr int kStarFields = 3;
constexpr int kFirstPointer = ID_FIRST_POINTER;
constexpr int kPointers = 5;
constexpr int kAlarmIcon = ID_ALARM_ICON;
constexpr int kProgramIcon = ID_FRAME_RESOURCES;

IndexedBitmap DrawStarField(int which);  // 0, 1, 2
IndexedBitmap DrawPointer(int which);    // 0 to 4
IndexedBitmap DrawAlarmIcon();
// The program icon is drawn afresh at each size the desktop asks for, smallest first.
constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
IndexedBitmap DrawProgramIcon(int size);  // one of kProgramIconSizes

}  // namespace planetgen
