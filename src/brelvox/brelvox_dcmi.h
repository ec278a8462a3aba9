// The -dcmi command: capabilities, power reading, the controller identifier string.
#pragma once

int bmc_ListCapabilities();
int bmc_GetDCMIPower();
int bmc_GetDCMICtlIDString();
int bmc_SetDCMICtlIDString(const char* text);
