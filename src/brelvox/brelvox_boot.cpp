// Boot device with reset or soft shutdown.
#include "brelvox_boot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "generic_util.h"
#include "generic_util_boot.h"

namespace {

// Turns the device index given on the command line into a single BMC request, either a reset or a
// soft shutdown. branch_reset parses the index, checks its range and the lockdown state, and only
// then calls a handler; both handlers pass their completion code through bootResult to get an exit
// status. The global version selects the shorter device list, so getIPMIVersion must succeed
// before it is compared.
constexpr BYTE kPlatformBootSubset = 47;

int bootResult(BYTE cc)
{
    if (cc != 0) {
        printOtherErrorMessage("Failed to reboot from device", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

// The usage with the device list (the list only when the BMC answers).
int usageWithDevices(char** argv)
{
    printSubArgument(argv[1], 0);
    if (getIPMIVersion() == 0) printBootDeviceList(version == kPlatformBootSubset);
    return kExitUsage;
}

}  // namespace

void printBootDeviceList(bool platform47)
{
    printf("For reboot device index :\n");
    printf("0: %s\n", bootDeviceName(0));
    if (platform47) {
        printf("4: %s\n", bootDeviceName(4));
    } else {
        printf("1: %-15s 2: %s\n", bootDeviceName(1), bootDeviceName(2));
        printf("3: %-15s 4: %s\n", bootDeviceName(3), bootDeviceName(4));
        printf("5: %-15s 6: %s\n", bootDeviceName(5), bootDeviceName(6));
        printf("7: %-15s 8: %s\n", bootDeviceName(7), bootDeviceName(8));
    }
    printf("9: %-15s 10:%s\n", bootDeviceName(9), bootDeviceName(10));
    printf("11:%-15s 12:%s\n", bootDeviceName(11), bootDeviceName(12));
    printf("13:%-15s 14:%s\n", bootDeviceName(13), bootDeviceName(14));
}

int bmc_SystemReset(int index)
{
    return bootResult(rebootFromDevice(index));
}

int bmc_SystemSoftShutDown(int index)
{
    return bootResult(softShutDown(index));
}

int branch_reset(int argc, char** argv)
{
    if (argc == 2) return usageWithDevices(argv);
    if (argc != 3) return usage(argv, 1);
    if (strcmp(argv[2], "-help") == 0) return usageWithDevices(argv);

    char* end = nullptr;
    errno = 0;
    long index = strtol(argv[2], &end, 10);
    // Rejects an empty argument and trailing characters, so "4x" is invalid. A number too large
    // for long is clamped by strtol and then fails the table check.
    if (end == argv[2] || *end != '\0') {
        printf("Invalid index.\n");
        return kExitInvalidValue;
    }
    // The index is checked whether or not the platform is known: an index outside the
    // device table never reaches the request.
    bool inTable = index >= 0 && index < kBootDeviceCount;
    bool platform47 = getIPMIVersion() == 0 && version == kPlatformBootSubset;
    // inTable is tested first, so the cast to int sees only small values. On this platform index 3
    // is refused here, although it lies within the general table.
    if (platform47 && !(inTable && isPlatform47BootIndex(int(index)))) {
        printf("Index out of bound! (0, 4, 9~14)\n");
        return kExitInvalidValue;
    }
    if (!inTable) {
        printf("Index out of bound! (0~14)\n");
        return kExitInvalidValue;
    }
    // Runs after the argument checks, so a bad index gets its own message even under lockdown.
    checkSystemLockdownMode();
    if (strcmp(argv[1], "-reset") == 0) return bmc_SystemReset(int(index));
    return bmc_SystemSoftShutDown(int(index));
}
