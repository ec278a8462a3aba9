// The -fru command: its handlers, the FRU image as read, and the shared read and write
// steps of the handlers.
#pragma once

#include <cstddef>

#include "bvipmi.h"
#include "fru_util.h"

// The FRU image as read from the BMC, and how many bytes the read covers.
extern BYTE fruData[kFruImageMax];
extern int fruDataLength;

int bmc_GetFRUInfo();
int bmc_GetFRUList();
int bmc_GetFRUField(const char* field);
int bmc_SetFRUField(const char* field, const char* value);
int bmc_DMIToFRU(char* const* values);
int bmc_GetFRUVer();
int bmc_SetFRUVer(BYTE majorVer, BYTE minorVer);
int bmc_ShowFRUHelp();
int bmc_ShowChassisTypeHelp();
int bmc_BackupFRU(const char* fileName);
int bmc_RestoreFRU(const char* fileName);
int bmc_BackupFRUToText(const char* fileName);
int bmc_RestoreFRUFromText(const char* fileName);

// The inventory area information; 0, or 11 after the failure line.
int readFRUInventoryInfo();
// The inventory area information and the whole image into fruData; 0, or 11.
int readFRUImage();
// Between unlockFRU and lockFRU: writes image[0..length) from offset 0 and prints
// successLine (if any) once it is all written. The write protection is switched back on
// after a successful unlock whatever happens. 0, or 11 after the failure lines.
int writeFRUUnlocked(const BYTE* image, size_t length, const char* successLine);
