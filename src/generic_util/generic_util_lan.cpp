// IPv4 LAN settings: single LAN configuration parameters read and written over
// Get/Set LAN Configuration Parameters, and the VLAN state last read from the BMC.
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "reply.h"

int vLanTag = 0;
int vLanStatus = 0;

namespace {

constexpr BYTE kCmdSetLanConfig = 0x01;
constexpr BYTE kCmdGetLanConfig = 0x02;

constexpr BYTE kParamIpAddress = 0x03;
constexpr BYTE kParamIpSource = 0x04;
constexpr BYTE kParamMacAddress = 0x05;
constexpr BYTE kParamSubnetMask = 0x06;
constexpr BYTE kParamArpControl = 0x0A;
constexpr BYTE kParamGateway = 0x0C;
constexpr BYTE kParamVlanId = 0x14;

constexpr BYTE kIpSourceStatic = 1;
constexpr BYTE kIpSourceDhcp = 2;
constexpr BYTE kVlanEnable = 0x80;

constexpr size_t kIpv4Size = 4;
constexpr size_t kMacSize = 6;

// Reads `n` value bytes of a parameter (the bytes after the revision byte). An answer
// that succeeds without them ends the process with "Unknown Error.".
BYTE getLanParameter(BYTE channel, BYTE param, BYTE* value, size_t n)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getLanConfig(channel, param, 0x00, buf, sizeof buf, &len);
    if (cc != 0) return cc;
    if (!Reply(buf, sizeof buf, len).bytes(1, n, value)) printUnknownErrorAndExit();
    return 0;
}

BYTE getIpv4Parameter(BYTE channel, BYTE param, char* text)
{
    BYTE record[kIpv4Size];
    BYTE cc = getLanParameter(channel, param, record, sizeof record);
    if (cc == 0) ip_record2ip_addr(record, text);
    return cc;
}

}  // namespace

BYTE getLanConfig(BYTE channel, BYTE param, BYTE selector, BYTE* respBuf, size_t respBufSize,
                  DWORD* respLength)
{
    const BYTE data[] = {channel, param, selector, 0x00};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnTransport, kCmdGetLanConfig, data,
                                           sizeof data, respBuf, respBufSize, respLength);
}

BYTE setLanConfig(BYTE channel, BYTE param, const BYTE* value, size_t n)
{
    BYTE data[kMaxRequestData];
    if (n > sizeof data - 2) return kCcDriverFailure;
    data[0] = channel;
    data[1] = param;
    if (n > 0) memcpy(data + 2, value, n);
    return runIpmiCmdNoAnswer(kNetFnTransport, kCmdSetLanConfig, data, int(2 + n));
}

// The getters end the process with "Unknown Error." on an answer too short for
// their value; on a failed request they leave their output untouched.

BYTE getIPMIIPAddressByChannel(BYTE channel, char* text)
{
    return getIpv4Parameter(channel, kParamIpAddress, text);
}

BYTE getSubnetMaskByChannel(BYTE channel, char* text)
{
    return getIpv4Parameter(channel, kParamSubnetMask, text);
}

BYTE getGWIPByChannel(BYTE channel, char* text)
{
    return getIpv4Parameter(channel, kParamGateway, text);
}

BYTE getIPMIMACAddressByChannel(BYTE channel, char* text)
{
    BYTE record[kMacSize];
    BYTE cc = getLanParameter(channel, kParamMacAddress, record, sizeof record);
    if (cc == 0) mac_record2mac_addr(record, text);
    return cc;
}

// Any source other than static counts as DHCP.
BYTE getDHCPStatusByChannel(BYTE channel, int* status)
{
    BYTE source = 0;
    BYTE cc = getLanParameter(channel, kParamIpSource, &source, 1);
    if (cc == 0) *status = source == kIpSourceStatic ? 0 : 1;
    return cc;
}

BYTE setIPMIIPAddressByChannel(BYTE channel, const BYTE* record)
{
    return setLanConfig(channel, kParamIpAddress, record, kIpv4Size);
}

BYTE setSubnetMaskByChannel(BYTE channel, const BYTE* record)
{
    return setLanConfig(channel, kParamSubnetMask, record, kIpv4Size);
}

BYTE setGWIPByChannel(BYTE channel, const BYTE* record)
{
    return setLanConfig(channel, kParamGateway, record, kIpv4Size);
}

BYTE setIPMIMACAddressByChannel(BYTE channel, const BYTE* record)
{
    return setLanConfig(channel, kParamMacAddress, record, kMacSize);
}

BYTE setDHCPStatusByChannel(BYTE channel, int status)
{
    const BYTE source = status == 1 ? kIpSourceDhcp : kIpSourceStatic;
    return setLanConfig(channel, kParamIpSource, &source, 1);
}

BYTE setGratuitousARP(int status)
{
    const BYTE value[] = {BYTE(status == 1 ? 0x01 : 0x00), 0x00};
    return setLanConfig(kLanChannel, kParamArpControl, value, sizeof value);
}

BYTE getVLan()
{
    BYTE value[2];
    BYTE cc = getLanParameter(kLanChannel, kParamVlanId, value, sizeof value);
    if (cc != 0) return cc;
    vLanTag = value[0] + (value[1] & 0x0F) * 256;
    vLanStatus = (value[1] & kVlanEnable) ? 1 : 0;
    return 0;
}

BYTE setVLan(int status)
{
    const BYTE value[] = {BYTE(vLanTag & 0xFF),
                          BYTE(((vLanTag >> 8) & 0x0F) | (status == 1 ? kVlanEnable : 0))};
    return setLanConfig(kLanChannel, kParamVlanId, value, sizeof value);
}
