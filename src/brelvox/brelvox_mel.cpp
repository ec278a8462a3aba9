// -mel: the maintenance event log listed as it downloads, saved to a file, or cleared.
#include "brelvox_mel.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "brelvox_conf.h"
#include "generic_util.h"
#include "generic_util_file.h"
#include "generic_util_mel.h"
#include "reply.h"

int bmc_ListSysLog(time_t filterTimeStamp)
{
    isHW1 = 0;
    printEventLogHeader = 0;
    char filterDate[kMelFilterDateSize] = "";
    if (filterTimeStamp > 0) {
        char stamp[32];
        formatUtc(filterTimeStamp, '-', stamp, sizeof stamp);
        snprintf(filterDate, sizeof filterDate, "%.10s", stamp);  // the date alone
    }

    BYTE resv[kReservationIdSize];
    uint32_t size = 0;
    const int started = startFileDownload(kFileMaintenanceLog, resv, &size);
    if (started < 0) return kExitBmcFailed;
    if (started == 0) {
        fprintf(stderr, "MEL is not supported on this device\n");
        return kExitNotSupported;
    }

    MelLineReader line;
    int index = 0;
    for (uint32_t offset = 0; offset < size;) {
        uint32_t n = size - offset < kDownloadChunk ? size - offset : kDownloadChunk;
        BYTE chunk[kDownloadChunk];
        DWORD len = 0;
        BYTE cc = fileDownload(resv, long(offset), long(n), chunk, sizeof chunk, &len);
        // A reply shorter than the chunk asked for is a failed chunk.
        if (cc != 0 || len < n) {
            printOtherErrorMessage("Failed to download the maintenance event log", cc);
            return kExitBmcFailed;
        }
        for (uint32_t i = 0; i < n; ++i) {
            if (chunk[i] != '\n') {
                if (!line.add(char(chunk[i]))) printUnknownErrorAndExit();
                continue;
            }
            endMelLine(index, line.take(), filterDate);
            if (index < INT_MAX - 1) ++index;
        }
        offset += n;
    }
    // A log that does not end with a newline still has its last line.
    if (!line.empty()) endMelLine(index, line.take(), filterDate);

    BYTE cc = fileDownloadDone(resv);
    if (cc != 0) {
        printOtherErrorMessage("Failed to clear the temp file", cc);
        return kExitBmcFailed;
    }
    return kExitOk;
}

int bmc_ClearManagementEventLog(int withLog)
{
    BYTE cc = withLog ? clearSystemLogWithLog() : clearSystemLog();
    if (cc != 0) {
        printOtherErrorMessage("Failed to clear the management event log", cc);
        return kExitBmcFailed;
    }
    doneAndReturnZero();
    return kExitOk;
}

namespace {

// The value of "-mel clear <value>": a leading decimal number, 0 or 1; -1 otherwise.
int clearValue(const char* text)
{
    char* end = nullptr;
    // Text after the number is ignored, so "1x" counts as 1; "2" and "x" both give -1.
    long v = strtol(text, &end, 10);
    if (end == text) return -1;
    return v == 0 || v == 1 ? int(v) : -1;
}

}  // namespace

// -mel list [-y|-m|-d <n>], -mel download <file>, -mel clear [0|1]
int branch_mel(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        if (strcmp(argv[2], "list") == 0) return bmc_ListSysLog(0);
        if (strcmp(argv[2], "clear") == 0) {
            checkSystemLockdownMode();
            return bmc_ClearManagementEventLog(0);
        }
        return usage(argv, 1);
    }
    if (argc == 4) {
        // Saving shares the configuration download; the file kind makes it fetch the log.
        if (strcmp(argv[2], "download") == 0)
            return bmc_ConfigurationDownload(argv[3], kFileMaintenanceLog);
        if (strcmp(argv[2], "clear") == 0) {
            int value = clearValue(argv[3]);
            if (value < 0) {
                printf("Invalid parameter.\n");
                return kExitInvalidValue;
            }
            // Comes after the value check, so a bad value is answered without consulting the
            // lockdown state.
            checkSystemLockdownMode();
            return bmc_ClearManagementEventLog(value);
        }
        return usage(argv, 1);
    }
    if (argc == 5 && strcmp(argv[2], "list") == 0) return runTimeFilteredList(argv, bmc_ListSysLog);
    return usage(argv, 1);
}
