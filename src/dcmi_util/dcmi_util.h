// DCMI requests (NetFn 2Ch, group extension DCh first) to the BMC: the capability
// parameters, the power reading and the management controller identifier string. Each
// get leaves its reply data in dcmiInfo for the printers.
#pragma once

#include <cstddef>

#include "bvipmi.h"

constexpr size_t kDcmiInfoSize = 18;
constexpr size_t kDcmiIdPiece = 16;      // bytes per identifier request
constexpr size_t kDcmiIdStringMax = 64;  // the longest identifier DCMI allows

extern BYTE dcmiInfo[kDcmiInfoSize];
// The identifier string as the last getControllerIDString read it, and its length.
extern char dcmiIdString[kDcmiIdStringMax + 1];
extern size_t dcmiIdStringLength;

// A reply longer than dcmiInfo, or shorter than the bytes its printer reads, ends the
// process ("Unknown Error.", 11).
BYTE getCapabilities(BYTE parameter);  // 1 to 4
BYTE getPowerReading();
// Reads the whole identifier in pieces of 16 up to the length the BMC gives; a length
// above 64 ends the process ("Unknown Error.", 11).
BYTE getControllerIDString();
// At most 16 characters; a text of exactly 16 is followed by a terminator at offset 16,
// so that no older, longer identifier keeps its tail.
BYTE setControllerIDString(const char* text);

void printDCMICapabilities();
void printPlatformAttributes();
void printOptPlatformAttributes();
void printManageabilityAccessAttributes();
void printPowerReading();
void printControllerIDString();
