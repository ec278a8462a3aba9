// A request without data whose whole answer is kept in a record of the caller's.
#include <cstring>

#include "bvcommon.h"

BYTE readWholeAnswer(BYTE netFn, BYTE cmd, BYTE* dest, size_t destSize)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, netFn, cmd, nullptr, 0, buf, sizeof buf, &len);
    if (cc != 0) return cc;
    if (len > destSize) printUnknownErrorAndExit();
    memset(dest, 0, destSize);
    memcpy(dest, buf, len);
    return 0;
}
