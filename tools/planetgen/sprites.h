// The small pictures that are not planets: star fields, mouse pointers and icons.
#pragma once

#include "picture.h"

namespace planetgen {

constexpr int kFirstStarField = 12007;
constexpr int kStarFields = 3;
constexpr int kFirstPointer = 12050;
constexpr int kPointers = 5;
constexpr int kAlarmIcon = 12005;
constexpr int kProgramIcon = 5555;

IndexedBitmap DrawStarField(int which);  // 0, 1, 2
IndexedBitmap DrawPointer(int which);    // 0 to 4
IndexedBitmap DrawAlarmIcon();
IndexedBitmap DrawProgramIcon(int size);  // 32 or 64

}  // namespace planetgen
