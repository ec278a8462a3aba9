// A request whose whole answer is kept in a record of the caller's.
#include <cstring>

#include "bvcommon.h"

BYTE readWholeAnswer(BYTE netFn, BYTE cmd, BYTE* dest, size_t destSize)
{
    return readWholeAnswer(netFn, cmd, nullptr, 0, dest, destSize, 0);
}

BYTE readWholeAnswer(BYTE netFn, BYTE cmd, const BYTE* data, int dataLength, BYTE* dest,
                     size_t destSize, size_t need, DWORD* length)
{
    if (length) *length = 0;
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, netFn, cmd, data, dataLength, buf,
                                              sizeof buf, &len);
    if (cc != 0) return cc;
    if (len > destSize || len < need) printUnknownErrorAndExit();
    memset(dest, 0, destSize);
    memcpy(dest, buf, len);
    if (length) *length = len;
    return 0;
}
