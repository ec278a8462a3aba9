// Shared services: pauses, strings, Base64, date filters, BMC identity and platform
// classification, and the lockdown and address-protocol queries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "bvipmi.h"

// ---- utilities ----
// Set once an event-log listing has printed its header (SEL and maintenance log).
extern BOOL printEventLogHeader;

void bv_sleep(unsigned int milliSeconds);
void strAppend(char* dest, size_t capacity, const char* src);
// Cuts str in place at runs of the characters of del; stores at most `capacity`
// token pointers in arr and drops the tokens beyond. Returns the number stored.
int split(char** arr, size_t capacity, char* str, const char* del);
char* trim(char* str);
char* base64_encode(const char* str);  // caller frees with free()
// A hexadecimal number as typed ("30", "0x30", "F"), from 0 to `max`; -1 otherwise.
int parseHexByte(const char* text, int max);

// Calendar time in UTC of seconds since 1970, in 64 bits: the same in every word size,
// past 2038 too. weekday 0 is Sunday.
struct UtcTime {
    int64_t year;
    int month, day, hour, minute, second, weekday;
};
void utcFromSeconds(int64_t seconds, UtcTime* out);
// "YYYY<sep>MM<sep>DD HH:MM:SS" of seconds since 1970 in UTC.
void formatUtc(int64_t seconds, char sep, char* text, size_t size);
// The calendar form of asctime, in UTC, without its line end: "Thu Jan  1 00:00:00 1970".
void formatUtcCalendar(int64_t seconds, char* text, size_t size);

// Threshold of a day/month/year filter. Returns false (message printed) when the
// date would lie before 1970.
bool dateCalc(const char* filter, long value, time_t* threshold);
// The same for a given current time and local zone offset text ("+0800").
bool dateCalcAt(const char* filter, long value, time_t now, const char* zone, time_t* threshold);

// ---- BMC identity and platform code ----
extern BYTE version;

constexpr BYTE kPlatformUnknown = 0x79;
constexpr BYTE kPlatformIpmi20 = 2;
constexpr size_t kGuidBytesUsed = 8;

BYTE getIPMIDeviceId(BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE getSystemGUIDCommand(BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE getIPMIRMCP(BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE getIPMIRMCPPlus(BYTE* respBuf, size_t respBufSize, DWORD* respLength);

// Classifiers read guid[0..7]; callers pass at least kGuidBytesUsed bytes.
BYTE isOSAGUID(const BYTE* guid);
BYTE isPepperconGUID(const BYTE* guid);
BYTE isAMIGUID(const BYTE* guid);
BYTE isRenesasATENGUID(const BYTE* guid);
BYTE isATENGUID(const BYTE* guid);
BYTE isOpenBMCGUID(const BYTE* guid);

BYTE getIPMIVersion();
// Establishes the platform code; a failed detection prints its failure line and ends the
// run with 11.
void confirmIPMIFirmwareRev();
BOOL checkLatestGUID();
BOOL isSupportedIPMISummary();
BOOL is12Platform();
BOOL isBeforeK12();

// ---- lockdown and address protocol ----
BYTE getSystemLockdownMode(BYTE* mode);
BYTE getAddressProtocol(BYTE* protocol);

// ---- private buses ----
// Master Write-Read: [bus, slave, read count, the dataLength bytes to write]; at most
// respBufSize bytes of the answer are kept (*respLength: the whole answer's length). Write
// bytes that do not fit a request give kCcDriverFailure without a request.
BYTE masterWriteRead(BYTE bus, BYTE slave, BYTE readCount, const BYTE* dataToWrite,
                     int dataLength, BYTE* respBuf, size_t respBufSize, DWORD* respLength);

// ---- address text converters (0 accepted, 1 refused) ----
constexpr size_t kIpTextSize = 16;
constexpr size_t kMacTextSize = 18;
constexpr size_t kIpv6TextSize = 40;
int ip_addr2ip_record(char* text, BYTE* record);
void ip_record2ip_addr(const BYTE* record, char* text);
int mac_addr2mac_record(const char* text, BYTE* record);
void mac_record2mac_addr(const BYTE* record, char* text);
int ipv6_addr2ip_record(const char* text, BYTE* record);
int ipv6_record2ipv6_addr(const BYTE* record, char* text);
void ipv6PrefixCheck(const char* text);  // ends the process on a bad prefix length

// ---- LAN configuration parameters ----
constexpr BYTE kLanChannel = 1;  // the BMC's LAN channel (multi-LAN boards: 1 to 3)
// Get LAN Configuration Parameters [channel, parameter, set selector, 00h]; the answer
// begins with the parameter revision byte.
BYTE getLanConfig(BYTE channel, BYTE param, BYTE selector, BYTE* respBuf, size_t respBufSize,
                  DWORD* respLength);
// Set LAN Configuration Parameters [channel, parameter, value bytes].
BYTE setLanConfig(BYTE channel, BYTE param, const BYTE* value, size_t n);

// ---- IPv4 LAN settings ----
extern int vLanTag;
extern int vLanStatus;
BYTE getIPMIIPAddressByChannel(BYTE channel, char* text);
BYTE getSubnetMaskByChannel(BYTE channel, char* text);
BYTE getGWIPByChannel(BYTE channel, char* text);
BYTE getIPMIMACAddressByChannel(BYTE channel, char* text);
BYTE getDHCPStatusByChannel(BYTE channel, int* status);
BYTE setIPMIIPAddressByChannel(BYTE channel, const BYTE* record);
BYTE setSubnetMaskByChannel(BYTE channel, const BYTE* record);
BYTE setGWIPByChannel(BYTE channel, const BYTE* record);
BYTE setIPMIMACAddressByChannel(BYTE channel, const BYTE* record);
BYTE setDHCPStatusByChannel(BYTE channel, int status);
BYTE setGratuitousARP(int status);
BYTE getVLan();
BYTE setVLan(int status);
