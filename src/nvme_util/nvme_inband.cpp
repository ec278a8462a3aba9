// The in-band NVMe commands that the host agent carries out: the device names it reports,
// a device's text read in one pass, and the keyed locate, stop-locate and rescan commands.
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "nvme_util.h"
#include "zev_util.h"

namespace {

constexpr int kNameItems = 1;  // only the first item of the text carries the name
constexpr int kKeyValue = 2;

}  // namespace

char* getNVMEDeviceName(int device)
{
    BYTE reply[kZevReplyBufSize] = {};
    DWORD len = 0;
    if (getSmartReturnInfo(device, 0, reply, sizeof reply, &len) != 0) return nullptr;
    const BYTE* chunk = nullptr;
    int n = 0;
    if (len > kZevReplyBufSize || !smartChunkFromReply(Reply(reply, sizeof reply, len), &chunk, &n))
        printUnknownErrorAndExit();
    char text[kZevReplyBufSize + 1] = {};
    memcpy(text, chunk, size_t(n));
    char* items[kNameItems] = {};
    if (split(items, kNameItems, text, ";") < 1) printUnknownErrorAndExit();
    char* parts[kKeyValue] = {};
    if (split(parts, kKeyValue, items[0], ":") < kKeyValue) printUnknownErrorAndExit();
    return strdup(parts[1]);
}

int readSmartRecord(int device, SmartInfo** record, BYTE* cCode)
{
    int total = getSmartTotalDataLength(device);
    char* text = static_cast<char*>(calloc(size_t(total) + 1, 1));
    int got = 0;
    int offset = 0;
    do {
        BYTE reply[kZevReplyBufSize] = {};
        DWORD len = 0;
        BYTE cc = getSmartReturnInfo(device, offset, reply, sizeof reply, &len);
        if (cc != 0) {
            free(text);
            *cCode = cc;
            return 1;
        }
        const BYTE* chunk = nullptr;
        int c = 0;
        if (len > kZevReplyBufSize || !smartChunkFromReply(Reply(reply, sizeof reply, len), &chunk, &c)) {
            free(text);
            return kSmartReadMalformed;
        }
        // A chunk without text ends the read: what came so far is the text.
        if (c == 0) break;
        int keep = c < total - got ? c : total - got;
        memcpy(text + got, chunk, size_t(keep));
        got += keep;
        offset += kSmartChunk;
    } while (got < total);
    *record = smartInfoFromStr(text);
    free(text);
    return 0;
}

BYTE setNVMELocateByKey(const BYTE* key, int keyLength, BYTE device)
{
    return postZevCommand(key, keyLength, kZevCmdLocate, &device);
}

BYTE setNVMEStopLocateByKey(const BYTE* key, int keyLength, BYTE device)
{
    return postZevCommand(key, keyLength, kZevCmdStopLocate, &device);
}

BYTE rescanByKey(const BYTE* key, int keyLength)
{
    return postZevCommand(key, keyLength, kZevCmdRescan, nullptr);
}
