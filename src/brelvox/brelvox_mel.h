// The maintenance event log: listing, saving and clearing.
#pragma once

#include <ctime>

// Lists the log's events; with filterTimeStamp above 0 only those of its day (UTC) and
// later. Exit status 0, 11 after a failure line, 13 when the BMC never has the log ready.
int bmc_ListSysLog(time_t filterTimeStamp);
// Clears the log, keeping an entry of the clearing when withLog is not 0.
int bmc_ClearManagementEventLog(int withLog);
