// The fixed failure lines every command shares, the privilege line behind D4h,
// the fatal "Unknown Error." exit and the success ending "Done.".
#include <cstdio>
#include <cstdlib>

#include "bvcommon.h"
#include "reply.h"

namespace {

constexpr BYTE kCcInsufficientPrivilege = 0xD4;

struct PrivilegeName {
    BYTE level;
    const char* name;
};

constexpr PrivilegeName kPrivilegeNames[] = {
    {4, "Administrator"},
    {3, "Operator"},
    {2, "User"},
};

// Only byte 0 of the answer counts, and it must match a table row exactly: 3 gives "Operator",
// while 1 or an answer without data gives "Unknown".
const char* privilegeName(const Reply& reply)
{
    BYTE level = 0;
    if (reply.byte(0, &level)) {
        for (const PrivilegeName& row : kPrivilegeNames) {
            if (row.level == level) return row.name;
        }
    }
    return "Unknown";
}

// Runs after the failure line is printed, so the privilege line comes second. Only D4h costs
// another request to the BMC; other codes add nothing.
void followWithPrivilege(BYTE cCode)
{
    if (cCode == kCcInsufficientPrivilege) printKCSPrivilege();
}

}  // namespace

BYTE getKCSAccess(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {0x40};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, 0x82, data, sizeof data, respBuf,
                                           respBufSize, respLength);
}

// The query can itself be refused. D4h is then read as "Callback", and a different failure leaves
// name null, so nothing is printed. It must not report its own failure through the
// print...ErrorMessage functions: on D4h they would call back into here without end.
void printKCSPrivilege()
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getKCSAccess(buf, sizeof buf, &len);
    const char* name = nullptr;
    if (cc == 0) {
        name = privilegeName(Reply(buf, sizeof buf, len));
    } else if (cc == kCcInsufficientPrivilege) {
        name = "Callback";
    }
    if (name) fprintf(stderr, "The KCS control privilege level is \"%s\".\n", name);
}

void printGetErrorMessage(const char* str, BYTE cCode)
{
    fprintf(stderr, "Failed to get the %s. Completion Code=%02Xh\n", str, cCode);
    followWithPrivilege(cCode);
}

void printSetErrorMessage(const char* str, BYTE cCode)
{
    fprintf(stderr, "Failed to set the %s. Completion Code=%02Xh\n", str, cCode);
    followWithPrivilege(cCode);
}

void printOtherErrorMessage(const char* str, BYTE cCode)
{
    fprintf(stderr, "%s. Completion Code=%02Xh\n", str, cCode);
    followWithPrivilege(cCode);
}

void printNotSupportedMessage()
{
    fprintf(stderr, "This command is not supported.\n");
}

void printOtherNotSupportedMessage(const char* str)
{
    fprintf(stderr, "This %s is not supported.\n", str);
}

// Must not return: readWholeAnswer calls it for an answer longer than dest and copies len bytes
// right after the check, which would overrun dest.
void printUnknownErrorAndExit()
{
    fprintf(stderr, "Unknown Error.\n");
    exit(kExitBmcFailed);
}

void printFailedToOpenMessage(const char* str)
{
    fprintf(stderr, "Failed to open %s.\n", str);
}

BYTE doneAndReturnZero()
{
    printf("Done.\n");
    return 0;
}
