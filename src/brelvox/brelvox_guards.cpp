// Checks that run before a command may touch the BMC, the usage endings, and the
// shared ending of the time-filtered event listings.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "generic_util.h"

namespace {

// Decides whether a command may go on, mostly from the platform code in the global version or from
// a short BMC query. The predicates return a flag, whereas the guards either return silently or
// print a reason and end the process, so callers need no result check. The event listing helper
// validates its words before calling the listing function.
constexpr BYTE kOpenBmcPlatforms[] = {71, 72, 73, 87, 92, 93, 96, 97, 100, 102, 103, 105, 106};

}  // namespace

BOOL isOpenBMC()
{
    for (BYTE code : kOpenBmcPlatforms) {
        if (code == version) return 1;
    }
    return 0;
}

// A narrower group: all three codes are in the table above too.
BOOL isV12V13()
{
    return version == 71 || version == 72 || version == 87;
}

void confirmParmIsHelpAndExit(int argc, char** argv)
{
    if (argc < 1) return;
    // argv ends with a null entry, so a count past the real one stops there.
    for (int i = 0; i < argc; ++i) {
        if (!argv[i]) return;
    }
    if (strcmp(argv[argc - 1], "-help") == 0) {
        printSubArgument(argv[1], 0);
        exit(kExitUsage);
    }
}

void checkSystemLockdownMode()
{
    // Only a successful query answering 1 blocks the command; if the query fails, execution
    // continues.
    BYTE mode = 0xFF;
    if (getSystemLockdownMode(&mode) == 0 && mode == 1) {
        fprintf(stderr, "Since the system lock mode is turned on, the command cannot be executed.\n");
        exit(kExitLockdown);
    }
}

void checkAddressfProtocol()
{
    BYTE protocol = 0xFF;
    if (getAddressProtocol(&protocol) == 0 && protocol == 0) {
        fprintf(stderr, "Current protocol is IPv4 only\n");
        exit(kExitBmcFailed);
    }
}

int usage(char** argv, int invalidCmd)
{
    printSubArgument(argv[1], invalidCmd);
    return kExitUsage;
}

namespace {

struct TimeFilter {
    const char* word;
    const char* unit;
};

constexpr TimeFilter kTimeFilters[] = {
    {"-y", "Year"},
    {"-m", "Month"},
    {"-d", "Day"},
};

}  // namespace

int runTimeFilteredList(char** argv, int (*listFn)(time_t threshold))
{
    const TimeFilter* filter = nullptr;
    for (const TimeFilter& row : kTimeFilters) {
        if (strcmp(argv[3], row.word) == 0) filter = &row;
    }
    if (!filter) return usage(argv, 1);

    char* end = nullptr;
    errno = 0;
    long count = strtol(argv[4], &end, 10);
    // An empty count leaves end on the terminator but yields 0, so the second test rejects it.
    if (*end != '\0' || count < 1) {
        printf("Invalid value\n");
        return kExitInvalidValue;
    }

    time_t threshold = 0;
    // Example: "list -d 7" passes "-d" and 7, and listFn receives the resulting threshold.
    if (!dateCalc(filter->word, count, &threshold)) return kExitInvalidValue;

    int result = listFn(threshold);
    // The "no event" line appears only when the listing succeeded and the header flag is not 1.
    if (result != 0 || printEventLogHeader == 1) return result;
    printf("There are no event in last %ld %s(s)\n", count, filter->unit);
    return kExitOk;
}
