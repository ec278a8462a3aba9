// Host name, LAN interface selection, link state and address protocol: the requests.
// All but the RMCP port and the address protocol are the maker's OEM requests.
#include "generic_util_link.h"

#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "reply.h"

namespace {

constexpr BYTE kCmdHostName = 0x47;
constexpr BYTE kCmdOemLan = 0x70;

constexpr BYTE kHostNameGet = 0x02;
constexpr BYTE kHostNameSet = 0x01;
constexpr BYTE kLanInterface = 0x0C;  // sub-function: 00h get, 01h set, 02h capability
constexpr BYTE kLinkConfiguration = 0x63;
constexpr BYTE kLinkStatus = 0x60;
constexpr BYTE kParamRmcpPort = 0x08;
constexpr BYTE kParamAddressing = 0x33;

// Shared by the requests of this command that return data; setLANInterfaceCommand expects none and
// calls runIpmiCmdNoAnswer itself.
BYTE oemLan(const BYTE* data, int length, BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdOemLan, data, length, respBuf,
                                           respBufSize, respLength);
}

}  // namespace

BYTE getHostName(char* name)
{
    const BYTE data[] = {kHostNameGet};
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdHostName, data, sizeof data,
                                              buf, sizeof buf, &len);
    if (cc != 0) return cc;
    Reply reply(buf, sizeof buf, len);
    // Checked before name is touched, because the copy below takes the whole reply and name has
    // room for 64 bytes and the terminator.
    if (reply.size() > kHostNameSize) printUnknownErrorAndExit();
    // Zeroing all 65 bytes supplies the terminator: a 4-byte answer is followed by zeros from
    // index 4, and a full 64-byte one by the zero at index 64.
    memset(name, 0, kHostNameBufSize);
    reply.bytes(0, reply.size(), reinterpret_cast<BYTE*>(name));
    return 0;
}

// The request length follows the name: "bmc1" goes out as the set byte and four characters, 5
// bytes, and an empty name as the set byte alone. strnlen stops at 64, so a longer name is cut and
// data cannot overflow.
BYTE setHostName(const char* name)
{
    BYTE data[1 + kHostNameSize] = {kHostNameSet};
    size_t n = strnlen(name, kHostNameSize);
    memcpy(data + 1, name, n);
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdHostName, data, int(1 + n));
}

BYTE getLANInterfaceCommand(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {kLanInterface, 0x00};
    return oemLan(data, sizeof data, respBuf, respBufSize, respLength);
}

BYTE getLANModeCapabilityCommand(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {kLanInterface, 0x02};
    return oemLan(data, sizeof data, respBuf, respBufSize, respLength);
}

// n is sent unchanged as the third byte, after the same sub-function byte that the two readers
// above use with 00h and 02h.
BYTE setLANInterfaceCommand(BYTE n)
{
    const BYTE data[] = {kLanInterface, 0x01, n};
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdOemLan, data, sizeof data);
}

BYTE getLinkConfiguration(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {kLinkConfiguration, 0x00};
    return oemLan(data, sizeof data, respBuf, respBufSize, respLength);
}

BYTE getNetworkLinkStatus(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {kLinkStatus};
    return oemLan(data, sizeof data, respBuf, respBufSize, respLength);
}

// *port is written only after both port bytes have been read; on a failed request it keeps its old
// value and the completion code is returned.
BYTE getIPMIPort(int* port)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getLanConfig(kLanChannel, kParamRmcpPort, 0x00, buf, sizeof buf, &len);
    if (cc != 0) return cc;
    unsigned value = 0;
    // byte 0 is the parameter revision
    if (!Reply(buf, sizeof buf, len).word16(1, &value)) printUnknownErrorAndExit();
    *port = int(value);
    return 0;
}

// The parameter takes a single value byte, so the address of the by-value argument serves as the
// buffer; it stays valid until the call returns.
BYTE setAddressProtocol(BYTE protocol)
{
    return setLanConfig(kLanChannel, kParamAddressing, &protocol, 1);
}
