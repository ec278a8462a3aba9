// CPU and memory temperatures as the Node Manager measures them: the processors' DTS values
// (the distance below TjMax) and one byte per DIMM, mapped to CPU, channel and DIMM by
// their position.
#include <cstdio>
#include <cstring>

#include "bvcommon.h"
#include "nm_util.h"

namespace {

constexpr BYTE kCmdCPUMemTemp = 0x4B;
constexpr BYTE kCcInvalidField = 0xCC;
constexpr BYTE kCcNoMoreCPUs = 0xA1;  // no processor (or no DIMM block) that far
constexpr BYTE kFlagsCPU = 0x0F;
constexpr BYTE kFlagsExtended = 0x40;
constexpr size_t kValuesAt = 4;     // after the manufacturer ID (reply from byte 1 on)
constexpr size_t kCPUValues = 4;    // one response: four processors
constexpr size_t kBasicDimms = 32;  // one basic response: two processors' DIMMs
constexpr size_t kDimmBlock = 16;   // one extended response: four channels of four DIMMs
constexpr int kExtendedRequests = 16;
constexpr int kDefaultTjMax = 100;

struct TempRequest {
    BYTE data[12] = {0x57, 0x01, 0x00};
    void masks(int first, int count)  // mask bytes first .. first+count-1 (of 4..11) FFh
    {
        memset(data + 4, 0, 8);
        memset(data + first, 0xFF, size_t(count));
    }
};

// One readout request; on success `n` reply bytes from byte 4 into dest.
BYTE readTemps(TempRequest& req, BYTE flags, BYTE* dest, size_t n)
{
    req.data[3] = flags;
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runNMCmd(0x2E, kCmdCPUMemTemp, req.data, sizeof req.data, buf, sizeof buf, &len);
    if (cc != 0) return cc;
    if (len < kValuesAt + n || len > sizeof buf) printUnknownErrorAndExit();
    if (dest) memcpy(dest, buf + kValuesAt, n);
    return cc;
}

bool isValid(BYTE v) { return v >= 1 && v <= 252; }

}  // namespace

BYTE tjMax[kTjMaxSockets];
int cpuSocketCount = 0;
BOOL extended = 0;
BYTE cpuTempData[kCpuTempSize];
BYTE memTempData[kMemTempSize];

BYTE getCPUMemTemp()
{
    getDeviceID();  // refreshes nmVersion
    memset(cpuTempData, 0, sizeof cpuTempData);
    memset(memTempData, 0, sizeof memTempData);

    TempRequest req;
    req.masks(4, 2);
    extended = readTemps(req, kFlagsExtended, nullptr, 0) == 0;
    if (readTemps(req, kFlagsCPU, nullptr, 0) != 0) {
        req.masks(4, 0);
        if (readTemps(req, kFlagsCPU, cpuTempData, kCPUValues) == 0) return 0;  // CPUs only
    }
    req.masks(4, 0);

    if (!extended || nmVersion <= 2) {
        BYTE cc = readTemps(req, kFlagsCPU, cpuTempData, kCPUValues);
        if (cc != 0) return cc;
        req.masks(4, 4);
        cc = readTemps(req, 0x00, memTempData, kBasicDimms);
        if (cc != 0) return cc;
        req.masks(8, 4);
        return readTemps(req, 0x00, memTempData + kBasicDimms, kBasicDimms);
    }

    // Sixteen processors in four sets of four.
    for (int set = 0; set < 4; ++set) {
        BYTE cc = readTemps(req, BYTE(kFlagsCPU | set << 4), cpuTempData + kCPUValues * set,
                            kCPUValues);
        if (cc == kCcNoMoreCPUs) break;
        if (cc != 0) return cc;
    }
    // Processor i: its set in the flags, its pair of mask bytes; channels 0-3, then 4-7.
    // Each block keeps its place, so a block the ME refuses leaves its DIMMs empty.
    for (int i = 0; i < kExtendedRequests; ++i) {
        req.masks(4 + 2 * (i & 3), 2);
        for (int half = 0; half < 2; ++half) {
            BYTE flags = BYTE(0x10 * (i >> 2) | (half ? kFlagsExtended : 0));
            BYTE* block = memTempData + kDimmBlock * size_t(2 * i + half);
            BYTE cc = readTemps(req, flags, block, kDimmBlock);
            if (cc == kCcInvalidField) continue;
            if (cc == kCcNoMoreCPUs) return 0;
            if (cc != 0) return cc;
        }
    }
    return 0;
}

void printCPUMEMTemp()
{
    for (int n = 0; n < kTjMaxSockets; ++n) {
        int d = cpuTempData[n];
        if (!isValid(BYTE(d))) continue;
        int t = tjMax[n] ? tjMax[n] : kDefaultTjMax;
        printf("CPU#%d = %d(c) (TJmax = %d,DTS = %d)\n", n, t - d, t, d);
    }
    bool wide = extended && nmVersion >= 3;  // eight channels per processor
    for (size_t i = 0; i < kMemTempSize; ++i) {
        BYTE v = memTempData[i];
        if (!isValid(v)) continue;
        int cpu = int(wide ? i >> 5 : i >> 4);
        int channel = int(wide ? (i >> 2) & 7 : (i >> 2) & 3);
        printf("[CPU#%d]CHANNEL#%d, DIMM#%d = %d(c)\n", cpu, channel, int(i & 3), v);
    }
}
