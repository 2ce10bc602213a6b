// The daily alarm: the beep tune or the system-modal box.
#pragma once

void CheckAlarm();  // last step of every statistics run
// Called when the statistics runs start again: the minutes they missed are not rung late.
void RestartAlarmReadings();
// Forgets the previous run's clock reading and the last ringing, as at process start.
void ResetAlarmTrigger();
