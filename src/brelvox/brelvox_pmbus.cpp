// The power-supply and battery commands: the reports of the supplies over PMBus and of
// their FRU side, the battery module report and the two discharge settings.
#include "brelvox_pmbus.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "pmbus_util.h"

namespace {

constexpr int kFirstModule = 1;
constexpr int kLastModule = 4;
constexpr int kFirstDay = 1;
constexpr int kLastDay = 63;

// Reads the module word of -autodischarge and -discharge; 0 when it is good, else the exit
// status after its message.
int moduleOf(const char* word, int* module)
{
    switch (parseBatteryNumber(word, kFirstModule, kLastModule, module)) {
    case BatteryNumber::None:
        printf("Invalid module.\n");
        return kExitInvalidValue;
    case BatteryNumber::OutOfRange:
        printf("Module out of range\n");
        return kExitInvalidValue;
    case BatteryNumber::Ok:
        break;
    }
    return 0;
}

// Reads all modules and finds the one asked for; 0 when it is there.
int findBatteryModule(int module)
{
    int count = getBatteryInfo();
    if (count <= 0) {
        fprintf(stderr, "Not detect the battery module.\n");
        return kExitNotSupported;
    }
    BYTE slave = batterySlaveAddrsFRU[module - 1];
    for (int i = 0; i < count; ++i)
        if (batteryAvailableSlaveAddrsFRU[i] == slave) return 0;
    fprintf(stderr, "[Module %d] is not a battery module.\n", module);
    return kExitNotSupported;
}

}  // namespace

BatteryNumber parseBatteryNumber(const char* word, int low, int high, int* value)
{
    const char* digits = word + (*word == '+' || *word == '-');
    if (!isdigit(static_cast<unsigned char>(*digits))) return BatteryNumber::None;
    for (const char* p = digits; *p; ++p)
        if (!isdigit(static_cast<unsigned char>(*p))) return BatteryNumber::None;
    errno = 0;
    long v = strtol(word, nullptr, 10);
    if (errno == ERANGE || v < low || v > high) return BatteryNumber::OutOfRange;
    *value = int(v);
    return BatteryNumber::Ok;
}

int bmc_GetPMBusInfo(BOOL isFull)
{
    int count = getPMBusInfo();
    if (count < 1) {
        fprintf(stderr, "Not detect the power module.\n");
        return kExitNotSupported;
    }
    printPMBusInfo(count, isFull);
    return kExitOk;
}

int bmc_GetPMBusInfoFRU()
{
    int count = getPMBusInfoFRU();
    if (count <= 0) {
        fprintf(stderr, "Not detect the power module.\nPlease try \"-pminfo\" command to get PSU information.\n");
        return kExitNotSupported;
    }
    printPMBusInfoFRU(count);
    return kExitOk;
}

int bmc_GetBatteryInfo()
{
    int count = getBatteryInfo();
    if (count <= 0) {
        fprintf(stderr, "Not detect the battery module.\n");
        return kExitNotSupported;
    }
    printBatteryInfo(count);
    return kExitOk;
}

int bmc_AutoDischarge(int module, int day)
{
    int status = findBatteryModule(module);
    if (status != 0) return status;
    BYTE cc = autoDischarge(module, day);
    if (cc != 0) {
        printSetErrorMessage("auto discharge by days", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

int bmc_Discharge(int module)
{
    int status = findBatteryModule(module);
    if (status != 0) return status;
    // A failed read of the discharge status is reported too: nothing is written then.
    BYTE cc = userDischarge(module);
    if (cc != 0) {
        printOtherErrorMessage("Failed to manually discharge battery", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

// -pminfo [full]
int branch_pminfo(int argc, char** argv)
{
    if (argc == 2) return bmc_GetPMBusInfo(0);
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        if (strcmp(argv[2], "full") == 0) return bmc_GetPMBusInfo(1);
    }
    return usage(argv, 1);
}

// -psfruinfo
int branch_psfruinfo(int argc, char** argv)
{
    if (argc == 2) return bmc_GetPMBusInfoFRU();
    if (argc == 3) confirmParmIsHelpAndExit(argc, argv);
    return usage(argv, 1);
}

// -pslhbinfo
int branch_pslhbinfo(int argc, char** argv)
{
    if (argc == 2) return bmc_GetBatteryInfo();
    if (argc == 3) confirmParmIsHelpAndExit(argc, argv);
    return usage(argv, 1);
}

// -autodischarge <module> <day>
int branch_autodischarge(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        return usage(argv, 1);
    }
    if (argc != 4) return usage(argv, 1);
    checkSystemLockdownMode();
    int module = 0;
    int status = moduleOf(argv[2], &module);
    if (status != 0) return status;
    int day = 0;
    switch (parseBatteryNumber(argv[3], kFirstDay, kLastDay, &day)) {
    case BatteryNumber::None:
        printf("Invalid day.\n");
        return kExitInvalidValue;
    case BatteryNumber::OutOfRange:
        printf("Day out of range\n");
        return kExitInvalidValue;
    case BatteryNumber::Ok:
        break;
    }
    return bmc_AutoDischarge(module, day);
}

// -discharge <module>
int branch_discharge(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc != 3) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    checkSystemLockdownMode();
    int module = 0;
    int status = moduleOf(argv[2], &module);
    if (status != 0) return status;
    return bmc_Discharge(module);
}
