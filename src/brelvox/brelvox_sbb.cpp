// The SBB midplane commands: -sbbinfo (both nodes' state and identity) and -sbbfru (list,
// read and write the midplane FRU fields).
#include <cstdio>
#include <cstring>

#include "brelvox.h"
#include "brelvox_kr.h"
#include "fru_sbb.h"
#include "generic_util.h"
#include "generic_util_sbb.h"

namespace {

constexpr unsigned kWriteSettleMs = 1000;

}  // namespace

int bmc_GetSBBInfo()
{
    BYTE serial[kSBBValueSlot];
    BYTE cc = readSBBFRU(kSBBSystemSerial, serial);
    if (cc != 0) {
        printGetErrorMessage("FRU data", cc);
        return kExitBmcFailed;
    }
    printSBBInfo(reinterpret_cast<const char*>(serial));
    return kExitOk;
}

int bmc_GetSBBFRUList()
{
    printSBBFRUList();
    return kExitOk;
}

int bmc_GetSBBFRUField(int index)
{
    BYTE value[kSBBValueSlot];
    BYTE cc = readSBBFRU(BYTE(index), value);
    if (cc != 0) {
        printGetErrorMessage("FRU data", cc);
        return kExitBmcFailed;
    }
    printf("%s\n", reinterpret_cast<const char*>(value));
    return kExitOk;
}

int bmc_SetSBBFRUField(int index, const char* value)
{
    BYTE cc = writeSBBFRU(BYTE(index), value);
    if (cc != 0) {
        printSetErrorMessage(sbbFRUFields[index], cc);
        return kExitBmcFailed;
    }
    bv_sleep(kWriteSettleMs);
    BYTE readBack[kSBBValueSlot];
    cc = readSBBFRU(BYTE(index), readBack);
    if (cc != 0) {
        printGetErrorMessage("FRU data", cc);
        return kExitBmcFailed;
    }
    if (strcmp(reinterpret_cast<const char*>(readBack), value) != 0) {
        fprintf(stderr, "Write FRU error: the %s read back is not the value written.\n",
                sbbFRUFields[index]);
        return kExitBmcFailed;
    }
    return bmc_GetSBBFRUList();
}

int branch_sbbinfo(int argc, char** argv)
{
    if (argc != 2) return usage(argv, 1);
    return bmc_GetSBBInfo();
}

int branch_sbbfru(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        if (strcmp(argv[2], "list") == 0) return bmc_GetSBBFRUList();
        int index = sbbFieldOfCode(argv[2]);
        return index < 0 ? usage(argv, 1) : bmc_GetSBBFRUField(index);
    }
    if (argc != 4) return usage(argv, 1);
    int index = sbbFieldOfCode(argv[2]);
    if (index != kSBBUserDefinedName && index != kSBBUserDefinedSerial) return usage(argv, 1);
    // "-help" in the place of the value asks for the usage; it is never a value.
    confirmParmIsHelpAndExit(argc, argv);
    if (strlen(argv[3]) > kSBBValueMax) {
        fprintf(stderr, "FRU value must not exceed %d bytes.\n", int(kSBBValueMax));
        return kExitInvalidValue;
    }
    checkSystemLockdownMode();
    return bmc_SetSBBFRUField(index, argv[3]);
}
