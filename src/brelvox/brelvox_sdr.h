// The -sdr command: the sensor listing, the SDR version and the deletion of a record.
#pragma once

#include "bvipmi.h"

int bmc_GetSDR(BOOL isFull);
int bmc_GetSDRVer();
int bmc_SetSDRVer(BYTE majorVer, BYTE minorVer);
int bmc_DeleteSDRRecord(int sdrRecord);

// Command-line values of -sdr: a record ID (a whole decimal number from 0 to 65535) and a
// version byte (a decimal integer from 0 to 255, text after its digits ignored). False
// when the word holds none.
bool parseSDRRecordID(const char* word, int* id);
bool parseSDRVersionByte(const char* word, int* value);
