// The host agent's replies from any bytes: the data of a parameter read (CCh and D0h
// layouts), the information text taken apart into its items and start time, and the key
// echo of a response. The oracle parses the text once more in its own way and checks that
// the record holds exactly those items, the time of the right four bytes, and texts that
// fit their fields.
//
// Input: the reply bytes of one read (up to the 256-byte reply buffer); the key is the
// fixed MAC key of the simulated BMC.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "zev_util.h"

namespace {

void check(bool ok)
{
    if (!ok) abort();
}

// The C text of a token: its bytes up to a terminator.
std::string cText(const std::string& token) { return std::string(token.c_str()); }

// Four bytes, low byte first, as the C library's UTC calendar writes them in asctime's form.
std::string utcText(const BYTE* p)
{
    time_t t = time_t(uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24));
    struct tm tm;
    gmtime_r(&t, &tm);
    char text[64];
    strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &tm);
    return text;
}

void checkInfo(const BYTE* raw, int n)
{
    ZEVInfo* info = tryZevInfoFromRaw(raw, n);
    if (n <= 4) {
        check(info == nullptr);
        return;
    }
    // Items end at the first four separators; what follows the fourth is the time's.
    std::string items[4];
    int taken = 0;
    int start = 0;
    bool tooLong = false;
    for (int i = 0; i < n && taken < 4; ++i) {
        if (raw[i] != ';') continue;
        if (i - start > int(kZevTokenMax)) tooLong = true;
        if (tooLong) break;
        items[taken++] = std::string(reinterpret_cast<const char*>(raw) + start, size_t(i - start));
        start = i + 1;
    }
    if (tooLong) {
        check(info == nullptr);
        return;
    }
    check(info != nullptr);
    const char* fields[] = {info->version, info->build, info->protocol_version, info->status,
                            info->startTime, info->lastUpdateTime};
    for (const char* f : fields) check(memchr(f, 0, kZevTextSize) != nullptr);
    check(info->lastUpdateTime[0] == 0);
    if (taken < 4) {
        check(info->isNULL == 1);
        for (const char* f : fields) check(f[0] == 0);
    } else {
        check(info->isNULL == 0);
        check(cText(items[0]) == info->version);
        check(cText(items[1]) == info->build);
        check(cText(items[2]) == info->protocol_version);
        const char* status = items[3].empty()     ? "Unknown"
                             : items[3][0] == '1' ? "Running"
                             : items[3][0] == '2' ? "Stopped"
                             : items[3][0] == '0' ? "Paused"
                                                  : "Unknown";
        check(strcmp(info->status, status) == 0);
        char time[kZevTextSize];
        zevTimeText(raw + n - 5, time, sizeof time);
        check(strcmp(info->startTime, time) == 0);
        check(time == utcText(raw + n - 5));
    }
    free(info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kZevReplyBufSize) return 0;
    for (size_t dataAt : {kZevDataAt, kZevResponseDataAt}) {
        BYTE result[kZevReplyBufSize];
        memset(result, 0xA5, sizeof result);
        int n = -1;
        bool ok = zevDataFromReply(Reply(data, size), dataAt, result, &n);
        bool whole = size > kZevLengthAt && size >= dataAt + data[kZevLengthAt];
        check(ok == whole);
        if (!ok) continue;
        check(n == data[kZevLengthAt]);
        check(n == 0 || memcmp(result, data + dataAt, size_t(n)) == 0);
        for (size_t i = size_t(n); i < sizeof result; ++i) check(result[i] == 0xA5);  // no byte more

        if (dataAt == kZevDataAt) checkInfo(result, n);
        const BYTE key[kZevKeyLength] = {0x02, 0x0B, 0x0C, 0x0D, 0x0E, 0x01};
        check(isKeyEcho(key, result, n) == (n >= kZevKeyLength && memcmp(key, result, 6) == 0));
    }
    // The text alone, as long as a reply buffer can hold.
    checkInfo(data, int(size));
    return 0;
}
