// The SBB midplane's FRU fields: system, chassis and backplane identity kept by the BMC,
// read and (two of them) written through the maker's OEM request.
#pragma once

#include <cstddef>

#include "bvipmi.h"

constexpr int kSBBFieldCount = 10;
constexpr size_t kSBBValueMax = 24;               // characters of a field value
constexpr size_t kSBBValueSlot = kSBBValueMax + 1;  // a value read, with its terminator
constexpr BYTE kSBBUserDefinedName = 0;
constexpr BYTE kSBBSystemSerial = 2;
constexpr BYTE kSBBUserDefinedSerial = 9;

extern const char* const sbbFRUShortFields[kSBBFieldCount];
extern const char* const sbbFRUFields[kSBBFieldCount];

// The field of a code (any case), -1 when none.
int sbbFieldOfCode(const char* code);

// The value of field into fieldValue (kSBBValueSlot bytes, filled with 00h first): at most
// 24 bytes of the answer, so the text always ends in the slot. Returns the completion code.
BYTE readSBBFRU(BYTE field, BYTE* fieldValue);
// Writes value (its characters without terminator). Returns the completion code.
BYTE writeSBBFRU(BYTE field, const char* value);
// The ten fields as "name (code) = value" lines; a failed read prints its failure line and
// ends the run (11).
void printSBBFRUList();
