// Power supplies over PMBus and battery backup modules behind the BMC: the bus requests
// (Master Write-Read, the OEM PMBus request), the detection of the devices that answer,
// the power-supply readout and its reports, and the battery modules with their discharge
// settings. Operations return the completion code and print nothing, except the printers
// (print*) and where a comment says that the process ends.
#pragma once

#include <cstddef>

#include "bvipmi.h"

// ---- bus access ----
// The bus id byte of every request here (channel, bus number, private-bus bit). 00h at the
// start of a run; only the bus choice of the power-supply readout changes it.
extern BYTE busID;

constexpr size_t kPmBusSlaveAddrCount = 10;
constexpr size_t kPmBusOEMEntryCount = 16;
constexpr size_t kBatteryModuleCount = 4;
constexpr size_t kPmBusAvailableCount = 12;
constexpr size_t kFruSideAvailableCount = 6;
constexpr size_t kPmBusHealthCount = 8;
constexpr size_t kFruHealthCount = 8;

struct PmBusOEMSlave {
    BYTE slave;
    BYTE psuIndex;
};

extern const BYTE pmBusSlaveAddrs[kPmBusSlaveAddrCount];
extern const BYTE pmBusSlaveAddrsFRU[kPmBusSlaveAddrCount];
extern const BYTE batterySlaveAddrsFRU[kBatteryModuleCount];
extern const PmBusOEMSlave pmBusOEMSlaveAddrs[kPmBusOEMEntryCount];

// What the detections found; elements beyond the count are 0. After the OEM detection
// pmBusAvailableSlaveAddrs holds entry numbers of pmBusOEMSlaveAddrs (below 16), after the
// standard one slave addresses.
extern BYTE pmBusAvailableSlaveAddrs[kPmBusAvailableCount];
extern BYTE pmBusAvailableSlaveAddrsFRU[kFruSideAvailableCount];
extern BYTE batteryAvailableSlaveAddrsFRU[kFruSideAvailableCount];

// Master Write-Read of readCount bytes of a PMBus command. A device that does not
// acknowledge (83h) is asked up to three times. A successful answer shorter than readCount
// ends the process ("Unknown Error.", 11).
BYTE runPMBusCmd(BYTE slave, BYTE readCount, BYTE command, BYTE* buf, size_t bufSize);
// The same, where a short answer counts as a failed read: *got tells how many bytes came.
// For whole images of one device, so that one bad device does not end the report.
BYTE readPMBusBytes(BYTE slave, BYTE readCount, BYTE command, BYTE* buf, size_t bufSize,
                    size_t* got);
// The OEM PMBus request (30h/70h 79h): one attempt, no length check.
BYTE runOEMPMBusCmd(BYTE slave, BYTE psuIndex, BYTE readCount, BYTE command, BYTE* buf,
                    size_t bufSize);
// Master Write-Read writing two bytes (register and value) and reading readCount bytes.
BYTE runLHBCmd(BYTE slave, BYTE readCount, BYTE byte0, BYTE byte1, BYTE* buf, size_t bufSize);
// 32 bytes of a battery module from offset; a short answer is a failed read.
BYTE getLHBFRURawData(BYTE slave, BYTE offset, BYTE* buf, size_t bufSize);

// The bus of the power supplies for a platform code; boardKnown tells whether the board
// identity could be read, name is the board name then.
BYTE pmBusIdForPlatform(BYTE platform, bool boardKnown, const char* name);
// Chooses busID from the platform code (unchanged when that cannot be read).
void choosePMBusId();

// Detections. D4h during the OEM, FRU-side and battery detections prints "Failed to detect
// the slave address" with the code and ends the process with 11.
int detectOEMSlaveAddress();
int detectSlaveAddress();
int detectSlaveAddressFRU();
int detectBatterySlaveAddressFRU();
BOOL isB0Addr(BYTE slave);
// Whether fru is the FRU EEPROM of the supply at slave: 8 below the PMBus side of the
// supplies at 78h to 7Eh, 10h below the one of those at B0h to BAh.
bool isOwnFRUAddress(BYTE slave, BYTE fru);

// ---- conversions (pure) ----
constexpr size_t kPmTextSize = 64;

double linearDataFormat(unsigned word);
// The value times 100 truncated toward zero, divided by 100.
double cutToTwoDecimals(double value);
// READ_VOUT by the VOUT_MODE byte; false when the mode is not linear (VID, direct).
bool outputVoltage(BYTE vOutMode, unsigned word, double* volts);
// Degrees Fahrenheit of a Celsius value as the reports show them.
int fahrenheit(double celsius);
void temperatureText(double celsius, char* text, size_t size);
// Fan speed in RPM: the older format (speed bits times 30 / 0.262) or LINEAR11.
int fanSpeed(unsigned word, bool oldFormat);
// A one-byte fan reading of the reduced family: byte x 30 / 0.262; of the FRU side: byte
// times the double nearest 30 / 0.262.
int fanSpeedOfByte(BYTE value);
int fanSpeedFRU(BYTE value);
// dividend / divisor rounded to a double on every build (the battery texts).
double quotient(double dividend, double divisor);
BOOL isBVOldPower(const char* text);
BOOL checkNoneStandardBVPowerSupplies(const char* text);
// "N/A" into a text.
void setValueToNA(char* text);
// The first n bytes of a device's answer as a text: up to the first zero byte, at most
// size - 1 characters, always terminated.
void textOfBytes(const BYTE* bytes, size_t n, char* text, size_t size);

// Report texts of the status and current-sharing bytes.
constexpr size_t kStatusTextSize = 320;
extern const char* const statusArray[11][8];
void statusTextOld(BYTE v, char* text, size_t size);
void statusTextPMBus(BYTE v, char* text, size_t size);
void statusTextB0(BYTE v, BYTE h, char* text, size_t size);
void curSharingText(BYTE c0, BYTE c1, char* text, size_t size);
// A report row: " %-30s | %30s\n".
void printPmRow(const char* label, const char* value);

// ---- power-supply readout ----
struct PmBusHealth {
    BOOL isB0Addr;
    BYTE VOutMode;
    BYTE statusByte;
    BYTE statusByteHigh;
    char acInputVoltage[kPmTextSize];
    char acInputCurrent[kPmTextSize];
    char dc12VOutputVoltage[kPmTextSize];
    char dc12VOutputCurrent[kPmTextSize];
    char temperature1[kPmTextSize];
    char temperature2[kPmTextSize];
    char fan1[kPmTextSize];
    char fan2[kPmTextSize];
    char dc12VOutputPower[kPmTextSize];
    char acInputPower[kPmTextSize];
    char pmBusRevision[kPmTextSize];
    char qpvSerialNumber[kPmTextSize];
    char qpvModuleNumber[kPmTextSize];
    char qpvRevision[kPmTextSize];
    BYTE curSharingCtl[2];
};
extern PmBusHealth pmBusHealth[kPmBusHealthCount];

// Chooses the bus, detects the supplies (OEM request first) and reads them; the number
// read (at most 8).
int getPMBusInfo();
// The slave address and PSU index (0 for Master Write-Read) of record i.
void supplyAddress(int i, BYTE* slave, BYTE* psuIndex);
// One status register of record i's supply; 0 when the read fails.
BYTE readSupplyStatus(int i, BYTE reg);
// The identity texts of a record from a supply's FRU image (256 bytes): the product area's
// name, serial and version; an empty field as "N/A" when emptyAsNA, else empty. An image
// the parser rejects gives "N/A" for all three (false).
bool identityFromFRUImage(const BYTE* image, bool emptyAsNA, PmBusHealth* rec);
void checkFRU(BYTE slave, int i);
void replaceMODULE_SN_REVISION_fromFRU(BYTE slave, int i);

// ---- power-supply reports ----
const char* getModuleName(BYTE slave);
const char* getModuleNameFRU(BYTE slave);
void printPMBusInfo(int count, BOOL isFull);
void printDetailStatus_B0Addr_PM1_2(int i, BYTE v, BYTE h);

struct FruHealth {
    BYTE statusByte;
    char temperature[kPmTextSize];
    char fan1[kPmTextSize];
    char fan2[kPmTextSize];
};
extern FruHealth fruHealth[kFruHealthCount];
int getPMBusInfoFRU();
void printPMBusInfoFRU(int count);

// ---- battery backup modules ----
constexpr size_t kBatteryTextSize = 32;
constexpr size_t kBatteryImageSize = 256;

struct BatteryHealth {
    char manufacturer[kBatteryTextSize];
    char modelName[kBatteryTextSize];
    char serialNumber[kBatteryTextSize];
    char productVersion[kBatteryTextSize];
    char firmwareVersion[kBatteryTextSize];
    char boardTemperature[kBatteryTextSize];
    char batteryVoltage[kBatteryTextSize];
    char batteryCurrent[kBatteryTextSize];
    char batteryPackTemp[kBatteryTextSize];
    char powerWattage[kBatteryTextSize];
    int cycleCount;
    char batteryPowerStatus[kBatteryTextSize];
    char remainingEnergy[kBatteryTextSize];
    char dischargeStatus[kBatteryTextSize];
    char dischargeSetting[kBatteryTextSize];
    char dischargeRemainingDays[kBatteryTextSize];
    char batteryStatus[kBatteryTextSize];
};
extern BatteryHealth batteryHealth[kBatteryModuleCount];
extern DWORD batteryStatusWord[kBatteryModuleCount];

// The record of one module from its 256-byte image (FRU part parsed; an image the parser
// rejects, or one without an internal-use area, shows the fields taken from there as
// "N/A"). Returns the battery status word.
DWORD decodeBatteryImage(const BYTE* image, BatteryHealth* record);
const char* getBatteryStatusDescription(DWORD bit);
int getBatteryInfo();
void printBatteryRecord(BYTE slave, const BatteryHealth& record, DWORD statusWord);
void printBatteryInfo(int count);

// The discharge settings (register EAh) of module 1 to 4.
BYTE autoDischarge(int module, int day);
// Starts a discharge by the user, keeping the remaining days of register E9h; a failed
// read of E9h writes nothing and returns its code.
BYTE userDischarge(int module);
// Register E9h of a module, into *value; the completion code.
BYTE read0xE9Offset(BYTE slave, BYTE* value);
