// The power-supply and battery commands: -pminfo [full], -psfruinfo, -pslhbinfo,
// -autodischarge <module> <day> and -discharge <module>.
#pragma once

#include "bvipmi.h"

int bmc_GetPMBusInfo(BOOL isFull);
int bmc_GetPMBusInfoFRU();
int bmc_GetBatteryInfo();
int bmc_AutoDischarge(int module, int day);
int bmc_Discharge(int module);

// A number of the battery commands: a whole decimal number (an optional sign and digits,
// nothing else) within [low, high].
enum class BatteryNumber { None, OutOfRange, Ok };
BatteryNumber parseBatteryNumber(const char* word, int low, int high, int* value);
