// The Intel Management Engine (ME) behind the BMC on IPMB and its Node Manager: the ME's
// address from the Node Manager record of the SDR repository, the bridge that sends one
// request at a time to it, the Node Manager requests with their reply buffers and
// printers, and the CPU and memory temperatures.
#pragma once

#include <cstddef>

#include "bvipmi.h"

// ---- the bridge ----
constexpr size_t kNmDataSize = 18;  // Get SDR answer of the Node Manager record

extern BYTE nmSlaveAddress;
extern BYTE nmChannel;
extern BYTE nmData[kNmDataSize];
extern const char* const nmErrorMessage[6];

// Detection results of detectNM (other values: the completion code of a failed Get SDR).
constexpr BYTE kNmFound = 0x00;
constexpr BYTE kNmRepositoryInfoFailed = 0x10;
constexpr BYTE kNmReserveFailed = 0x11;
constexpr BYTE kNmNotFound = 0x30;
constexpr BYTE kNmSendFailed = 0x31;
constexpr BYTE kNmFlagFailed = 0x32;
constexpr BYTE kNmGetFailed = 0x33;

// What one Get SDR answer of the detection walk (next record ID, then the record's first
// bytes) holds: too short to be a record; another record; the Node Manager record, whose
// length makes kNmDataSize bytes with the next record ID and which the answer holds whole
// (bytes after its end are not the record's); or a Node Manager record of another length,
// or one cut short. *nextID is set unless the answer is malformed.
enum class NmRecord { Malformed, Other, NodeManager, WrongSize };
NmRecord examineNMRecord(const BYTE* answer, size_t length, unsigned* nextID);

// Walks the SDR repository for the Node Manager record (OEM record C0h of Intel, subtype
// 0Dh); fills nmSlaveAddress, nmChannel and nmData when found. Prints only the get-error
// line of a repository information refused with D4h; a Node Manager record longer or
// shorter than kNmDataSize bytes with the next record ID, or an answer that cuts it short,
// ends the process ("Unknown Error.", 11).
BYTE detectNM();

// One request to the ME: IPMB addressing is on for this request only and switched off
// after it, whatever the result. The reply data start at respBuf[1]; *respLength is the
// number of reply data bytes plus one (0 on failure) even when fewer fitted.
BYTE runNMCmd(BYTE netFn, BYTE cmd, const BYTE* data, int dataLength, BYTE* respBuf,
              size_t respBufSize, DWORD* respLength);

// ---- Node Manager requests and their buffers ----
constexpr size_t kNmDeviceIDSize = 16;
constexpr size_t kHostCPUDataSize = 25;
constexpr size_t kNmSELTimeSize = 16;
constexpr size_t kNmImageInfoSize = 10;
constexpr size_t kNmSelfTestSize = 3;
constexpr size_t kOemPowerSize = 3;
constexpr size_t kOemTempSize = 3;

extern BYTE nmDeviceID[kNmDeviceIDSize];
extern BYTE nmVersion;
extern BYTE hostCPUData[kHostCPUDataSize];
extern DWORD hostCPUDataLength;  // as runNMCmd gave it
extern BYTE pState[2];
extern BYTE tState[2];
extern BYTE nmSELTime[kNmSELTimeSize];
extern BYTE nmListImagesInfo[kNmImageInfoSize];
extern BYTE nmSelfTestData[kNmSelfTestSize];
extern BYTE oemPower[kOemPowerSize];
extern BYTE oemTemp[kOemTempSize];
extern const char* const platform[25];

// Each returns the completion code. A reply longer than its buffer, or shorter than the
// bytes read from it, ends the process ("Unknown Error.", 11).
BYTE getDeviceID();
BYTE getHostCPUData();
BYTE getMaxCPUState();
BYTE getNumberOfCPUStates();
BYTE getSELTime();
BYTE listImagesInfo(BYTE image);
BYTE nmReset();
BYTE nmReset2Default();
BYTE nmUpdateMode();
BYTE nmSelfTest();
BYTE oemGetPower();
BYTE oemGetTemp();

void printNMSDR();
void printSELTime();
void printDeviceID();
void printHostCPUData();
void printImagesInfo();
void printNMSelfTestResult();

// ---- CPU and memory temperature ----
constexpr int kTjMaxSockets = 4;
constexpr size_t kCpuTempSize = 16;
constexpr size_t kMemTempSize = 512;

extern BYTE tjMax[kTjMaxSockets];
extern int cpuSocketCount;
extern BOOL extended;
extern BYTE cpuTempData[kCpuTempSize];
extern BYTE memTempData[kMemTempSize];

BYTE getTjMax(BYTE cpu);
BYTE sendRawPECI(BYTE cpu);
// Fills cpuTempData and memTempData, sets extended; 0 when the readout ended normally.
BYTE getCPUMemTemp();
void printCPUMEMTemp();
