// The agent's information text: version ";" build ";" protocol version ";" status ";"
// then the start time (4 bytes, seconds since 1970, LSB first) and one closing byte.
// Separator bytes inside the start time do not split it: after the fourth item every
// further ";" is ignored. Also the alive check built on it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "zev_util.h"

namespace {

constexpr BYTE kSeparator = ';';
constexpr int kTextItems = 4;  // the items before the start time
constexpr int kMinRawLength = 5;

struct StatusName {
    char code;
    const char* name;
};

constexpr StatusName kStatusNames[] = {
    {'1', "Running"},
    {'2', "Stopped"},
    {'0', "Paused"},
};

const char* statusName(BYTE code)
{
    for (const StatusName& row : kStatusNames) {
        if (BYTE(row.code) == code) return row.name;
    }
    return "Unknown";
}

// A new node holding n bytes (at most kZevTokenMax) in front of `next`.
Node* newNode(const BYTE* bytes, size_t n, Node* next)
{
    Node* node = static_cast<Node*>(calloc(1, sizeof(Node)));
    if (!node) {
        freeNode(next);
        printUnknownErrorAndExit();
    }
    if (n) memcpy(node->byte, bytes, n);
    node->byteLength = int(n) + 1;
    node->next = next;
    return node;
}

void copyToken(char* field, const Node* token)
{
    // The token holds a terminator after its bytes; one inside them ends the text there.
    snprintf(field, kZevTextSize, "%s", reinterpret_cast<const char*>(token->byte));
}

uint32_t littleEndian32(const BYTE* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

int nodeLength(const Node* n)
{
    int count = 0;
    for (const Node* p = n ? n->next : nullptr; p; p = p->next) ++count;
    return count;
}

void freeNode(Node* node)
{
    while (node) {
        Node* next = node->next;
        free(node);
        node = next;
    }
}

void zevTimeText(const BYTE* seconds, char* text, size_t size)
{
    formatUtcCalendar(int64_t(littleEndian32(seconds)), text, size);
}

ZEVInfo* tryZevInfoFromRaw(const BYTE* raw, int rawLength)
{
    if (rawLength < kMinRawLength) return nullptr;
    ZEVInfo* info = static_cast<ZEVInfo*>(calloc(1, sizeof(ZEVInfo)));
    if (!info) printUnknownErrorAndExit();
    Node* newest = newNode(nullptr, 0, nullptr);  // the empty head

    int taken = 0;
    int start = 0;
    for (int i = 0; i < rawLength && taken < kTextItems; ++i) {
        if (raw[i] != kSeparator) continue;
        size_t n = size_t(i - start);
        if (n > kZevTokenMax) {
            freeNode(newest);
            free(info);
            return nullptr;
        }
        newest = newNode(raw + start, n, newest);
        ++taken;
        start = i + 1;
    }
    if (taken == kTextItems) newest = newNode(raw + rawLength - 5, kZevTimeLength, newest);

    if (nodeLength(newest) == kTextItems + 1) {
        const Node* startTime = newest;
        const Node* status = startTime->next;
        const Node* protocol = status->next;
        const Node* build = protocol->next;
        const Node* version = build->next;
        copyToken(info->version, version);
        copyToken(info->build, build);
        copyToken(info->protocol_version, protocol);
        snprintf(info->status, sizeof info->status, "%s", statusName(status->byte[0]));
        zevTimeText(startTime->byte, info->startTime, sizeof info->startTime);
    } else {
        info->isNULL = 1;
    }
    freeNode(newest);
    return info;
}

ZEVInfo* zevInfoFromRaw(const BYTE* raw, int rawLength)
{
    ZEVInfo* info = tryZevInfoFromRaw(raw, rawLength);
    if (info) return info;
    fprintf(stderr, "%s", zevErrorMessage[2]);
    exit(kExitBmcFailed);
}

BOOL checkZEVAlive()
{
    BYTE data[kZevReplyBufSize] = {};
    int length = 0;
    if (getZEVInfoArray(data, &length) != 0) exit(kExitAgentUnusable);
    ZEVInfo* info = zevInfoFromRaw(data, length);
    if (info->isNULL) {
        fprintf(stderr, "Please make sure ZEV exist and restart ZEV.\n");
        free(info);
        exit(kExitAgentUnusable);
    }
    BOOL running = strcmp(info->status, "Running") == 0;
    if (!running) printf("ZEV status is %s.\n", info->status);
    free(info);
    return running;
}
