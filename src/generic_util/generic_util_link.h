// Host name, LAN interface selection, link state and address protocol: the requests.
#pragma once

#include <cstddef>

#include "bvipmi.h"

// The BMC's host name holds at most this many bytes; the caller's buffer one more.
constexpr size_t kHostNameSize = 64;
constexpr size_t kHostNameBufSize = kHostNameSize + 1;

// Address protocols as the BMC stores them.
constexpr BYTE kProtocolIpv4 = 0;
constexpr BYTE kProtocolIpv6 = 1;
constexpr BYTE kProtocolDual = 2;

// Fills name (kHostNameBufSize bytes) with the host name, ended by a zero byte right
// after the bytes of the answer. An answer longer than kHostNameSize bytes ends the
// process with "Unknown Error.".
BYTE getHostName(char* name);
// Sends the name's bytes without a terminator; the caller keeps it below kHostNameSize.
BYTE setHostName(const char* name);

BYTE getLANInterfaceCommand(BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE getLANModeCapabilityCommand(BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE setLANInterfaceCommand(BYTE n);
BYTE getLinkConfiguration(BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE getNetworkLinkStatus(BYTE* respBuf, size_t respBufSize, DWORD* respLength);

// The primary RMCP port of channel 1. An answer without the two port bytes ends the
// process with "Unknown Error.".
BYTE getIPMIPort(int* port);
BYTE setAddressProtocol(BYTE protocol);
