// The host's NVMe devices as the host agent reports them: the device count, each device's
// S.M.A.R.T text read in chunks and parsed item by item, the order of the records and the
// two printouts (S.M.A.R.T table, device list).
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "nvme_util.h"
#include "zev_util.h"

BOOL waitZEV = 0;

namespace {

constexpr size_t kCountAt = 7;
constexpr size_t kTotalAt = 2;
constexpr BYTE kDeviceCountBytes = 0x02;
constexpr BYTE kCcRetryTimeout = 0xC8;
constexpr BYTE kCcRetryField = 0xCC;
constexpr unsigned kRetryPauseMs = 500;
constexpr int kReplyLimit = 255;  // a chunk's text and its 7 leading bytes
constexpr int kIncompleteCountdown = 120;
constexpr int kDotsPerLine = 40;
constexpr size_t kCapacityTextSize = 16;
constexpr const char* kSerialItem = ";18:";
constexpr const char* kZevUpdating = "Command abort due to ZEV update, please try again";

// The text fields of a record in the order of the text's items 0 to 16.
char* fieldOfItem(SmartInfo* r, int item)
{
    char* const fields[] = {
        r->name,          r->criticalWarning,    r->temperature,     r->spare,
        r->spareThreshold, r->percentageUsed,    r->dataUnitsRead,   r->dataUnitWrite,
        r->hostRead,      r->hostWrite,          r->controllerBusyTime, r->powerCycle,
        r->powerOnHours,  r->unsafeShutDowns,    r->mediaErrors,     r->errorEntries,
        r->vendor,
    };
    return fields[item];
}

struct SmartRow {
    const char* label;
    size_t offset;
};

constexpr SmartRow kSmartRows[] = {
    {"Device name", offsetof(SmartInfo, name)},
    {"Critical warning", offsetof(SmartInfo, criticalWarning)},
    {"IB Temp.", offsetof(SmartInfo, temperature)},
    {"Available spare", offsetof(SmartInfo, spare)},
    {"Available spare threshold", offsetof(SmartInfo, spareThreshold)},
    {"Percentage", offsetof(SmartInfo, percentageUsed)},
    {"Data units read (512k bytes)", offsetof(SmartInfo, dataUnitsRead)},
    {"Data units written (512k bytes)", offsetof(SmartInfo, dataUnitWrite)},
    {"Host read commands", offsetof(SmartInfo, hostRead)},
    {"Host write commands", offsetof(SmartInfo, hostWrite)},
    {"Controller busy time (minutes)", offsetof(SmartInfo, controllerBusyTime)},
    {"Power cycles", offsetof(SmartInfo, powerCycle)},
    {"Power on hours", offsetof(SmartInfo, powerOnHours)},
    {"Unsafe shutdowns", offsetof(SmartInfo, unsafeShutDowns)},
    {"Media errors", offsetof(SmartInfo, mediaErrors)},
    {"Error log entries", offsetof(SmartInfo, errorEntries)},
};

constexpr const char* kSizeUnits[] = {"KB", "MB", "GB", "TB"};

void copyField(char* dest, const char* value)
{
    snprintf(dest, kSmartFieldSize, "%s", value);
}

// One device's whole text: 0 and a new text of `total` bytes at most (the caller frees it),
// or 11 after the failure line, or kSmartReadMalformed. A chunk without text ends the read
// early: what came so far is the text.
int readSmartText(int device, char** text)
{
    int total = getSmartTotalDataLength(device);
    if (total == 0) {
        printf("%s\n", kZevUpdating);
        return kExitBmcFailed;
    }
    char* buf = static_cast<char*>(calloc(size_t(total) + 1, 1));
    int got = 0;
    int offset = 0;
    bool retry = true;
    while (got < total) {
        BYTE reply[kZevReplyBufSize] = {};
        DWORD len = 0;
        BYTE cc = getSmartReturnInfo(device, offset, reply, sizeof reply, &len);
        if (cc != 0) {
            if (retry && (cc == kCcRetryTimeout || cc == kCcRetryField)) {
                bv_sleep(kRetryPauseMs);
                retry = false;
                continue;
            }
            free(buf);
            fprintf(stderr, "Failed to get S.M.A.R.T info, Completion Code=%02Xh\n", cc);
            return kExitBmcFailed;
        }
        const BYTE* chunk = nullptr;
        int c = 0;
        if (!smartChunkFromReply(Reply(reply, sizeof reply, len), &chunk, &c) || got + c > total ||
            got + c + int(kZevDataAt) > kReplyLimit) {
            free(buf);
            return kSmartReadMalformed;
        }
        if (c == 0) break;
        memcpy(buf + got, chunk, size_t(c));
        got += c;
        offset += kSmartChunk;
        retry = true;
    }
    *text = buf;
    return 0;
}

// Every device's text into its record; incomplete ones get a dot.
int readAllDevices(SmartInfo* records, int count, NVMENode* list, bool joinDrives)
{
    waitZEV = 0;
    int countdown = kIncompleteCountdown;
    for (int d = 0; d < count; ++d) {
        char* text = nullptr;
        int status = readSmartText(d, &text);
        if (status != 0) return status;
        SmartInfo& record = records[d];
        if (isCompleteSmartText(text)) {
            SmartInfo* parsed = smartInfoFromStr(text);
            record = *parsed;
            delete parsed;
            if (joinDrives) record.vpd = findDriveBySerial(list, record.serialNumber);
        } else {
            waitZEV = 1;
            if (countdown < kIncompleteCountdown && countdown % kDotsPerLine == 0) printf("\n");
            if (countdown == 0) {
                free(text);
                printf("%s\n", kZevUpdating);
                return kExitBmcFailed;
            }
            printf(".");
            --countdown;
            record = SmartInfo{};
            record.incomplete = 1;
        }
        record.device = d;
        free(text);
    }
    return 0;
}

// A 16-bit value of an agent read (least significant byte first); 0 when the read fails or
// its answer is too short.
int readAgentWord(BYTE selector, unsigned item, BYTE count, size_t at)
{
    BYTE request[kZevReadRequestSize];
    buildZevReadRequest(selector, item, 0, count, request);
    BYTE reply[kZevReplyBufSize] = {};
    DWORD len = 0;
    if (getSystemInfoParameters(request, sizeof request, reply, sizeof reply, &len) != 0) return 0;
    unsigned value = 0;
    if (!Reply(reply, sizeof reply, len).word16(at, &value)) return 0;
    return int(value);
}

}  // namespace

int getNVMEDeviceCount()
{
    return readAgentWord(kZevSelDeviceCount, 0, kDeviceCountBytes, kCountAt);
}

int getSmartTotalDataLength(int device)
{
    return readAgentWord(kZevSelSmart, unsigned(device), kZevReadCount, kTotalAt);
}

BYTE getSmartReturnInfo(int device, int offset, BYTE* respBuf, size_t respBufSize,
                        DWORD* respLength)
{
    BYTE request[kZevReadRequestSize];
    buildZevReadRequest(kZevSelSmart, unsigned(device), unsigned(offset), kZevReadCount, request);
    return getSystemInfoParameters(request, sizeof request, respBuf, respBufSize, respLength);
}

bool smartChunkFromReply(const Reply& reply, const BYTE** text, int* length)
{
    BYTE c = 0;
    if (!reply.byte(kZevLengthAt, &c) || !reply.has(kZevDataAt + c)) return false;
    *text = reply.data() + kZevDataAt;
    *length = c;
    return true;
}

bool isCompleteSmartText(const char* text)
{
    return strstr(text, kSerialItem) != nullptr;
}

SmartInfo* smartInfoFromStr(const char* text)
{
    SmartInfo* r = new SmartInfo{};
    char* copy = strdup(text);
    char* items[kSmartItems] = {};
    int n = split(items, kSmartItems, copy, ";");
    for (int i = 0; i < n; ++i) {
        // "index:value": the value is the second part (none: the field stays empty).
        char* parts[2] = {};
        const char* value = split(parts, 2, items[i], ":") == 2 ? parts[1] : "";
        if (i < kSmartItems - 2) copyField(fieldOfItem(r, i), value);
        else if (i == kSmartItems - 2) r->capacity = strtoll(value, nullptr, 10);
        else {
            copyField(r->serialNumber, value);
            break;
        }
    }
    free(copy);
    return r;
}

int nvmeDeviceNumber(const char* name)
{
    size_t n = strlen(name);
    if (n == 0) return 0;
    char tail[3] = {};
    if (n >= 2 && isdigit(static_cast<unsigned char>(name[n - 2]))) memcpy(tail, name + n - 2, 2);
    else tail[0] = name[n - 1];
    return atoi(tail);
}

int nvmeTrailingDigits(const char* name)
{
    size_t n = strlen(name);
    int digits = 0;
    while (n > 0 && isdigit(static_cast<unsigned char>(name[n - 1]))) {
        --n;
        ++digits;
    }
    return digits;
}

void orderSmartInfo(SmartInfo* records, int count)
{
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (nvmeDeviceNumber(records[i].name) > nvmeDeviceNumber(records[j].name)) {
                SmartInfo t = records[i];
                records[i] = records[j];
                records[j] = t;
            }
}

int getSmartInfo(SmartInfo* records, int count)
{
    int status = readAllDevices(records, count, nullptr, false);
    if (status == 0) orderSmartInfo(records, count);
    return status;
}

int getNVMEList(SmartInfo* records, NVMENode* list, int count)
{
    return readAllDevices(records, count, list, true);
}

void printIncompleteSmartInfo(const SmartInfo* record)
{
    fprintf(stderr, "S.M.A.R.T info of NVME device %d is incomplete due to ZEV update, "
                    "please try again.\n", record->device);
}

void printSmartInfo(const SmartInfo* record)
{
    if (record->incomplete) {
        printIncompleteSmartInfo(record);
        return;
    }
    printf(" %-31s | %20s\n", "Item", "Value");
    printf(" %-31s | %20s\n", "----", "-----");
    const char* base = reinterpret_cast<const char*>(record);
    for (const SmartRow& row : kSmartRows) printf(" %-31s | %20s\n", row.label, base + row.offset);
    printf("\n");
}

void printNVMEList(SmartInfo* records, int count)
{
    printf(" %-8s | %20s | %10s | %10s | %8s | %6s\n", "Name", "Vendor", "Capacity", "IB Temp.",
           "Locate", "Slot");
    printf(" %-8s | %20s | %10s | %10s | %8s | %6s\n", "----", "------", "--------", "--------",
           "------", "----");
    orderSmartInfo(records, count);
    for (int i = 0; i < count; ++i) {
        const SmartInfo& r = records[i];
        if (r.incomplete) {
            printIncompleteSmartInfo(&r);
            continue;
        }
        char* capacity = readableFileSize(r.capacity);
        printf(" %-8s | %20s | %10s | %10s", r.name, parseVendor(r.vendor), capacity,
               r.temperature);
        free(capacity);
        if (r.vpd) {
            printf(" | %8s | %6d\n", isLocated(r.vpd) ? "Yes" : "No", nvmeShownSlot(r.vpd));
        } else {
            printf(" | %8s | %6s\n", "unknown", "unknown");
        }
    }
}

char* readableFileSize(long long size)
{
    long double value = size;
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < sizeof kSizeUnits / sizeof kSizeUnits[0]) {
        value /= 1024;
        ++unit;
    }
    char* text = static_cast<char*>(calloc(kCapacityTextSize, 1));
    snprintf(text, kCapacityTextSize, "%.1Lf %s", value, kSizeUnits[unit]);
    return text;
}

const char* parseVendor(const char* model)
{
    if (strstr(model, "INTEL")) return "INTEL";
    if (strstr(model, "SAMSUNG")) return "SAMSUNG";
    return model;
}
