// Fan mode, lockdown state, self test, chassis intrusion and raw requests.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "generic_util.h"
#include "reply.h"

namespace {

// Each command takes the same path: a branch checks the argument count and words, a bmc_ handler
// sends the request through a thin wrapper that fixes the NetFn, command and data, and the handler
// turns the completion code and reply into printed lines and an exit status. Replies are read
// through Reply with the length the BMC returned, so a short answer is noticed before its bytes
// are used. Setting the fan mode and clearing the intrusion state run checkSystemLockdownMode just
// before the handler, after the words have been accepted.
constexpr BYTE kCmdFanMode = 0x45;
constexpr BYTE kCmdClearIntrusion = 0x03;
constexpr BYTE kCmdGetSelfTest = 0x04;
constexpr BYTE kCcInsufficientPrivilege = 0xD4;

// The two texts are separate because they are not the same for every mode: mode 4 is "Heavy IO
// speed" as the current mode but "4:Heavy IO" in the list.
struct FanMode {
    const char* name;      // in the current-mode line
    const char* listLine;  // in the mode list
};

// A row's position is the mode number exchanged with the BMC and also its bit in the capability
// byte, so rows must not be reordered. Eight rows use up that byte; a ninth mode would have no
// bit.
constexpr FanMode kFanModes[] = {
    {"Standard", "0:Standard"},
    {"Full", "1:Full"},
    {"Optimal", "2:Optimal"},
    {"PUE2 Optimal", "3:PUE2 Optimal"},
    {"Heavy IO speed", "4:Heavy IO"},
    {"PUE3 IO speed", "5:PUE3 Optimal"},
    {"Liquid Cooling", "6:Liquid Cooling"},
    {"Smart Speed", "7:Smart Speed"},
};
constexpr int kFanModeCount = sizeof kFanModes / sizeof kFanModes[0];

// Lines for the bits of the second self-test byte when the device is corrupted, bit 7 first.
constexpr const char* kSelfTestCorruption[] = {
    " -> SEL device not accessible.",
    " -> SDR repository not accessible.",
    " -> FRU device not accessible.",
    " -> IPMB signal lines do not respond.",
    " -> SDR repository empty.",
    " -> Internal Use Area corrupted.",
    " -> Controller update boot block corrupted.",
    " -> Controller operational firmware corrupted.",
};

// Pairs the first self-test byte with its line. Codes without a row are treated as device specific
// by printSelfTestResult.
struct SelfTestResult {
    BYTE code;
    const char* line;
    bool failureCode;  // followed by the "Failure code" line
};

constexpr SelfTestResult kSelfTestResults[] = {
    {0x55, "Selftest: Passed.", false},
    {0x56, "Selftest: Not implemented.", false},
    {0x57, "Selftest: Device corrupted.", false},
    {0x58, "Selftest: Fatal error.", true},
    {0xFF, "Selftest: N/A.", false},
};

// A whole decimal fan mode 0..7, or -1.
int parseFanMode(const char* text)
{
    // Rejects the empty string, which the loop below would let through as mode 0.
    if (text[0] < '0' || text[0] > '9') return -1;
    long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        // Testing after each digit keeps value small, so a long digit string cannot overflow it.
        // "12" passes at 1 and fails at 12, while "007" gives 7.
        if (value >= kFanModeCount) return -1;
    }
    return int(value);
}

}  // namespace

// ---- operations ----

BYTE getFanSpeedMode(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    // The first data byte selects the operation of the fan command: 0 reads the mode, 1 sets the
    // mode given in the next byte, 2 asks for the capability byte.
    const BYTE data[] = {0x00};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdFanMode, data, sizeof data,
                                           respBuf, respBufSize, respLength);
}

BYTE setFanSpeedMode(BYTE mode)
{
    const BYTE data[] = {0x01, mode};
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdFanMode, data, sizeof data);
}

BYTE getFanSpeedModeCapabilityCommand(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {0x02};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdFanMode, data, sizeof data,
                                           respBuf, respBufSize, respLength);
}

BYTE getSelfTest(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnApp, kCmdGetSelfTest, nullptr, 0,
                                           respBuf, respBufSize, respLength);
}

BYTE clearChassisIntrusion()
{
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdClearIntrusion, nullptr, 0);
}

// argv holds the NetFn, the command and the data bytes, already checked.
BYTE exec_raw_cmd(int argc, char** argv, BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    // bmc_ExecRawCmd has to run its checks first: the loop writes into this fixed array without a
    // bound of its own, and a negative parse result would be cut down to a byte and sent. With
    // only a NetFn and a command, dataLength is 0 and the loop does nothing.
    BYTE data[kMaxRequestData];
    int dataLength = argc - 2;
    for (int i = 0; i < dataLength; ++i) data[i] = BYTE(parseHexByte(argv[i + 2], 0xFF));
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, BYTE(parseHexByte(argv[0], 0x3F)),
                                           BYTE(parseHexByte(argv[1], 0xFF)), data, dataLength,
                                           respBuf, respBufSize, respLength);
}

namespace {

// The capability byte, when the BMC answers the capability query with exactly one byte.
bool getFanCapabilityByte(BYTE* caps)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    if (getFanSpeedModeCapabilityCommand(buf, sizeof buf, &len) != 0) return false;
    Reply reply(buf, sizeof buf, len);
    return reply.size() == 1 && reply.byte(0, caps);
}

}  // namespace

// ---- handlers ----

void printFanSpeedParameter()
{
    BYTE caps = 0;
    // 0xFF has the bit of all eight modes set, so a BMC that supports everything and one that
    // gives no usable answer both lead to the full list.
    if (!getFanCapabilityByte(&caps) || caps == 0xFF) {
        printf("Fan Modes:\n");
        for (const FanMode& mode : kFanModes) printf("%s\n", mode.listLine);
        return;
    }
    printf("Supported Fan modes:\n");
    for (int i = 0; i < kFanModeCount; ++i) {
        // Bit i stands for mode i: a capability byte of 0x17 lists modes 0, 1, 2 and 4.
        if (caps & (1u << i)) printf("%s\n", kFanModes[i].listLine);
    }
}

int bmc_GetFanSpeedMode()
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getFanSpeedMode(buf, sizeof buf, &len);
    if (cc != 0) {
        printGetErrorMessage("fan speed mode", cc);
        return kExitBmcFailed;
    }
    BYTE mode = 0;
    if (!Reply(buf, sizeof buf, len).byte(0, &mode)) printUnknownErrorAndExit();
    // A mode number beyond the table prints an empty name instead of indexing past its end.
    printf("Current Fan Speed Mode is [ %s Mode ]\n\n", mode < kFanModeCount ? kFanModes[mode].name : "");
    printFanSpeedParameter();
    return kExitOk;
}

int bmc_SetFanSpeedMode(int mode)
{
    BYTE cc = setFanSpeedMode(BYTE(mode));
    if (cc != 0) {
        printSetErrorMessage("fan speed mode", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

int bmc_GetSystemLockdownMode()
{
    BYTE mode = 0;
    BYTE cc = getSystemLockdownMode(&mode);
    // A privilege refusal is reported as a failure with its code; any other nonzero code is taken
    // to mean that the BMC does not offer the lockdown query, which has its own exit status.
    if (cc == kCcInsufficientPrivilege) {
        printGetErrorMessage("lockdown mode", cc);
        return kExitBmcFailed;
    }
    if (cc != 0) {
        printNotSupportedMessage();
        return kExitNotSupported;
    }
    printf("System Lockdown Mode: %s\n", mode == 0 ? "Unlocked" : mode == 1 ? "Locked" : "Unknown");
    return kExitOk;
}

void printSelfTestResult(BYTE result0, BYTE result1)
{
    // Stays null for a code outside the table. That selects the device specific line and, further
    // down, the failure code line as well.
    const SelfTestResult* known = nullptr;
    for (const SelfTestResult& row : kSelfTestResults) {
        if (row.code == result0) known = &row;
    }
    printf("%s\n", known ? known->line : "Selftest: Device specific.");
    if (result0 == 0x57) {
        for (int bit = 7; bit >= 0; --bit) {
            // The table starts with bit 7, hence the index 7 - bit. A second byte of 0x81 prints
            // the SEL line (index 0) and the operational firmware line (index 7).
            if (result1 & (1u << bit)) printf("%s\n", kSelfTestCorruption[7 - bit]);
        }
    } else if (!known || known->failureCode) {
        printf("Failure code: %02Xh.\n", result1);
    }
}

int bmc_GetSelfTest()
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getSelfTest(buf, sizeof buf, &len);
    if (cc != 0) {
        printGetErrorMessage("Selftest result", cc);
        return kExitBmcFailed;
    }
    BYTE result[2];
    // Both bytes are needed, since the meaning of the second depends on the first.
    if (!Reply(buf, sizeof buf, len).bytes(0, 2, result)) printUnknownErrorAndExit();
    printSelfTestResult(result[0], result[1]);
    return kExitOk;
}

int bmc_ClearChassisIntrusion()
{
    BYTE cc = clearChassisIntrusion();
    if (cc != 0) {
        printOtherErrorMessage("Failed to clear the chassis intrusion", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

int bmc_ExecRawCmd(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        // A NetFn has six bits, so it ends at 3F; the command and the data bytes may use the full
        // byte range.
        int max = i == 0 ? 0x3F : 0xFF;
        if (parseHexByte(argv[i], max) < 0) {
            fprintf(stderr, "Invalid %s \"%s\": expected a hexadecimal value from 00 to %02X.\n",
                    i == 0 ? "NetFn" : i == 1 ? "command" : "data byte", argv[i], max);
            return kExitInvalidValue;
        }
    }
    // argc counts from the NetFn here, so argc - 2 is the number of data bytes. The limit has to
    // be tested before exec_raw_cmd copies them into its fixed array.
    if (argc - 2 > kMaxRequestData) {
        fprintf(stderr, "Data size must not exceed %d bytes.\n", kMaxRequestData);
        return kExitInvalidValue;
    }
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = exec_raw_cmd(argc, argv, buf, sizeof buf, &len);
    if (cc != 0) {
        printOtherErrorMessage("IPMI command not completed normally", cc);
        return kExitBmcFailed;
    }
    Reply reply(buf, sizeof buf, len);
    // A command that completes without data prints just an empty line.
    for (size_t i = 0; i < reply.size(); ++i) printf("%02X ", reply.byteOr(i, 0));
    printf("\n");
    return kExitOk;
}

// ---- branches ----

int branch_fan(int argc, char** argv)
{
    if (argc == 2) return bmc_GetFanSpeedMode();
    if (argc != 3) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    int mode = parseFanMode(argv[2]);
    if (mode < 0) {
        printf("Invalid mode.\n");
        return kExitInvalidValue;
    }
    BYTE caps = 0;
    // The mode is refused only when the BMC gave a capability byte that lacks its bit; without an
    // answer the request still goes out and the BMC decides. With 0x07, mode 4 tests 0x10 and is
    // invalid.
    if (getFanCapabilityByte(&caps) && !(caps & (1u << mode))) {
        printf("Invalid mode.\n");
        return kExitInvalidValue;
    }
    checkSystemLockdownMode();
    return bmc_SetFanSpeedMode(mode);
}

namespace {

// The commands that take no words: a lone word is only a trailing "-help".
int noWordsBranch(int argc, char** argv, int (*handler)(), bool lockdown)
{
    // confirmParmIsHelpAndExit comes back when the word is not a help request, and the word is
    // then a usage error.
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        return usage(argv, 1);
    }
    if (argc != 2) return usage(argv, 1);
    // Set for the command that changes state, clear for the two that only read it.
    if (lockdown) checkSystemLockdownMode();
    return handler();
}

}  // namespace

int branch_lockdown(int argc, char** argv)
{
    return noWordsBranch(argc, argv, bmc_GetSystemLockdownMode, false);
}

int branch_selftest(int argc, char** argv)
{
    return noWordsBranch(argc, argv, bmc_GetSelfTest, false);
}

int branch_clrint(int argc, char** argv)
{
    return noWordsBranch(argc, argv, bmc_ClearChassisIntrusion, true);
}

int branch_raw(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    // One word cannot be a request, which needs at least a NetFn and a command. From four
    // arguments on, the shift by two makes argv[0] the NetFn for the handler.
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        return usage(argv, 1);
    }
    return bmc_ExecRawCmd(argc - 2, argv + 2);
}
