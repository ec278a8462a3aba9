// The -zev commands. Each agent command is one exchange: the key from the BMC's MAC
// address, the command area test, the post, the polled answer with the key's echo. None
// of them asks for the agent's status first: they act whatever it is.
#include "brelvox_zev.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "zev_util.h"

namespace {

// One agent command: the key, the command area, the post (post(key) is true when the BMC
// took it), the polled answer, "Done.". Returns the exit status; the reason of a failure is
// printed.
template <typename Post>
int runZevCommand(Post post)
{
    BYTE key[kZevKeyLength] = {};
    if (!buildZevCommandKey(key)) return kExitBmcFailed;
    BYTE cc = 0;
    if (!isFlagAvailable(&cc)) return zevFailureStatus(cc);
    if (!post(key)) {
        fprintf(stderr, "Failed.\n");
        return kExitBmcFailed;
    }
    int status = waitForZevResponse(key);
    if (status != kExitOk) return status;
    return doneAndReturnZero();
}

struct ZevForm {
    const char* word;
    int (*handler)();
};

constexpr ZevForm kZevForms[] = {
    {"info", bmc_ZEVInfo},       {"pause", bmc_ZEVPause}, {"resume", bmc_ZEVResume},
    {"refresh", bmc_ZEVRefresh}, {"clear", bmc_ZEVClear},
};

}  // namespace

int bmc_ZEVPause()
{
    return runZevCommand([](const BYTE* key) { return setZevPauseByKey(key, kZevKeyLength); });
}

int bmc_ZEVResume()
{
    return runZevCommand([](const BYTE* key) { return setZevResumeByKey(key, kZevKeyLength); });
}

int bmc_ZEVRefresh()
{
    return runZevCommand([](const BYTE* key) { return setZevRefreshByKey(key, kZevKeyLength); });
}

int bmc_ZEVClear()
{
    return runZevCommand([](const BYTE* key) { return setZevClearByKey(key, kZevKeyLength); });
}

int bmc_ZEVPeriod(int period)
{
    return runZevCommand([period](const BYTE* key) {
        return setZevPeriodByKey(key, kZevKeyLength, BYTE(period));
    });
}

void setLastUpdateTime(ZEVInfo* zevinfo, const BYTE* lastUpdateTime)
{
    zevTimeText(lastUpdateTime, zevinfo->lastUpdateTime, sizeof zevinfo->lastUpdateTime);
}

void printZEVInfo(const ZEVInfo* zevinfo)
{
    const struct {
        const char* left;
        const char* right;
    } rows[] = {
        {"Item", "Value"},
        {"----", "-----"},
        {"Version", zevinfo->version},
        {"Build Data", zevinfo->build},
        {"Protocol Version", zevinfo->protocol_version},
        {"Status", zevinfo->status},
        {"ZEV Start Time", zevinfo->startTime},
        {"Last Update Time", zevinfo->lastUpdateTime},
    };
    for (const auto& row : rows) printf(" %-24s | %24s \n", row.left, row.right);
}

int bmc_ZEVInfo()
{
    BYTE data[kZevReplyBufSize] = {};
    int length = 0;
    BYTE cc = getZEVInfoArray(data, &length);
    if (cc != 0) return zevFailureStatus(cc);
    BYTE updated[kZevTimeLength] = {};
    int updatedLength = 0;
    cc = getZEVLastUpdateTime(updated, &updatedLength);
    if (cc != 0) return zevFailureStatus(cc);
    if (updatedLength == kZevTimeLength) {
        ZEVInfo* info = zevInfoFromRaw(data, length);
        if (!info->isNULL) {
            setLastUpdateTime(info, updated);
            printZEVInfo(info);
            free(info);
            return kExitOk;
        }
        free(info);
    }
    fprintf(stderr, "%s", zevErrorMessage[2]);
    return kExitBmcFailed;
}

bool parseZevPeriod(const char* word, int* period)
{
    if (!*word) return false;
    for (const char* p = word; *p; ++p)
        if (!isdigit(static_cast<unsigned char>(*p))) return false;
    errno = 0;
    long v = strtol(word, nullptr, 10);
    if (errno == ERANGE || v < kZevMinPeriod || v > kZevMaxPeriod) return false;
    *period = int(v);
    return true;
}

// -zev info | pause | resume | refresh | clear | period <sec>; no lockdown guard.
int branch_zev(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        for (const ZevForm& form : kZevForms) {
            if (strcmp(argv[2], form.word) == 0) return form.handler();
        }
        return usage(argv, 1);
    }
    if (argc == 4 && strcmp(argv[2], "period") == 0) {
        int period = 0;
        if (!parseZevPeriod(argv[3], &period)) {
            fprintf(stderr, "Period value is out of range.\n");
            return kExitInvalidValue;
        }
        return bmc_ZEVPeriod(period);
    }
    return usage(argv, 1);
}
