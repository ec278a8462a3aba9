// The SDR version the BMC keeps (the maker's OEM request) and the deletion of one record
// of the repository.
#pragma once

#include "bvipmi.h"

// The last version read: byte 0 major, byte 1 minor.
extern BYTE sdrVer[2];

// Reads the version into sdrVer; an answer other than 2 bytes ends the process
// ("Unknown Error.", 11).
BYTE getSDRVer();
BYTE setSDRVer(BYTE majorVer, BYTE minorVer);
// Reserves the repository, then deletes the record with ID sdrRecord (0 to FFFFh).
BYTE deleteSDRRecord(int sdrRecord);
