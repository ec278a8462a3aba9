// Handlers of the cold reset, the factory defaults and the wait for the BMC to come back.
#pragma once

int bmc_ColdReset();
int bmc_RemoveFactoryPasswordSetting(int option);  // -fd 1 (option 0), -fd 3 (option 1)
int bmc_RemoveFactoryPasswordSettingToWRENT();     // -fd 2
int bmc_FactoryDefault();                          // -fd -d
int bmc_FactoryDefaultAll(int bypassFRU);          // -fdl (1), -fde (0)
// Waits up to four minutes for the BMC to answer again; the exit status.
int waitBMCWakeup();
