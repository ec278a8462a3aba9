// The two queries behind the front end's guards: system lockdown mode and the
// address protocols of the LAN interface; and Master Write-Read on a private bus.
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "reply.h"

// Both end the process with "Unknown Error." when the BMC answers success without
// the byte they read.

BYTE getSystemLockdownMode(BYTE* mode)
{
    const BYTE data[] = {0x35, 0x00};
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmd(kBmcAddr, kNetFnOem, 0xA0, data, sizeof data, buf, &len);
    if (cc != 0) return cc;
    if (!Reply(buf, sizeof buf, len).byte(0, mode)) printUnknownErrorAndExit();
    return 0;
}

BYTE getAddressProtocol(BYTE* protocol)
{
    constexpr BYTE kParamAddressing = 0x33;  // the IPv6/IPv4 addressing enables
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getLanConfig(kLanChannel, kParamAddressing, 0x00, buf, sizeof buf, &len);
    if (cc != 0) return cc;
    if (!Reply(buf, sizeof buf, len).byte(1, protocol)) printUnknownErrorAndExit();
    return 0;
}

BYTE masterWriteRead(BYTE bus, BYTE slave, BYTE readCount, const BYTE* dataToWrite,
                     int dataLength, BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    constexpr BYTE kCmdMasterWriteRead = 0x52;
    constexpr int kHead = 3;
    *respLength = 0;
    if (dataLength < 0 || dataLength > kMaxRequestData - kHead) return kCcDriverFailure;
    BYTE data[kMaxRequestData];
    data[0] = bus;
    data[1] = slave;
    data[2] = readCount;
    if (dataLength) memcpy(data + kHead, dataToWrite, size_t(dataLength));
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnApp, kCmdMasterWriteRead, data,
                                           kHead + dataLength, respBuf, respBufSize, respLength);
}
