// The daily alarm: the beep tune or the system-modal box.
#pragma once

void CheckAlarm();  // last step of every statistics run
