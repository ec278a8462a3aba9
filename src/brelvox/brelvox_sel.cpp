// The -sel command: SEL information, the decoded event list (optionally only the events
// since a threshold), the raw list and the clear.
#include "brelvox_sel.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "brelvox.h"
#include "generic_util.h"
#include "sdr_util.h"
#include "sel_tables.h"
#include "sel_util.h"

namespace {

constexpr size_t kTimeTextSize = 32;
constexpr size_t kSensorNameBufSize = 256;
constexpr uint32_t kPreInitLimit = 0x1FFFFFFF;  // time stamps up to here count from BMC start
constexpr uint32_t kNoTime = 0xFFFFFFFF;        // the BMC has no such time

uint32_t word32(const BYTE* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Low byte first: 34 12 gives 1234h.
unsigned word16(const BYTE* p) { return p[0] | (unsigned(p[1]) << 8); }

// An information-block time, an unsigned 32-bit count of seconds: "Pre-Init" up to
// 1FFFFFFFh (time stamps that count from the BMC's start), else the UTC date, up to 2106.
// FFFFFFFFh is no time: "Not Available" for the add time, "Pre-Init" for the erase time.
void printInfoTime(uint32_t t, bool notAvailable)
{
    if (notAvailable && t == kNoTime) {
        printf("Not Available\n");
        return;
    }
    if (t <= kPreInitLimit || t == kNoTime) {
        printf("Pre-Init\n");
        return;
    }
    char text[kTimeTextSize];
    formatUtc(t, '/', text, sizeof text);
    printf("%s\n", text);
}

const char* severityText(BYTE severity)
{
    switch (severity) {
    case SEVERITY_INFORMATION: return "OK";
    case SEVERITY_WARNING: return "Warning";
    case SEVERITY_CRITICAL: return "Critical";
    default: return "N/A";
    }
}

// The source of an event without a sensor name, by sensor type.
const char* sourceByType(BYTE sensorType)
{
    // The texts carry their own comma and blank because printSELs prints them as they are; an
    // unlisted type then adds nothing to the line.
    switch (sensorType) {
    case 0xC1: return "CPU, ";
    case 0xC9: return "CPU Error, ";
    case 0xCB: return "QPI Error, ";
    case 0xCC:
    case 0xF0: return "Memory Error, ";
    default: return "";
    }
}

// Get SEL Info, Reserve SEL and the walk; prints the failure line of the read that failed.
int readSEL()
{
    // The reservation is taken before the walk, and the first failure ends the sequence. The
    // results stay in the SEL module's buffers, where printSELs and printSELRaw pick them up.
    BYTE cc = getSELInfo();
    if (cc != 0) {
        printGetErrorMessage("SEL info", cc);
        return kExitBmcFailed;
    }
    cc = getReserveSELID();
    if (cc != 0) {
        printGetErrorMessage("reserve SEL", cc);
        return kExitBmcFailed;
    }
    cc = getSELs();
    if (cc != 0) {
        printGetErrorMessage("SEL records", cc);
        return kExitBmcFailed;
    }
    return kExitOk;
}

}  // namespace

void printSELInfo()
{
    printf("# of log entries : %u\n", word16(selInfo + 1));
    printf("%-17s: %u bytes\n", "Free Space", word16(selInfo + 3));
    printf("%-17s: ", "Most recent add");
    printInfoTime(word32(selInfo + 5), true);
    printf("%-17s: ", "Most recent del");
    printInfoTime(word32(selInfo + 9), false);
}

void printSELAllocationInfo()
{
    printf("%-17s: %u\n", "# of alloc units", word16(selAllocationInfo));
    printf("%-17s: %u bytes\n", "Alloc unit size", word16(selAllocationInfo + 2));
    printf("%-17s: %u\n", "# free alloc unit", word16(selAllocationInfo + 4));
    printf("%-17s: %u\n", "Largest free blk", word16(selAllocationInfo + 6));
    printf("%-17s: %u\n", "Max record size", unsigned(selAllocationInfo[8]));
}

void printSELs(time_t threshold)
{
    const bool shortForm = isBeforeK12() != 0;
    for (int i = 0; i < selRecordCount && i < kSelMaxRecords; ++i) {
        const BYTE* rec = selRecords[i];
        const int64_t stamp = word32(rec + 3);
        if (stamp < int64_t(threshold)) continue;
        printEventLogHeader = 1;

        char timeText[kTimeTextSize] = {};
        char dirText[kSelDirTextSize] = {};
        char sensorName[kSensorNameBufSize] = {};
        char typeText[kSelTypeTextSize] = {};
        char desc[kSelDescSize] = {};
        char eventID[kSelEventIdSize] = {};
        BYTE severity = SEVERITY_NULL;
        const BYTE sensorType = rec[10], sensorNumber = rec[11], evtType = rec[12];

        formatUtc(stamp, '-', timeText, sizeof timeText);
        getEventDir(evtType, dirText);
        if (sensorType <= 0x2C) getSensorTypeStr(sensorType, typeText);
        getSensorNameBySensorNumber(sensorNumber, sensorName, sizeof sensorName - 1);
        getEventDesc(sensorNumber, sensorType, evtType, rec[13], rec[14], rec[15], typeText,
                     &severity, eventID, desc);
        if (sensorType == 0xCE && rec[13] == 0x07) {
            char times[16];
            snprintf(times, sizeof times, " %d times", rec[1] >> 2);
            strAppend(desc, sizeof desc, times);
        }

        printf("--------------------------------------------------------------------\n");
        printf("Event:%d Time:%s ", i + 1, timeText);
        if (!shortForm) printf("Severity:%s ", severityText(severity));
        printf("SensorType:%s\n", typeText);
        printf("| Msg = ");
        if (!shortForm && eventID[0] != '\0') printf("[%s] ", eventID);
        if (sensorName[0] != '\0') printf("%s, ", trim(sensorName));
        else printf("%s", sourceByType(sensorType));
        printf("%s - %s\n", desc, dirText);
    }
}

void printSELRaw()
{
    for (int i = 0; i < selRecordCount && i < kSelMaxRecords; ++i) {
        printf("SEL(%4d) ", i + 1);
        for (int b = 0; b < kSelRecordSize; ++b) printf("%02X ", selRecords[i][b]);
        printf("\n");
    }
}

int bmc_GetSELInfo()
{
    BYTE cc = getSELInfo();
    if (cc != 0) {
        printGetErrorMessage("SEL info", cc);
        return kExitBmcFailed;
    }
    printSELInfo();
    getIPMIVersion();
    // OpenBMC firmware ends here with success, without the allocation request. Elsewhere a failure
    // of that request comes after the first block has been printed.
    if (isOpenBMC()) return kExitOk;
    cc = getSELAllocationInfo();
    if (cc != 0) {
        printGetErrorMessage("SEL allocation info", cc);
        return kExitBmcFailed;
    }
    printSELAllocationInfo();
    return kExitOk;
}

int bmc_GetSELList(time_t threshold)
{
    // Cleared before the reads, so a failed read leaves it at 0 too.
    printEventLogHeader = 0;
    int status = readSEL();
    if (status != kExitOk) return status;
    printSELs(threshold);
    return kExitOk;
}

int bmc_GetSELRaw()
{
    int status = readSEL();
    if (status != kExitOk) return status;
    printSELRaw();
    return kExitOk;
}

int bmc_ClearAllSEL()
{
    // IPMI ties the clearing of the SEL to a reservation, so this must come right before
    // clearAllSEL.
    BYTE cc = getReserveSELID();
    if (cc != 0) {
        printGetErrorMessage("reserve SEL", cc);
        return kExitBmcFailed;
    }
    cc = clearAllSEL();
    if (cc != 0) {
        printOtherErrorMessage("Failed to clear the SEL", cc);
        return kExitBmcFailed;
    }
    printf("Clear all SEL successfully.\n");
    return kExitOk;
}

// -sel info | list [-y|-m|-d <n>] | del | raw
int branch_sel(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        const char* sub = argv[2];
        if (strcmp(sub, "info") == 0) return bmc_GetSELInfo();
        // Stamps are compared as unsigned values, so a threshold of 0 lets every record through.
        if (strcmp(sub, "list") == 0) return bmc_GetSELList(0);
        if (strcmp(sub, "del") == 0) {
            // Only this form changes the BMC, so it alone goes through the lockdown check.
            checkSystemLockdownMode();
            return bmc_ClearAllSEL();
        }
        if (strcmp(sub, "raw") == 0) return bmc_GetSELRaw();
        return usage(argv, 1);
    }
    if (argc == 5 && strcmp(argv[2], "list") == 0) return runTimeFilteredList(argv, bmc_GetSELList);
    return usage(argv, 1);
}
