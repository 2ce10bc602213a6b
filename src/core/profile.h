// The settings in the profile "ZYLORAN.INI", application "Zyloran".
#pragma once

void GetINIInfo();
void SaveINIInfo();
void SaveSwapInINI();
