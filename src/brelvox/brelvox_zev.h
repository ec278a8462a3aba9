// The -zev commands: the host agent's information, and the commands that pause, resume,
// refresh and clear its data collection or set its update period.
#pragma once

#include "bvipmi.h"
#include "zev_util.h"

int bmc_ZEVInfo();
int bmc_ZEVPause();
int bmc_ZEVResume();
int bmc_ZEVRefresh();
int bmc_ZEVClear();
int bmc_ZEVPeriod(int period);

// The last update time (4 bytes, seconds since 1970, LSB first) as text into the record.
void setLastUpdateTime(ZEVInfo* zevinfo, const BYTE* lastUpdateTime);
void printZEVInfo(const ZEVInfo* zevinfo);

// The period of -zev period: a whole decimal number from 1 to 60, nothing else in the word.
bool parseZevPeriod(const char* word, int* period);
