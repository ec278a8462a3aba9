// The -sel command: SEL information, the decoded event list with its time filter, the
// raw list and the clear.
#pragma once

#include <ctime>

int bmc_GetSELInfo();
int bmc_GetSELList(time_t threshold);
int bmc_GetSELRaw();
int bmc_ClearAllSEL();

// Printers of what the SEL reads left in the SEL module's buffers.
void printSELInfo();
void printSELAllocationInfo();
void printSELs(time_t threshold);
void printSELRaw();
