// BMC files in and out: configuration backup and restore and the general file commands.
#pragma once

#include <cstdint>

#include "bvipmi.h"
#include "generic_util_file.h"

// The BMC's file optionCode into the local file fileName / the local file to the BMC,
// applied as optionCode. Exit status 0, or 11 after the failure line.
int bmc_ConfigurationDownload(const char* fileName, BYTE optionCode);
int bmc_ConfigurationUpload(const char* fileName, BYTE optionCode);

// The option code of the general file commands: hexadecimal, "0x" allowed in front, read
// up to the first character that is no hexadecimal digit; its low byte.
BYTE fileOptionCode(const char* text);

// Asks the BMC to prepare its file optionCode for a download and waits until it is ready:
// 1 with the reservation in resv and the file size in size; 0 when it never got ready;
// -1 after the failure line of a refused reservation.
int startFileDownload(BYTE optionCode, BYTE (&resv)[kReservationIdSize], uint32_t* size);
