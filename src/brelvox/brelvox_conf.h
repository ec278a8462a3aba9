// BMC files in and out: configuration backup and restore and the general file commands.
#pragma once

#include "bvipmi.h"

// The BMC's file optionCode into the local file fileName / the local file to the BMC,
// applied as optionCode. Exit status 0, or 11 after the failure line.
int bmc_ConfigurationDownload(const char* fileName, BYTE optionCode);
int bmc_ConfigurationUpload(const char* fileName, BYTE optionCode);

// The option code of the general file commands: hexadecimal, "0x" allowed in front, read
// up to the first character that is no hexadecimal digit; its low byte.
BYTE fileOptionCode(const char* text);
