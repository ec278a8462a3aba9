// The SDR repository: the run's copy of the BMC's full and compact sensor records, filled
// once per run by the walk, with accessors for their fields and the lookup from sensor
// number to sensor name.
#pragma once

#include <cstddef>

#include "bvipmi.h"

constexpr int kSdrRepositoryInfoSize = 14;
constexpr int kSdrSlots = 256;
constexpr int kSdrSlotSize = 256;
// A sensor name: the 6-bit ID string length allows 63 bytes; the listings take 48 and
// keep room for the terminator.
constexpr int kSensorNameMax = 48;
constexpr int kSensorNameSize = kSensorNameMax + 1;

constexpr BYTE kSdrFullSensor = 0x01;
constexpr BYTE kSdrCompactSensor = 0x02;

extern BYTE sdrRepositry[kSdrRepositoryInfoSize];
// The record count the BMC reported (it may exceed the slots).
extern int sdrRecordCount;
extern BYTE sdrReserveID[2];
// Slot i: the i-th record of the walk when it is a full or compact sensor record, else
// all zero.
extern BYTE sdrRecords[kSdrSlots][kSdrSlotSize];
extern int isSDRLoadedFlag;

// A reply longer than its buffer ends the process with "Unknown Error." (11).
BYTE getSDRRepositoryInfo();
BYTE getReserveSDRID();
// One Get SDR of `count` bytes at `offset` of record `id` under the reservation in
// sdrReserveID; the answer (the next record ID, then the bytes) into buf, at most bufSize.
BYTE getSDRPiece(unsigned id, BYTE offset, BYTE count, BYTE* buf, size_t bufSize, DWORD* len);
// Walks the repository from the first record; 0 when it ended normally, else the
// completion code that ended it. Sets isOnlyOneCPU when a sensor is named "CPU Temp".
// A reply shorter than the record bytes asked for ends the process ("Unknown Error.", 11).
BYTE getSDRs();

// Fields of slot `index`.
BYTE getRecordType(BYTE index);
int getRecordID(BYTE index);
BYTE getSensorNumber(BYTE index);
BYTE getSensorType(BYTE index);
BYTE getReadingType(BYTE index);
int getSensorIDStringLength(BYTE index);
int getSensorIDType2StringLength(BYTE index);
// Copy `length` name bytes of the slot (full record from byte 48, compact from byte 32)
// to sensorName, bounded by the slot; no terminator is written.
void getSensorIDString(BYTE index, int length, char* sensorName);
void getSensorIDType2String(BYTE index, int length, char* sensorName);

// The name of the first sensor record with that number into sensorName (no terminator
// written; callers pass a zeroed buffer), or nothing when there is none. The first call of
// a run loads the store. A name longer than sensorNameLength ends the process
// ("Unknown Error.", 11).
void getSensorNameBySensorNumber(BYTE sensorNumber, char* sensorName, size_t sensorNameLength);
