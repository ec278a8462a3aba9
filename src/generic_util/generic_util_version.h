// Firmware, BIOS and CPLD revisions and the host's system LAN MAC addresses: the maker's
// requests behind `-ver` and `-summary`, the decoders of their answers and the revision
// texts of a Get Device ID answer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bvipmi.h"
#include "reply.h"

constexpr size_t kRevisionTextSize = 32;     // "%02d.%02x.%02x.%02x" and the like
constexpr size_t kBuildTextSize = 11;        // 10 characters of a build date
constexpr size_t kBuildTimeTextSize = 32;    // the build date as shown
constexpr size_t kBiosVersionMax = 31;       // bytes of the BIOS version text
constexpr size_t kBiosVersionSize = kBiosVersionMax + 1;
constexpr size_t kMacRecordSize = 6;
constexpr int kMaxOtherSystemMacs = 12;      // further addresses after the first
constexpr size_t kCpldBytes = 3;

// ---- decoders: no request, no output; false when the answer lacks what it announces ----

// Get Device ID (06h/01h). Bit 7 of the major firmware revision says an update is in
// progress; the texts show bits 6..0 only.
// The standard form: "%02d.%02x" for an answer of at most 11 bytes, else with the first
// auxiliary byte, and the fourth one too when bit 1 of the device revision is set and the
// answer holds it.
bool stdRevisionText(const Reply& id, char* text, size_t size);
// The multi-LAN (OpenBMC) form: four parts when the answer is longer than 13 bytes.
bool v12v13RevisionText(const Reply& id, char* text, size_t size);
// The K9 form: "%02d.%02x.%.2d" with the first auxiliary byte in decimal.
bool k9RevisionText(const Reply& id, char* text, size_t size);
// The summary's form; empty when the answer is too short for any.
void summaryRevisionText(const Reply& id, bool multiLan, char* text, size_t size);

// 3Ch/20h: three 32-bit numbers, least significant byte first.
bool decodeOEMFirmwareRevision(const Reply& r, uint32_t parts[3]);
// 3Eh/09h: bytes 20..29, the build date (text: kBuildTextSize bytes).
bool decodeFirmwareBuild(const Reply& r, char* text);
// 30h/ACh [00h, 00h]: the whole answer, at most kBiosVersionMax bytes (text: kBiosVersionSize).
bool decodeBIOSVersion(const Reply& r, char* text);
// 30h/ACh [01h, ...]: bytes 0..9, the build date (text: kBuildTextSize bytes).
bool decodeBIOSBuild(const Reply& r, char* text);
// 30h/21h: byte 3 bits 2..0 count the system LAN MAC addresses; bytes 4..9 the first one.
bool decodeMacCount(const Reply& r, BYTE* count);
bool decodeSystemMACAddress(const Reply& r, BYTE* record);
// 30h/9Fh: byte 0 the number n of further addresses, then n records of 6 bytes. An empty
// answer holds none; n above `capacity` or fewer bytes than n records is malformed.
bool decodeOtherSystemMACAddresses(const Reply& r, BYTE (*records)[kMacRecordSize], int capacity,
                                   int* n);
// 30h/68h [29h]: bytes 0..2, shown in the order 2, 1, 0.
bool decodeHw1CPLD(const Reply& r, BYTE* bytes);
// A CPLD register read: its one byte.
bool decodeCPLDRegister(const Reply& r, BYTE* value);

// The build date as the summary shows it: year-month-day text ("%4d-%2d-%2d", all three
// numbers read) becomes "%02d/%02d/%4d" (month, day, year); other text stays as it is.
void buildTimeText(const char* received, char* text, size_t size);

// ---- requests (responder 20h), each returning the completion code ----
// An answer that succeeds without what it announces ends the process with "Unknown Error.".

BYTE getOEMIPMIFirmwareRevision(uint32_t parts[3]);
BYTE getFirmwareBuild(char* text);      // kBuildTextSize bytes
BYTE getBIOSVer(char* text);            // kBiosVersionSize bytes
BYTE getBIOSBuild(char* text);          // kBuildTextSize bytes; C7h: asked again with [01h]
BYTE getNumberOfMacCount(BYTE* count);
BYTE getSystemMACAddress(BYTE* record);
BYTE getOtherSystemMACAddress(BYTE (*records)[kMacRecordSize], int* n);  // kMaxOtherSystemMacs

// CPLD registers through Master Write-Read (06h/52h [bus, slave, 01h, register]).
BYTE getCPLDCommand(BYTE reg, BYTE* value);        // bus 03h, slave 72h
BYTE getPurleyCPLDCommand(BYTE reg, BYTE* value);  // bus 03h, slave 70h
BYTE getTatlowCPLDCommand(BYTE reg, BYTE* value);  // bus 15h, slave 70h
BYTE getHw1CPLDCommand(BYTE* bytes);               // 30h/68h [29h], kCpldBytes bytes

// The mainboard CPLD version by platform code (`version` set by the caller's detection):
// fills kCpldBytes bytes, all zero when no read gave one.
void getMBCPLDBytes(BYTE* bytes);
