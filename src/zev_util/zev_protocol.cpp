// The exchange with the host agent: parameter reads and writes, the command area, the
// keyed command frames, the command key and the polled answer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "zev_util.h"

namespace {

constexpr BYTE kCmdSetSystemInfo = 0x58;
constexpr BYTE kCmdGetSystemInfo = 0x59;
constexpr BYTE kLanParamMac = 0x05;
constexpr BYTE kFrameVersion = '1';
constexpr BYTE kSeparator = ';';
constexpr size_t kFramePayloadAt = 7;  // frame bytes after the selector before "1;"
constexpr size_t kSetRequestMax = 1 + kZevFrameMaxSize;

const char kNotSupportedLine[] =
    "The firmware does not support the ZEV command or the KCS privilege level is insufficient.";

void printReadFailure(const char* what, BYTE cCode)
{
    if (cCode == kCcZevNotSupported) fprintf(stderr, "%s\n", kNotSupportedLine);
    else fprintf(stderr, "%s, Completion Code=%02Xh\n", what, cCode);
}

[[noreturn]] void agentDataUnusable()
{
    fprintf(stderr, "%s", zevErrorMessage[2]);
    exit(kExitBmcFailed);
}

// One read of a selector at item 0, offset 0, into a zeroed 256-byte reply; a refusal
// prints its line under the name `what`.
BYTE readParameter(BYTE selector, const char* what, BYTE* reply, DWORD* len)
{
    BYTE request[kZevReadRequestSize];
    buildZevReadRequest(selector, 0, 0, kZevReadCount, request);
    memset(reply, 0, kZevReplyBufSize);
    *len = 0;
    BYTE cc = getSystemInfoParameters(request, sizeof request, reply, kZevReplyBufSize, len);
    if (cc != 0) printReadFailure(what, cc);
    return cc;
}

// A data parameter read: the n bytes at dataAt into result.
BYTE readDataParameter(BYTE selector, size_t dataAt, const char* what, BYTE* result,
                       int* resultLength)
{
    BYTE reply[kZevReplyBufSize];
    DWORD len = 0;
    BYTE cc = readParameter(selector, what, reply, &len);
    if (cc != 0) return cc;
    if (len > kZevReplyBufSize || !zevDataFromReply(Reply(reply, sizeof reply, len), dataAt,
                                                    result, resultLength))
        agentDataUnusable();
    return 0;
}

}  // namespace

const char* const zevErrorMessage[3] = {
    "Command timeout, please try again.\n",
    "Command fail, please try again.\n",
    "Please check ZEV status and refresh ZEV data.\n",
};

void buildZevReadRequest(BYTE selector, unsigned item, unsigned offset, BYTE count,
                         BYTE* request)
{
    request[0] = kZevReadEncoding;
    request[1] = selector;
    request[2] = 0x00;
    request[3] = BYTE(item & 0xFF);
    request[4] = BYTE((item >> 8) & 0xFF);
    request[5] = BYTE(offset & 0xFF);
    request[6] = BYTE((offset >> 8) & 0xFF);
    request[7] = count;
}

BYTE getSystemInfoParameters(const BYTE* data, int dataLength, BYTE* respBuf,
                             size_t respBufSize, DWORD* respLength)
{
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnApp, kCmdGetSystemInfo, data,
                                           dataLength, respBuf, respBufSize, respLength);
}

BYTE setSystemInfoParameters(BYTE selector, const BYTE* dataToWrite, int dataToWriteLength,
                             BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    BYTE request[kMaxRequestData];
    *respLength = 0;
    if (dataToWriteLength < 0 || dataToWriteLength > kMaxRequestData - 1) return kCcDriverFailure;
    request[0] = selector;
    if (dataToWriteLength > 0) memcpy(request + 1, dataToWrite, size_t(dataToWriteLength));
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnApp, kCmdSetSystemInfo, request,
                                           dataToWriteLength + 1, respBuf, respBufSize,
                                           respLength);
}

bool zevDataFromReply(const Reply& reply, size_t dataAt, BYTE* result, int* resultLength)
{
    BYTE n = 0;
    if (!reply.byte(kZevLengthAt, &n)) return false;
    if (!reply.bytes(dataAt, n, result)) return false;
    *resultLength = n;
    return true;
}

BYTE getZEVInfoArray(BYTE* result, int* resultLength)
{
    return readDataParameter(kZevSelInfo, kZevDataAt, "Failed to get ZEV Info", result,
                             resultLength);
}

BYTE getCommandResponse(BYTE* result, int* resultLength)
{
    return readDataParameter(kZevSelResponse, kZevResponseDataAt,
                             "Failed to get Command Response", result, resultLength);
}

BYTE getZEVLastUpdateTime(BYTE* result, int* resultLength)
{
    BYTE reply[kZevReplyBufSize];
    DWORD len = 0;
    BYTE cc = readParameter(kZevSelUpdateTime, "Failed to get ZEV Info", reply, &len);
    if (cc != 0) return cc;
    *resultLength = 0;
    if (len > kZevDataAt) {
        // A reply of 8 to 10 bytes: the time bytes it lacks are the buffer's zeros.
        memcpy(result, reply + kZevDataAt, kZevTimeLength);
        *resultLength = kZevTimeLength;
    }
    return 0;
}

int zevFailureStatus(BYTE cCode)
{
    return cCode == kCcZevNotSupported ? kExitAgentUnusable : kExitBmcFailed;
}

BOOL isFlagAvailable(BYTE* cCode)
{
    BYTE reply[kZevReplyBufSize];
    DWORD len = 0;
    *cCode = readParameter(kZevSelCommand, "Failed to get ZEV Info", reply, &len);
    if (*cCode != 0) return 0;
    if (len <= kZevFreeAreaMaxReply) return 1;
    fprintf(stderr, "ZEV command area has been occupied, please resend the command later.\n");
    return 0;
}

size_t buildZevCommandFrame(const BYTE* key, BYTE code, const BYTE* argument, BYTE* frame)
{
    // L counts the bytes from "1;" to the end: "1;", the key, ";", the code, the argument.
    const BYTE payload = BYTE(2 + kZevKeyLength + 2 + (argument ? 1 : 0));
    const BYTE head[kFramePayloadAt] = {kZevReadEncoding, payload, 0x00, 0x00, 0x00, payload, 0x00};
    size_t n = 0;
    memcpy(frame, head, sizeof head);
    n += sizeof head;
    frame[n++] = kFrameVersion;
    frame[n++] = kSeparator;
    memcpy(frame + n, key, kZevKeyLength);
    n += kZevKeyLength;
    frame[n++] = kSeparator;
    frame[n++] = code;
    if (argument) frame[n++] = *argument;
    return n;
}

BYTE postZevCommand(const BYTE* key, int keyLength, BYTE code, const BYTE* argument)
{
    if (keyLength != kZevKeyLength) return kCcDriverFailure;
    BYTE frame[kZevFrameMaxSize];
    size_t n = buildZevCommandFrame(key, code, argument, frame);
    BYTE reply[kZevReplyBufSize];
    DWORD len = 0;
    static_assert(kSetRequestMax <= size_t(kMaxRequestData));
    return setSystemInfoParameters(kZevSelCommand, frame, int(n), reply, sizeof reply, &len);
}

BOOL setZevPauseByKey(const BYTE* key, int keyLength)
{
    return postZevCommand(key, keyLength, kZevCmdCollection, &kZevArgPause) == 0;
}

BOOL setZevResumeByKey(const BYTE* key, int keyLength)
{
    return postZevCommand(key, keyLength, kZevCmdCollection, &kZevArgResume) == 0;
}

BOOL setZevRefreshByKey(const BYTE* key, int keyLength)
{
    return postZevCommand(key, keyLength, kZevCmdRefresh, nullptr) == 0;
}

BOOL setZevClearByKey(const BYTE* key, int keyLength)
{
    return postZevCommand(key, keyLength, kZevCmdClear, nullptr) == 0;
}

BOOL setZevPeriodByKey(const BYTE* key, int keyLength, BYTE period)
{
    return postZevCommand(key, keyLength, kZevCmdPeriod, &period) == 0;
}

void modifyKeyBytes(BYTE* key)
{
    for (int i = 0; i < kZevKeyLength; ++i) {
        if (key[i] == 0x00 || key[i] == kSeparator) key[i] = BYTE(key[i] + 1);
    }
}

BYTE getModifiedMacAsKey(BYTE* key)
{
    BYTE reply[kResponseBufSize] = {};
    DWORD len = 0;
    BYTE cc = getLanConfig(kLanChannel, kLanParamMac, 0x00, reply, sizeof reply, &len);
    if (cc != 0) return cc;
    // Byte 0 is the parameter revision; the MAC address follows.
    if (!Reply(reply, sizeof reply, len).bytes(1, kZevKeyLength, key)) printUnknownErrorAndExit();
    modifyKeyBytes(key);
    return 0;
}

bool buildZevCommandKey(BYTE* key)
{
    memset(key, 0, kZevKeyLength);
    BYTE cc = getModifiedMacAsKey(key);
    if (cc == 0) return true;
    printGetErrorMessage("MAC address", cc);
    return false;
}

bool isKeyEcho(const BYTE* key, const BYTE* response, int responseLength)
{
    return responseLength >= kZevKeyLength && memcmp(key, response, kZevKeyLength) == 0;
}

int waitForZevResponse(const BYTE* key)
{
    BYTE response[kZevReplyBufSize] = {};
    int length = 0;
    for (int poll = 0; poll < kZevPolls; ++poll) {
        BYTE cc = getCommandResponse(response, &length);
        if (cc != 0) return zevFailureStatus(cc);
        if (length != 0) break;
        bv_sleep(kZevPollPauseMs);
    }
    if (length == 0) {
        fprintf(stderr, "%s", zevErrorMessage[0]);
        return kExitBmcFailed;
    }
    if (!isKeyEcho(key, response, length)) {
        fprintf(stderr, "%s", zevErrorMessage[1]);
        return kExitBmcFailed;
    }
    return kExitOk;
}
