// The bus requests to power supplies and battery modules, the bus choice and the
// detections of the devices that answer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "pmbus_util.h"
#include "sel_util.h"

BYTE busID = 0x00;

const BYTE pmBusSlaveAddrs[kPmBusSlaveAddrCount] = {0x78, 0x7A, 0x7C, 0x7E, 0xB0,
                                                    0xB2, 0xB4, 0xB6, 0xB8, 0xBA};
const BYTE pmBusSlaveAddrsFRU[kPmBusSlaveAddrCount] = {0x70, 0x72, 0x74, 0x76, 0xA0,
                                                       0xA2, 0xA4, 0xA6, 0xA8, 0xAA};
const BYTE batterySlaveAddrsFRU[kBatteryModuleCount] = {0x70, 0x72, 0x74, 0x76};
const PmBusOEMSlave pmBusOEMSlaveAddrs[kPmBusOEMEntryCount] = {
    {0x78, 1}, {0x7A, 2}, {0x7C, 3}, {0x7E, 4}, {0x78, 5}, {0x7A, 6}, {0x7C, 7}, {0x7E, 8},
    {0xB0, 1}, {0xB2, 2}, {0xB4, 3}, {0xB6, 4}, {0xB0, 5}, {0xB2, 6}, {0xB4, 7}, {0xB6, 8},
};

BYTE pmBusAvailableSlaveAddrs[kPmBusAvailableCount];
BYTE pmBusAvailableSlaveAddrsFRU[kFruSideAvailableCount];
BYTE batteryAvailableSlaveAddrsFRU[kFruSideAvailableCount];

namespace {

constexpr BYTE kCmdOEMPMBus = 0x70;
constexpr BYTE kOEMPMBusFunction = 0x79;
constexpr BYTE kCcNoAck = 0x83;
constexpr BYTE kCcInsufficientPrivilege = 0xD4;
constexpr int kAttempts = 3;
constexpr unsigned kRetryPauseMs = 500;

constexpr BYTE kVoutMode = 0x20;
constexpr BYTE kFruStatus = 0x0C;
constexpr BYTE kModelText = 0xE0;
constexpr BYTE kLinearModeVOut = 0x17;
constexpr size_t kModelTextRead = 15;
constexpr int kOEMListMax = 11;  // an entry is added while the count is at most this

// A bus id by platform code; 82 and 83 go by the board name.
struct BusRow {
    BYTE platform;
    BYTE bus;
};
constexpr BusRow kBusByPlatform[] = {
    {4, 0x05}, {5, 0x05}, {9, 0x05}, {20, 0x03}, {18, 0x17}, {22, 0x17}, {59, 0x17}, {75, 0x17},
};
struct BoardBusRow {
    const char* nameFragment;
    BYTE bus;
};
constexpr BoardBusRow kBusByBoardName[] = {{"W4TRK", 0x1B}, {"W7LNB", 0x0D}};
constexpr BYTE kBusOfBoardFamily = 0x11;  // 82, 83 without a listed board name
constexpr BYTE kBusDefault = 0x07;

// Master Write-Read on the supplies' bus; a device busy on its bus does not acknowledge (83h):
// try again, three times in all, half a second apart.
BYTE busWriteRead(BYTE slave, BYTE readCount, const BYTE* write, int writeLength, BYTE* buf,
                  size_t bufSize, DWORD* len)
{
    BYTE scratch[kResponseBufSize];
    if (!buf || bufSize == 0) {
        buf = scratch;
        bufSize = sizeof scratch;
    }
    BYTE cc = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) bv_sleep(kRetryPauseMs);
        cc = masterWriteRead(busID, slave, readCount, write, writeLength, buf, bufSize, len);
        if (cc != kCcNoAck) break;
    }
    return cc;
}

[[noreturn]] void stopOnPrivilege(BYTE cc)
{
    printOtherErrorMessage("Failed to detect the slave address", cc);
    exit(kExitBmcFailed);
}

bool listed(const BYTE* list, int count, BYTE value)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == value) return true;
    return false;
}

}  // namespace

BYTE readPMBusBytes(BYTE slave, BYTE readCount, BYTE command, BYTE* buf, size_t bufSize,
                    size_t* got)
{
    DWORD len = 0;
    BYTE cc = busWriteRead(slave, readCount, &command, 1, buf, bufSize, &len);
    *got = cc == 0 ? size_t(len) : 0;
    if (cc == 0 && len < readCount) return kCcDriverFailure;
    return cc;
}

BYTE runPMBusCmd(BYTE slave, BYTE readCount, BYTE command, BYTE* buf, size_t bufSize)
{
    DWORD len = 0;
    BYTE cc = busWriteRead(slave, readCount, &command, 1, buf, bufSize, &len);
    if (cc == 0 && len < readCount) printUnknownErrorAndExit();
    return cc;
}

BYTE runOEMPMBusCmd(BYTE slave, BYTE psuIndex, BYTE readCount, BYTE command, BYTE* buf,
                    size_t bufSize)
{
    const BYTE data[6] = {kOEMPMBusFunction, psuIndex, busID, slave, readCount, command};
    DWORD len = 0;
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdOEMPMBus, data, sizeof data,
                                           buf, bufSize, &len);
}

BYTE runLHBCmd(BYTE slave, BYTE readCount, BYTE byte0, BYTE byte1, BYTE* buf, size_t bufSize)
{
    const BYTE write[2] = {byte0, byte1};
    DWORD len = 0;
    return busWriteRead(slave, readCount, write, sizeof write, buf, bufSize, &len);
}

BYTE getLHBFRURawData(BYTE slave, BYTE offset, BYTE* buf, size_t bufSize)
{
    size_t got = 0;
    return readPMBusBytes(slave, 32, offset, buf, bufSize, &got);
}

BYTE pmBusIdForPlatform(BYTE platform, bool boardKnown, const char* name)
{
    for (const BusRow& row : kBusByPlatform)
        if (row.platform == platform) return row.bus;
    if (platform == 82 || platform == 83) {
        if (boardKnown) {
            for (const BoardBusRow& row : kBusByBoardName)
                if (strstr(name, row.nameFragment)) return row.bus;
        }
        return kBusOfBoardFamily;
    }
    return kBusDefault;
}

void choosePMBusId()
{
    if (getIPMIVersion() != 0) return;
    bool boardKnown = false;
    if (version == 82 || version == 83) boardKnown = getBoardID() == 0;
    char name[kBoardNameSize + 1] = {};
    memcpy(name, boardName, kBoardNameSize);  // a name of all 32 characters stays bounded
    busID = pmBusIdForPlatform(version, boardKnown, name);
}

int detectOEMSlaveAddress()
{
    memset(pmBusAvailableSlaveAddrs, 0, sizeof pmBusAvailableSlaveAddrs);
    int count = 0;
    for (size_t e = 0; e < kPmBusOEMEntryCount; ++e) {
        const PmBusOEMSlave& entry = pmBusOEMSlaveAddrs[e];
        BYTE buf[kModelTextRead] = {};
        BYTE cc = runOEMPMBusCmd(entry.slave, entry.psuIndex, 1, kVoutMode, buf, sizeof buf);
        if (cc == 0) {
            if (buf[0] != kLinearModeVOut || count > kOEMListMax) continue;
            if (e >= 8 && listed(pmBusAvailableSlaveAddrs, count, BYTE(e - 8))) continue;
            pmBusAvailableSlaveAddrs[count++] = BYTE(e);
        } else if (cc == kCcInsufficientPrivilege) {
            stopOnPrivilege(cc);
        } else if (cc == kCcNoAck && e <= 7) {
            // The family that does not answer VOUT_MODE is known by its model text.
            memset(buf, 0, sizeof buf);
            if (runOEMPMBusCmd(entry.slave, entry.psuIndex, kModelTextRead, kModelText, buf,
                               sizeof buf) != 0)
                continue;
            char text[kModelTextRead + 1];
            textOfBytes(buf, sizeof buf, text, sizeof text);
            if (strstr(text, "QPV-HM") && count <= kOEMListMax) pmBusAvailableSlaveAddrs[count++] = BYTE(e);
        }
    }
    return count;
}

int detectSlaveAddress()
{
    memset(pmBusAvailableSlaveAddrs, 0, sizeof pmBusAvailableSlaveAddrs);
    int count = 0;
    for (BYTE a : pmBusSlaveAddrs) {
        BYTE b = 0;
        if (runPMBusCmd(a, 1, kVoutMode, &b, 1) != 0 || b == 0xFF) continue;
        if (a > 0x7E) {
            pmBusAvailableSlaveAddrs[count++] = a;
            continue;
        }
        // The supplies at 78h to 7Eh also have their FRU side 8 below.
        if (runPMBusCmd(BYTE(a - 8), 1, kFruStatus, &b, 1) == kCcNoAck) continue;
        pmBusAvailableSlaveAddrs[count++] = a;
    }
    return count;
}

int detectSlaveAddressFRU()
{
    memset(pmBusAvailableSlaveAddrsFRU, 0, sizeof pmBusAvailableSlaveAddrsFRU);
    int count = 0;
    for (BYTE a : pmBusSlaveAddrsFRU) {
        BYTE b = 0;
        BYTE cc = runPMBusCmd(a, 1, kFruStatus, &b, 1);
        if (cc == kCcInsufficientPrivilege) stopOnPrivilege(cc);
        if (cc == 0 && !(b & 0x80) && count <= 5) pmBusAvailableSlaveAddrsFRU[count++] = a;
    }
    return count;
}

int detectBatterySlaveAddressFRU()
{
    memset(batteryAvailableSlaveAddrsFRU, 0, kBatteryModuleCount);
    int count = 0;
    for (BYTE a : batterySlaveAddrsFRU) {
        BYTE b = 0;
        BYTE cc = runPMBusCmd(a, 1, kFruStatus, &b, 1);
        if (cc == kCcInsufficientPrivilege) stopOnPrivilege(cc);
        if (cc == 0 && ((b & 0x81) == 0x81 || (b & 0x41) == 0x41))
            batteryAvailableSlaveAddrsFRU[count++] = a;
    }
    return count;
}

BOOL isB0Addr(BYTE slave)
{
    if (slave < 0xB0 || slave > 0xBA || (slave & 1)) return 0;
    BYTE b = 0;
    return runPMBusCmd(BYTE(slave - 0x10), 1, kFruStatus, &b, 1) == 0 && !(b & 0x80);
}

bool isOwnFRUAddress(BYTE slave, BYTE fru)
{
    if (slave & 1) return false;
    if (slave >= 0x78 && slave <= 0x7E) return fru == slave - 8;
    if (slave >= 0xB0 && slave <= 0xBA) return fru == slave - 0x10;
    return false;
}
