// Requests for the IPv6 settings and static routers of LAN channel 1.
#include "generic_util_ipv6.h"

#include "generic_util.h"

#include <cstring>

namespace {

constexpr BYTE kParamIpv6Status = 0x37;
constexpr BYTE kParamIpv6StaticAddress = 0x38;
constexpr BYTE kParamIpv6DynamicAddress = 0x3B;

// After this command the first data byte picks the network or the DNS group and the second reads
// (00h) or writes (01h); in a read the third names the item wanted.
constexpr BYTE kCmdIpv6 = 0x68;
constexpr BYTE kIpv6Network = 0x09;  // mode, auto-configuration, address list, DUID
constexpr BYTE kIpv6Dns = 0x0A;
constexpr BYTE kOemGet = 0x00;
constexpr BYTE kOemSet = 0x01;
constexpr BYTE kDnsServer = 0x01;
constexpr BYTE kDnsWrite = 0x00;
constexpr BYTE kDnsClear = 0x01;
constexpr int kNetworkSetLength = 22;  // the set of mode and auto-configuration is padded

}  // namespace

BYTE getIPv6Status(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    return getLanConfig(kLanChannel, kParamIpv6Status, 0x00, respBuf, respBufSize, respLength);
}

BYTE getIPv6StaticAddress(BYTE slot, BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    return getLanConfig(kLanChannel, kParamIpv6StaticAddress, slot, respBuf, respBufSize, respLength);
}

BYTE getIPv6DynamicAddress(BYTE index, BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    return getLanConfig(kLanChannel, kParamIpv6DynamicAddress, index, respBuf, respBufSize, respLength);
}

// The value is slot, action, 16 address bytes and prefix length, 19 bytes in all, to which
// setLanConfig prepends channel and parameter. address is copied whatever the action, so it must
// point to 16 readable bytes even when the slot is being disabled.
BYTE setIPv6Address(BYTE slot, BYTE action, const BYTE* address, BYTE prefixLength)
{
    BYTE value[3 + kIpv6RecordSize];
    value[0] = slot;
    value[1] = action;
    memcpy(value + 2, address, kIpv6RecordSize);
    value[2 + kIpv6RecordSize] = prefixLength;
    return setLanConfig(kLanChannel, kParamIpv6StaticAddress, value, sizeof value);
}

BYTE getIPv6Network(BYTE selector, BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {kIpv6Network, kOemGet, selector};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdIpv6, data, sizeof data, respBuf,
                                           respBufSize, respLength);
}

BYTE getOEMIPv6NetworkCommand(BYTE selector, BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    return getIPv6Network(selector, respBuf, respBufSize, respLength);
}

// Mode and auto-configuration travel in one request, so a caller that changes one has to supply
// the current value of the other. The initializer fills four bytes and the language zeroes the
// remaining 18.
BYTE setIPv6Network(BYTE mode, BYTE autoConfig)
{
    BYTE data[kNetworkSetLength] = {kIpv6Network, kOemSet, mode, autoConfig};
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdIpv6, data, sizeof data);
}

BYTE getIPv6DNSServer(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {kIpv6Dns, kOemGet, kDnsServer};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdIpv6, data, sizeof data, respBuf,
                                           respBufSize, respLength);
}

BYTE setIPv6DNSServer(const BYTE* address)
{
    BYTE data[4 + kIpv6RecordSize] = {kIpv6Dns, kOemSet, kDnsServer, kDnsWrite};
    memcpy(data + 4, address, kIpv6RecordSize);
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdIpv6, data, sizeof data);
}

// Clearing differs from writing in the fourth byte, and the request ends there: no address
// follows.
BYTE clearIPv6DNSServer()
{
    const BYTE data[] = {kIpv6Dns, kOemSet, kDnsServer, kDnsClear};
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdIpv6, data, sizeof data);
}

BYTE getIPv6RouterData(BYTE parameter, BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    return getLanConfig(kLanChannel, parameter, 0x00, respBuf, respBufSize, respLength);
}

BYTE setIPv6RouterData(BYTE parameter, const BYTE* value, int valueLength)
{
    // Tested before the cast, since a negative int would turn into a huge size_t. A length of 0 is
    // accepted and sends channel and parameter alone.
    if (valueLength < 0) return kCcDriverFailure;
    return setLanConfig(kLanChannel, parameter, value, size_t(valueLength));
}

// Callers have to check the range before narrowing the result to a BYTE, because 256 would become
// slot 0.
int readIPv6Index(const char* text)
{
    constexpr int kBeyondAnySlot = 256;
    if (!text || !*text) return -1;
    int value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        // Accumulation stops at 256, so value never exceeds 255 * 10 + 9 and cannot overflow
        // however long the text is. The loop still checks the remaining characters: "300" gives 3,
        // 30, 300 and is cut to 256, while "300x" gives -1.
        if (value < kBeyondAnySlot) value = value * 10 + (*p - '0');
        if (value > kBeyondAnySlot) value = kBeyondAnySlot;
    }
    return value;
}
