// The -dcmi command: the capability parameters, the power reading and the management
// controller identifier string.
#include "brelvox_dcmi.h"

#include <cstdio>
#include <cstring>

#include "brelvox.h"
#include "dcmi_util.h"
#include "generic_util.h"

namespace {

constexpr BYTE kCcInvalidCommand = 0xC1;
constexpr BYTE kCcInvalidDataField = 0xCE;
constexpr int kPowerAttempts = 5;
constexpr unsigned kPowerRetryMs = 1000;

struct CapabilityParameter {
    const char* name;
    void (*print)();
};
constexpr CapabilityParameter kCapabilityParameters[4] = {
    {"DCMI Capabilities", printDCMICapabilities},
    {"Platform Attributes", printPlatformAttributes},
    {"Optional Platform Attributes", printOptPlatformAttributes},
    {"Manageability Access Attributes", printManageabilityAccessAttributes},
};

// Refused before any request: more than one identifier piece.
bool idStringTooLong(const char* text)
{
    if (strlen(text) <= kDcmiIdPiece) return false;
    printf("Management Controller ID String over 16 characters.\n");
    return true;
}

}  // namespace

int bmc_ListCapabilities()
{
    for (BYTE p = 1; p <= 4; ++p) {
        const CapabilityParameter& param = kCapabilityParameters[p - 1];
        BYTE cc = getCapabilities(p);
        if (cc == kCcInvalidCommand && p == 1) {
            printNotSupportedMessage();
            return kExitNotSupported;
        }
        if (cc != 0) {
            printGetErrorMessage(param.name, cc);
            return kExitBmcFailed;
        }
        param.print();
    }
    return kExitOk;
}

int bmc_GetDCMIPower()
{
    BYTE cc = 0;
    for (int attempt = 0; attempt < kPowerAttempts; ++attempt) {
        cc = getPowerReading();
        if (cc == 0) {
            printPowerReading();
            return kExitOk;
        }
        bv_sleep(kPowerRetryMs);
    }
    if (cc == kCcInvalidCommand || cc == kCcInvalidDataField || cc == kCcDriverFailure) {
        printNotSupportedMessage();
        return kExitNotSupported;
    }
    printGetErrorMessage("DCMI Power Reading", cc);
    return kExitBmcFailed;
}

int bmc_GetDCMICtlIDString()
{
    BYTE cc = getControllerIDString();
    if (cc != 0) {
        printGetErrorMessage("DCMI Controller ID String", cc);
        return kExitBmcFailed;
    }
    printControllerIDString();
    return kExitOk;
}

int bmc_SetDCMICtlIDString(const char* text)
{
    if (idStringTooLong(text)) return kExitInvalidValue;
    BYTE cc = setControllerIDString(text);
    if (cc != 0) {
        printSetErrorMessage("DCMI Controller ID String", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

// -dcmi cap | power | ctl [value]
int branch_dcmi(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        if (strcmp(argv[2], "cap") == 0) return bmc_ListCapabilities();
        if (strcmp(argv[2], "power") == 0) return bmc_GetDCMIPower();
        if (strcmp(argv[2], "ctl") == 0) return bmc_GetDCMICtlIDString();
        return usage(argv, 1);
    }
    if (argc == 4 && strcmp(argv[2], "ctl") == 0) {
        // "-help" in the place of the value asks for the usage; it is no identifier
        confirmParmIsHelpAndExit(argc, argv);
        if (idStringTooLong(argv[3])) return kExitInvalidValue;
        checkSystemLockdownMode();
        return bmc_SetDCMICtlIDString(argv[3]);
    }
    return usage(argv, 1);
}
