// The -nm command: the Management Engine guard and the Node Manager handlers.
#pragma once

#include "bvipmi.h"

// The guard of every -nm command that talks to the ME: returns only when the ME was found.
void detectNMStatus();
[[noreturn]] void printNMErrMessageAndExit(BYTE code);

int bmc_GetNMSDR();
int bmc_GetSELTime();
int bmc_GetDeviceID();
int bmc_NMReset();
int bmc_NMReset2Default();
int bmc_NMUpdateMode();
int bmc_NMSelfTest();
int bmc_ListImagesInfo();
int bmc_OEMGetPower();
int bmc_OEMGetTemp();
int bmc_GetPTState(char state);
int bmc_GetHostCPUData();
int bmc_CPUMemTemp();
