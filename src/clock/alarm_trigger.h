// The daily alarm: the beep tune or the system-modal box.
#pragma once

void CheckAlarm();  // last step of every statistics run
// Forgets the previous run's clock reading, as at process start.
void ResetAlarmTrigger();
