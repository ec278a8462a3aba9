// Transport to the BMC through the host's IPMI driver, and the base types.
#pragma once

#include <cstddef>
#include <cstdint>

typedef unsigned char BYTE;
typedef unsigned int WORD;
typedef unsigned long DWORD;  // 32 bits on the 32-bit build, 64 on the 64-bit ones
typedef int BOOL;

// Size limits of one exchange.
constexpr int kMaxRequestData = 126;    // data bytes after NetFn and command
constexpr int kRequestFrameSize = 128;  // NetFn, command and data
constexpr int kResponseBufSize = 256;   // what we receive into
constexpr int kDriverResponseLimit = 100;  // what the driver is offered, completion code included
constexpr int kMaxResponseData = kDriverResponseLimit - 1;  // data bytes a caller can get back

constexpr BYTE kBmcAddr = 0x20;

// Network functions (request form).
constexpr BYTE kNetFnApp = 0x06;
constexpr BYTE kNetFnStorage = 0x0A;
constexpr BYTE kNetFnTransport = 0x0C;
constexpr BYTE kNetFnOem = 0x30;
constexpr BYTE kCcDriverFailure = 0xFF;

// Transport state of the run.
extern int fd;
extern int initKCS;
extern BOOL open_ipmi_drv;
extern BYTE ipmb_switch;
extern BYTE ipmb_target_addr;
extern int resp_data_len;
extern int waitBMCWakeupFlag;

void initIPMIInterface();
int kcs_Interface(BYTE* RequestCmd, BYTE* ResponseBuf, int kcs_ReqLength, int kcs_CurLength);

// One request, one answer. respBuf receives the data without the completion code,
// only on completion code 0; it must hold kMaxResponseData bytes.
BYTE runIpmiCmd(BYTE ipmbAddr, BYTE netFn, BYTE cmd, const BYTE* data, int dataLength,
                BYTE* respBuf, DWORD* respLength);

// The same, copying at most respBufSize bytes; *respLength keeps the full answer length.
BYTE runIpmiCmdWithResponseSizeCheck(BYTE ipmbAddr, BYTE netFn, BYTE cmd, const BYTE* data,
                                     int dataLength, BYTE* respBuf, size_t respBufSize,
                                     DWORD* respLength);

// A request whose answer carries nothing the caller needs: only the completion code.
BYTE runIpmiCmdNoAnswer(BYTE netFn, BYTE cmd, const BYTE* data, int dataLength);
