// The only road between the program and the BMC: one request at a time through the
// host's IPMI driver device, answered with a completion code and the response data.
#include "bvipmi.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

#include <linux/ipmi.h>

// The driver request numbers follow the word size; make sure the host header agrees
// with what the 32-bit and 64-bit drivers expect.
static_assert(IPMICTL_SET_GETS_EVENTS_CMD == 0x80046910u);
static_assert(IPMICTL_SET_MY_ADDRESS_CMD == 0x80046911u);
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4);
// The request number carries the size of the struct in its second-highest byte: 0x28 is the 40
// bytes of ipmi_req with 8-byte pointers, 0x14 the 20 bytes with 4-byte ones.
static_assert(IPMICTL_SEND_COMMAND == (sizeof(void*) == 8 ? 0x8028690Du : 0x8014690Du));
static_assert(IPMICTL_RECEIVE_MSG_TRUNC == (sizeof(void*) == 8 ? 0xC030690Bu : 0xC018690Bu));
static_assert(sizeof(DWORD) == sizeof(void*));

int fd = 0;
// -1 until the first initIPMIInterface call, then 0 for the rest of the run, even when no device
// could be opened.
int initKCS = -1;
BOOL open_ipmi_drv = 0;
// With 1, kcs_Interface addresses requests to ipmb_target_addr on channel 0; other values send
// them to the BMC's system interface.
BYTE ipmb_switch = 0;
BYTE ipmb_target_addr = 0;
// Data bytes of the last answer without the completion code; this is how kcs_Interface hands the
// length to runIpmiCmd.
int resp_data_len = 0;
int waitBMCWakeupFlag = 0;

namespace {

int curr_seq = 0;

constexpr const char* kDeviceNodes[] = {"/dev/ipmi0", "/dev/ipmi/0", "/dev/ipmidev/0"};
constexpr unsigned int kOwnIpmbAddress = 0x20;

}  // namespace

// Called before each request, but opens the device only once. The root check comes first and so is
// repeated on every call.
void initIPMIInterface()
{
    if (getuid() != 0) {
        fprintf(stderr, "Please use root permission to launch BRELVOX.\n");
        exit(42);
    }
    if (initKCS != -1) return;
    initKCS = 0;

    for (const char* node : kDeviceNodes) {
        fd = open(node, O_RDWR);
        if (fd >= 0) break;
    }
    // A missing device does not end the run here. The open is not tried again, and each later
    // request fails in kcs_Interface, which its caller sees as FFh.
    if (fd < 0) {
        open_ipmi_drv = 0;
        return;
    }
    open_ipmi_drv = 1;

    // Zero turns event delivery off for this descriptor, so select in kcs_Interface is not woken
    // by events that answer no request.
    int receiveEvents = 0;
    unsigned int ownAddress = kOwnIpmbAddress;
    if (ioctl(fd, IPMICTL_SET_GETS_EVENTS_CMD, &receiveEvents) < 0 ||
        ioctl(fd, IPMICTL_SET_MY_ADDRESS_CMD, &ownAddress) < 0) {
        fprintf(stderr, "Can not find a valid IPMI device.\n");
        exit(21);
    }
}

// Returns 0 on success, the BMC's completion code when it is not 0, and -1 when the exchange
// itself fails. kcs_ReqLength counts NetFn and command too, and ResponseBuf must hold
// kDriverResponseLimit bytes.
int kcs_Interface(BYTE* RequestCmd, BYTE* ResponseBuf, int kcs_ReqLength, int /*kcs_CurLength*/)
{
    if (fd < 0 || !open_ipmi_drv) return -1;

    int dataLength = kcs_ReqLength - 2;
    if (dataLength < 0 || dataLength > kMaxRequestData) return -1;
    BYTE requestData[kRequestFrameSize];
    memcpy(requestData, RequestCmd + 2, size_t(dataLength));

    struct ipmi_system_interface_addr bmcAddr;
    memset(&bmcAddr, 0, sizeof bmcAddr);
    bmcAddr.addr_type = IPMI_SYSTEM_INTERFACE_ADDR_TYPE;
    bmcAddr.channel = IPMI_BMC_CHANNEL;
    bmcAddr.lun = 0;

    struct ipmi_ipmb_addr ipmbAddr;
    memset(&ipmbAddr, 0, sizeof ipmbAddr);
    ipmbAddr.addr_type = IPMI_IPMB_ADDR_TYPE;
    ipmbAddr.channel = 0;
    ipmbAddr.slave_addr = ipmb_target_addr;
    ipmbAddr.lun = 0;

    struct ipmi_req req;
    memset(&req, 0, sizeof req);
    if (ipmb_switch == 1) {
        req.addr = reinterpret_cast<unsigned char*>(&ipmbAddr);
    } else {
        req.addr = reinterpret_cast<unsigned char*>(&bmcAddr);
    }
    // Both address structs are 8 bytes long, so one length serves either choice.
    req.addr_len = 8;
    req.msgid = curr_seq++;
    // Undoes the shift by runIpmiCmd: NetFn 06h arrives as 18h and goes to the driver as 06h
    // again.
    req.msg.netfn = RequestCmd[0] >> 2;
    req.msg.cmd = RequestCmd[1];
    req.msg.data_len = static_cast<unsigned short>(dataLength);
    req.msg.data = requestData;

    if (ioctl(fd, IPMICTL_SEND_COMMAND, &req) < 0) return -1;

    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    // Without a timeout this blocks until the driver has a message to read or the call fails.
    if (select(fd + 1, &readable, nullptr, nullptr, nullptr) < 0) return -1;
    if (!FD_ISSET(fd, &readable)) return -1;

    struct ipmi_addr sender;
    memset(&sender, 0, sizeof sender);
    struct ipmi_recv recv;
    memset(&recv, 0, sizeof recv);
    recv.recv_type = 0;
    recv.addr = reinterpret_cast<unsigned char*>(&sender);
    recv.addr_len = sizeof sender;
    recv.msgid = 0;
    recv.msg.data = ResponseBuf;
    recv.msg.data_len = kDriverResponseLimit;
    // The TRUNC form takes an oversized message off the queue; left there, it would be read as the
    // answer to the next request.
    if (ioctl(fd, IPMICTL_RECEIVE_MSG_TRUNC, &recv) < 0) return -1;

    // An answer without even a completion code is no answer: treat it as a failed call.
    int received = recv.msg.data_len;
    if (received < 1 || received > kDriverResponseLimit) return -1;

    BYTE completionCode = ResponseBuf[0];
    if (completionCode != 0) {
        resp_data_len = 0;
        return completionCode;
    }
    // Drops the completion code so that data starts at index 0: 00 51 02 gives length 2 and 51 02,
    // followed by a zero. The ranges overlap, hence memmove. An answer of only the completion code
    // has length 0 and leaves the buffer as it is.
    resp_data_len = received - 1;
    if (resp_data_len > 0) {
        memmove(ResponseBuf, ResponseBuf + 1, size_t(resp_data_len));
        ResponseBuf[resp_data_len] = 0;
    }
    return 0;
}

BYTE runIpmiCmd(BYTE /*ipmbAddr*/, BYTE netFn, BYTE cmd, const BYTE* data, int dataLength,
                BYTE* respBuf, DWORD* respLength)
{
    initIPMIInterface();
    *respLength = 0;
    // Refused before anything is copied, since requestCmd has room for just 126 bytes after NetFn
    // and command.
    if (dataLength < 0 || dataLength > kMaxRequestData || (dataLength > 0 && !data)) {
        return kCcDriverFailure;
    }

    BYTE requestCmd[kRequestFrameSize];
    requestCmd[0] = BYTE(netFn << 2);
    requestCmd[1] = cmd;
    if (dataLength > 0) memcpy(requestCmd + 2, data, size_t(dataLength));

    BYTE responseBuf[kResponseBufSize];
    memset(responseBuf, 0, sizeof responseBuf);
    resp_data_len = 0;
    int result = kcs_Interface(requestCmd, responseBuf, dataLength + 2, 0);
    if (result == 0 && resp_data_len > 0) {
        *respLength = DWORD(resp_data_len);
        memcpy(respBuf, responseBuf, size_t(resp_data_len));
    }
    // Turns the -1 of a failed exchange into FFh, the value of kCcDriverFailure; completion codes
    // pass unchanged.
    return BYTE(result & 0xFF);
}

BYTE runIpmiCmdWithResponseSizeCheck(BYTE ipmbAddr, BYTE netFn, BYTE cmd, const BYTE* data,
                                     int dataLength, BYTE* respBuf, size_t respBufSize,
                                     DWORD* respLength)
{
    // runIpmiCmd copies the full answer without knowing the caller's capacity, so it is received
    // here first and then cut to respBufSize. With 20 bytes for a 16-byte buffer, 16 are copied
    // and *respLength stays 20, so a caller must not index respBuf by it unclamped.
    BYTE answer[kResponseBufSize];
    BYTE cc = runIpmiCmd(ipmbAddr, netFn, cmd, data, dataLength, answer, respLength);
    if (cc == 0 && respBuf && respBufSize > 0) {
        size_t n = *respLength < respBufSize ? size_t(*respLength) : respBufSize;
        memcpy(respBuf, answer, n);
    }
    return cc;
}

BYTE runIpmiCmdNoAnswer(BYTE netFn, BYTE cmd, const BYTE* data, int dataLength)
{
    BYTE answer[kResponseBufSize];
    // Needed although unused: runIpmiCmd writes the length through the pointer on every call.
    DWORD len = 0;
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, netFn, cmd, data, dataLength, answer,
                                           sizeof answer, &len);
}
