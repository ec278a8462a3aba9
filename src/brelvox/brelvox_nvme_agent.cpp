// The -nvme forms that go through the host agent: the device list, the S.M.A.R.T data, the
// locate and stop locate by device name, and the rescan.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "brelvox.h"
#include "brelvox_nvme.h"
#include "zev_util.h"

namespace {

constexpr size_t kNameCompared = kSmartFieldSize - 1;
constexpr int kMaxDeviceDigits = 2;  // the agent command carries the device number in a byte

// The alive check and the device count that every S.M.A.R.T read starts with. Returns -1 and
// the count when there are devices, else the exit status.
int agentDevices(int* count)
{
    if (!checkZEVAlive()) return kExitBmcFailed;
    *count = getNVMEDeviceCount();
    if (*count == 0) {
        printf("No NVME devices.\n");
        return kExitOk;
    }
    return -1;
}

// The status of a failed read of all devices, after the records (and the tree) are freed.
int afterFailedRead(int status)
{
    if (status == kSmartReadMalformed) printUnknownErrorAndExit();
    return status;
}

// The S.M.A.R.T records of every device, ordered, the line of dots ended. Returns -1 and the
// records (the caller deletes them), else the exit status.
int readSmartRecords(SmartInfo** records, int* count)
{
    int status = agentDevices(count);
    if (status >= 0) return status;
    *records = new SmartInfo[*count]{};
    status = getSmartInfo(*records, *count);
    if (status != 0) {
        delete[] *records;
        return afterFailedRead(status);
    }
    if (waitZEV) printf("\n");
    return -1;
}

int commandAreaStatus()
{
    BYTE cc = 0;
    if (isFlagAvailable(&cc)) return -1;
    return zevFailureStatus(cc);
}

// The drive of device `device` is one the BMC sees in a slot: its serial number matches.
// Returns -1 on a match, 0 on none, else the exit status.
int matchDeviceSerial(int device, NVMENode* list)
{
    SmartInfo* record = nullptr;
    BYTE cc = 0;
    int status = readSmartRecord(device, &record, &cc);
    if (status == kSmartReadMalformed) {
        freeNVMENode(list);
        printUnknownErrorAndExit();
    }
    if (status != 0) {
        printGetErrorMessage("S.M.A.R.T info", cc);
        freeNVMENode(list);
        return kExitBmcFailed;
    }
    bool match = findDriveBySerial(list, record->serialNumber) != nullptr;
    delete record;
    freeNVMENode(list);
    if (!match) {
        printf("In band locate/stopLocate function fail due to serial number mismatch.\n");
        return kExitOk;
    }
    return -1;
}

// Posts a keyed command and waits for the agent's answer.
int postAndWait(const BYTE* key, BYTE cc)
{
    if (cc != 0) {
        printSetErrorMessage("NVME in band function", cc);
        return kExitBmcFailed;
    }
    int status = waitForZevResponse(key);
    if (status != kExitOk) return status;
    return doneAndReturnZero();
}

int locateByName(const char* name, bool stop)
{
    // The device number goes to the agent in one byte; a longer one would name another device.
    if (nvmeTrailingDigits(name) > kMaxDeviceDigits) {
        printf("Invalid value\n");
        return kExitInvalidValue;
    }
    if (!checkZEVAlive()) return kExitBmcFailed;
    int status = commandAreaStatus();
    if (status >= 0) return status;
    NVMENode* list = getAllNVMEInfo();
    BYTE key[kZevKeyLength];
    if (!buildZevCommandKey(key)) {
        freeNVMENode(list);
        return kExitBmcFailed;
    }
    int count = getNVMEDeviceCount();
    BYTE number = BYTE(nvmeDeviceNumber(name));
    for (int i = 0; i < count; ++i) {
        char* found = getNVMEDeviceName(i);
        if (!found) {
            freeNVMENode(list);
            printUnknownErrorAndExit();
        }
        bool same = strncasecmp(found, name, kNameCompared) == 0;
        free(found);
        if (!same) continue;
        status = matchDeviceSerial(i, list);
        if (status >= 0) return status;
        BYTE cc = stop ? setNVMEStopLocateByKey(key, kZevKeyLength, number)
                       : setNVMELocateByKey(key, kZevKeyLength, number);
        return postAndWait(key, cc);
    }
    freeNVMENode(list);
    printf("Can't find device name.\n");
    return kExitOk;
}

}  // namespace

int bmc_NVMESmartData()
{
    SmartInfo* records = nullptr;
    int count = 0;
    int status = readSmartRecords(&records, &count);
    if (status >= 0) return status;
    for (int i = 0; i < count; ++i) printSmartInfo(&records[i]);
    delete[] records;
    return kExitOk;
}

int bmc_NVMESmartDataByHDDName(const char* name)
{
    SmartInfo* records = nullptr;
    int count = 0;
    int status = readSmartRecords(&records, &count);
    if (status >= 0) return status;
    bool shown = false;
    for (int i = 0; i < count && !shown; ++i) {
        if (records[i].incomplete || strcasecmp(records[i].name, name) != 0) continue;
        printSmartInfo(&records[i]);
        shown = true;
    }
    // The named device may be one whose text the agent was still writing.
    for (int i = 0; i < count && !shown; ++i)
        if (records[i].incomplete) printIncompleteSmartInfo(&records[i]);
    delete[] records;
    return kExitOk;
}

int bmc_NVMEList()
{
    int count = 0;
    int status = agentDevices(&count);
    if (status >= 0) return status;
    NVMENode* list = getAllNVMEInfo();
    SmartInfo* records = new SmartInfo[count]{};
    status = getNVMEList(records, list, count);
    if (status == 0) {
        if (waitZEV) printf("\n");
        printNVMEList(records, count);
    }
    delete[] records;
    freeNVMENode(list);
    return status == 0 ? kExitOk : afterFailedRead(status);
}

int bmc_NVMELocateByHDDName(const char* name)
{
    return locateByName(name, false);
}

int bmc_NVMEStopLocateByHDDName(const char* name)
{
    return locateByName(name, true);
}

int bmc_NVMERescan()
{
    if (!checkZEVAlive()) return kExitBmcFailed;
    int status = commandAreaStatus();
    if (status >= 0) return status;
    BYTE key[kZevKeyLength];
    if (!buildZevCommandKey(key)) return kExitBmcFailed;
    return postAndWait(key, rescanByKey(key, kZevKeyLength));
}
