// The -nm command: the Management Engine guard and the handlers of the Node Manager
// queries and actions, the two OEM readings of the BMC and the CPU and memory temperatures.
#include "brelvox_nm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "nm_util.h"

namespace {

struct NmWord {
    const char* word;
    int (*handler)();
};

int bmc_GetPState() { return bmc_GetPTState('P'); }
int bmc_GetTState() { return bmc_GetPTState('T'); }

constexpr NmWord kNmWords[] = {
    {"nmsdr", bmc_GetNMSDR},
    {"seltime", bmc_GetSELTime},
    {"deviceid", bmc_GetDeviceID},
    {"reset", bmc_NMReset},
    {"reset2default", bmc_NMReset2Default},
    {"updatemode", bmc_NMUpdateMode},
    {"selftest", bmc_NMSelfTest},
    {"listimagesinfo", bmc_ListImagesInfo},
    {"oemgetpower", bmc_OEMGetPower},
    {"oemgettemp", bmc_OEMGetTemp},
    {"pstate", bmc_GetPState},
    {"tstate", bmc_GetTState},
    {"cpumemtemp", bmc_CPUMemTemp},
    {"hostcpudata", bmc_GetHostCPUData},
};

// A list-images answer that names a state of the image rather than a failure.
struct ImageCode {
    BYTE code;
    const char* text;
};
constexpr ImageCode kImageCodes[] = {
    {0x80, "Operation refused (too many requests)"},
    {0x81, "Flash error)"},
    {0x82, "Operation in progress (flash erase)"},
    {0x83, "Operation not supported for specific image ID"},
    {0x84, "Area not present"},
    {0xC9, "Parameter out of range. image ID out of range"},
};

const char* imageCodeText(BYTE cc)
{
    for (const ImageCode& row : kImageCodes)
        if (row.code == cc) return row.text;
    return nullptr;
}

constexpr BYTE kGreenlow = 9;
constexpr BYTE kCcInvalidCommand = 0xC1;

// A query of the ME and its printout: the get-error line under `what` (11) when it fails.
int queryAndPrint(BYTE (*query)(), const char* what, void (*print)())
{
    BYTE cc = query();
    if (cc != 0) {
        printGetErrorMessage(what, cc);
        return kExitBmcFailed;
    }
    print();
    return kExitOk;
}

int actionResult(BYTE cc, const char* failure)
{
    if (cc != 0) {
        printOtherErrorMessage(failure, cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

}  // namespace

void printNMErrMessageAndExit(BYTE code)
{
    switch (code) {
    case kNmRepositoryInfoFailed:
        printGetErrorMessage(nmErrorMessage[3], code);
        exit(kExitBmcFailed);
    case kNmReserveFailed:
        printGetErrorMessage(nmErrorMessage[4], code);
        exit(kExitBmcFailed);
    case kNmNotFound:
        fputs(nmErrorMessage[5], stderr);
        exit(kExitNotSupported);
    case kNmSendFailed:
    case kNmFlagFailed:
    case kNmGetFailed:
        fputs(nmErrorMessage[code - kNmSendFailed], stderr);
        exit(kExitMeFailed);
    default:
        // A failed Get SDR (or a refused repository information, whose line is out already):
        // without the ME's address no request may go to it.
        printGetErrorMessage("SDR", code);
        exit(kExitBmcFailed);
    }
}

void detectNMStatus()
{
    BYTE code = detectNM();
    if (code != kNmFound) printNMErrMessageAndExit(code);
}

int bmc_GetNMSDR()
{
    detectNMStatus();
    printNMSDR();
    return kExitOk;
}

int bmc_GetSELTime()
{
    detectNMStatus();
    return queryAndPrint(getSELTime, "SEL Time", printSELTime);
}

int bmc_GetDeviceID()
{
    detectNMStatus();
    return queryAndPrint(getDeviceID, "Device ID", printDeviceID);
}

int bmc_NMReset()
{
    detectNMStatus();
    return actionResult(nmReset(), "Do ME reboots failed");
}

int bmc_NMReset2Default()
{
    detectNMStatus();
    return actionResult(nmReset2Default(), "Do ME reboots to default failed");
}

int bmc_NMUpdateMode()
{
    detectNMStatus();
    return actionResult(nmUpdateMode(), "Force ME to update mode failed");
}

int bmc_NMSelfTest()
{
    detectNMStatus();
    BYTE cc = nmSelfTest();
    if (cc != 0) {
        printOtherErrorMessage("Do self test failed", cc);
        return kExitBmcFailed;
    }
    printNMSelfTestResult();
    return kExitOk;
}

int bmc_ListImagesInfo()
{
    static constexpr const char* kHeadings[3] = {"Recovery Image:", "\n1st Operational Image:",
                                                 "\n2nd Operational Image:"};
    detectNMStatus();
    for (BYTE image = 0; image < 3; ++image) {
        printf("%s\n", kHeadings[image]);
        BYTE cc = listImagesInfo(image);
        if (cc == 0) {
            printImagesInfo();
        } else if (const char* text = imageCodeText(cc)) {
            puts(text);
        } else {
            printOtherErrorMessage("List ME image information failed", cc);
            return kExitBmcFailed;
        }
    }
    return kExitOk;
}

int bmc_OEMGetPower()
{
    BYTE cc = oemGetPower();
    if (cc != 0) {
        printGetErrorMessage("Power Watts Level", cc);
        return kExitBmcFailed;
    }
    printf("%d watts\n", oemPower[1] | oemPower[2] << 8);
    return kExitOk;
}

int bmc_OEMGetTemp()
{
    BYTE cc = oemGetTemp();
    if (cc != 0) {
        printGetErrorMessage("OEM Temperature", cc);
        return kExitBmcFailed;
    }
    printf("%d (c)\n", oemTemp[1]);
    return kExitOk;
}

int bmc_GetPTState(char state)
{
    detectNMStatus();
    const BYTE* values = state == 'P' ? pState : tState;
    BYTE cc = getMaxCPUState();
    if (cc != 0) {
        printGetErrorMessage("max CPU allowed CPU P-State/T-State", cc);
        return kExitBmcFailed;
    }
    printf("Current max allowed %c-State = %d\n", state, values[0]);
    cc = getNumberOfCPUStates();
    if (cc != 0) {
        printGetErrorMessage("number of P-State/T-State", cc);
        return kExitBmcFailed;
    }
    printf("Number of %c-State = %d\n", state, values[1]);
    return kExitOk;
}

int bmc_GetHostCPUData()
{
    detectNMStatus();
    return queryAndPrint(getHostCPUData, "Host CPU Data", printHostCPUData);
}

int bmc_CPUMemTemp()
{
    detectNMStatus();
    BYTE cc = getDeviceID();
    if (cc != 0) {
        printGetErrorMessage("Device ID", cc);
        return kExitBmcFailed;
    }
    if (nmDeviceID[10] == kGreenlow) {
        fprintf(stderr, "Not supported Greenlow\n");
        return kExitNotSupported;
    }
    cc = getHostCPUData();
    if (cc != 0) {
        printGetErrorMessage("Host CPU Data", cc);
        return kExitBmcFailed;
    }
    if (hostCPUDataLength < 8) printUnknownErrorAndExit();  // the number of installed CPUs
    cpuSocketCount = hostCPUData[7];
    // tjMax holds four sockets; the report prints no more
    for (int socket = 0; socket < cpuSocketCount && socket < kTjMaxSockets; ++socket) {
        if (getTjMax(BYTE(socket)) != 0 && sendRawPECI(BYTE(socket)) != 0) tjMax[socket] = 0;
    }
    cc = getCPUMemTemp();
    if (cc == 0) {
        printCPUMEMTemp();
        return kExitOk;
    }
    if (cc == kCcInvalidCommand) {
        printNotSupportedMessage();
        return kExitNotSupported;
    }
    printGetErrorMessage("CPU/Memory temperature", cc);
    return kExitBmcFailed;
}

// -nm <sub-command>
int branch_nm(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc != 3) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    for (const NmWord& row : kNmWords)
        if (strcmp(argv[2], row.word) == 0) return row.handler();
    return usage(argv, 1);
}
