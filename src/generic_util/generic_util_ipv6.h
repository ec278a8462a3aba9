// IPv6 settings and static routers of the BMC's LAN channel 1: the standard IPv6 LAN
// parameters and the maker's IPv6 request (NetFn 30h, command 68h).
#pragma once

#include <cstddef>

#include "bvipmi.h"

constexpr size_t kIpv6RecordSize = 16;

// Values of the IPv6 mode.
constexpr BYTE kIpv6ModeStateless = 0;
constexpr BYTE kIpv6ModeStateful = 1;
constexpr BYTE kIpv6ModeDisabled = 2;

// Action byte of a static address slot write.
constexpr BYTE kIpv6SlotEnable = 0x80;
constexpr BYTE kIpv6SlotDisable = 0x00;

// Every function returns the completion code. Readers copy at most `respBufSize` answer
// bytes into respBuf and report the full answer length in *respLength.

// Standard parameters: 37h status, 38h static address (selector = slot), 3Bh dynamic address.
BYTE getIPv6Status(BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE getIPv6StaticAddress(BYTE slot, BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE getIPv6DynamicAddress(BYTE index, BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE setIPv6Address(BYTE slot, BYTE action, const BYTE* address, BYTE prefixLength);

// The maker's request: selector 0 mode, 1 auto-configuration, 2 address list, 3 DUID.
BYTE getIPv6Network(BYTE selector, BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE getOEMIPv6NetworkCommand(BYTE selector, BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE setIPv6Network(BYTE mode, BYTE autoConfig);
BYTE getIPv6DNSServer(BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE setIPv6DNSServer(const BYTE* address);
BYTE clearIPv6DNSServer();

// Router parameters 40h..48h: get with set selector 0, set with `valueLength` value bytes.
BYTE getIPv6RouterData(BYTE parameter, BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE setIPv6RouterData(BYTE parameter, const BYTE* value, int valueLength);

// The slot number of `-ipv6 add` / `-ipv6 remove`: a whole non-negative decimal number
// (digits only); -1 for any other text. Values above 255 read as 256, never a slot.
int readIPv6Index(const char* text);
