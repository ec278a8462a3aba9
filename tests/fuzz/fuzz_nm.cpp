// What the Node Manager and DCMI commands read from outside: the search for the Node Manager
// record over any SDR store, and the ME's and the BMC's DCMI answers as the reports decode
// them. The reports are printed into memory and checked against the bytes they came from.
//
// Input: byte 0 splits the rest: the first (byte 0 % 128) bytes are the SDR store, a run of
// Get SDR answers each led by its length (% 40); the bytes after them fill the reply buffers
// of the reports (in the order of the fields below), zeros where the input ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "dcmi_util.h"
#include "nm_util.h"

namespace {

// One printer's output.
std::string capture(void (*print)())
{
    char* text = nullptr;
    size_t length = 0;
    FILE* mem = open_memstream(&text, &length);
    if (!mem) abort();
    FILE* saved = stdout;
    stdout = mem;
    print();
    fflush(mem);
    stdout = saved;
    fclose(mem);
    std::string out(text, length);
    free(text);
    return out;
}

void require(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "oracle: %s\n", what);
        abort();
    }
}

bool isNodeManager(const BYTE* a, size_t n)
{
    return n >= 11 && a[5] == 0xC0 && a[7] == 0x57 && a[8] == 0x01 && a[9] == 0x00 && a[10] == 0x0D;
}

// The detection walk's decisions over a store of answers.
void walkStore(const uint8_t* p, size_t size)
{
    for (size_t at = 0; at < size;) {
        size_t n = p[at++] % 40;
        if (n > size - at) n = size - at;
        const BYTE* answer = p + at;
        at += n;
        unsigned next = 0x12345;
        NmRecord r = examineNMRecord(answer, n, &next);
        if (n < 6) {
            require(r == NmRecord::Malformed, "a short answer is malformed");
            return;  // the program stops here ("Unknown Error.")
        }
        require(next == unsigned(answer[0] | answer[1] << 8), "the next record ID");
        if (!isNodeManager(answer, n)) {
            require(r == NmRecord::Other, "another record is passed");
            continue;
        }
        size_t whole = 7 + size_t(answer[6]);
        if (whole != kNmDataSize || n < whole) {
            require(r == NmRecord::WrongSize, "a Node Manager record of another length");
            return;
        }
        require(r == NmRecord::NodeManager, "the Node Manager record");
        memcpy(nmData, answer, kNmDataSize);
        std::string out = capture(printNMSDR);
        char line[64];
        snprintf(line, sizeof line, "Salve Address      = %02Xh\n", answer[12]);
        require(out.find(line) != std::string::npos, "the ME's slave address as read");
        return;
    }
}

struct Source {
    const uint8_t* p;
    size_t left;
    void fill(BYTE* dest, size_t n)
    {
        size_t k = n < left ? n : left;
        memcpy(dest, p, k);
        memset(dest + k, 0, n - k);
        p += k;
        left -= k;
    }
};

// Four bytes, low byte first, as the C library's UTC calendar formats them.
std::string utcText(const BYTE* p, const char* format)
{
    time_t t = time_t(uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24));
    struct tm tm;
    gmtime_r(&t, &tm);
    char text[64];
    strftime(text, sizeof text, format, &tm);
    return text;
}

void checkSELTime()
{
    std::string out = capture(printSELTime);
    require(out == utcText(nmSELTime + 1, "%a %b %e %H:%M:%S %Y\n"), "the SEL time in UTC");
}

bool valid(BYTE v) { return v >= 1 && v <= 252; }

void checkTemperatures()
{
    std::string out = capture(printCPUMEMTemp);
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    size_t want = 0;
    for (int n = 0; n < kTjMaxSockets; ++n) want += valid(cpuTempData[n]);
    for (BYTE v : memTempData) want += valid(v);
    require(lines == want, "one line per valid temperature");
    // every DIMM line names the place of its value
    bool wide = extended && nmVersion >= 3;
    size_t at = 0;
    for (size_t i = 0; i < kMemTempSize; ++i) {
        if (!valid(memTempData[i])) continue;
        char line[80];
        snprintf(line, sizeof line, "[CPU#%d]CHANNEL#%d, DIMM#%d = %d(c)\n",
                 int(wide ? i >> 5 : i >> 4), int(wide ? (i >> 2) & 7 : (i >> 2) & 3), int(i & 3),
                 memTempData[i]);
        at = out.find(line, at);
        require(at != std::string::npos, "a DIMM value at its place");
    }
}

void checkPower()
{
    std::string out = capture(printPowerReading);
    char line[96];
    snprintf(line, sizeof line, "%-40s | %d Watts\n", "Instantaneous Power Reading",
             dcmiInfo[1] | dcmiInfo[2] << 8);
    require(out.find(line) != std::string::npos, "the current power");
    std::string stamp = utcText(dcmiInfo + 9, "%Y/%m/%d %H:%M:%S");
    snprintf(line, sizeof line, "%-40s | %s\n", "IPMI Timestamp", stamp.c_str());
    require(out.find(line) != std::string::npos, "the time stamp in UTC");
}

void checkIdString()
{
    std::string out = capture(printControllerIDString);
    if (dcmiIdStringLength == 0) {
        require(out == "(Empty)\n", "an empty identifier");
        return;
    }
    std::string want(dcmiIdString, strnlen(dcmiIdString, dcmiIdStringLength));
    require(out == want + "\n", "the identifier up to its length or its first zero");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    size_t storeSize = data[0] % 128;
    if (storeSize > size - 1) storeSize = size - 1;
    walkStore(data + 1, storeSize);

    Source in{data + 1 + storeSize, size - 1 - storeSize};
    in.fill(nmDeviceID + 1, kNmDeviceIDSize - 1);
    in.fill(nmSELTime + 1, 4);
    in.fill(hostCPUData + 1, kHostCPUDataSize - 1);
    in.fill(nmListImagesInfo + 1, kNmImageInfoSize - 1);
    in.fill(nmSelfTestData + 1, kNmSelfTestSize - 1);
    in.fill(cpuTempData, kCpuTempSize);
    in.fill(tjMax, sizeof tjMax);
    BYTE flags[1];
    in.fill(flags, 1);
    extended = flags[0] & 1;
    nmVersion = BYTE(flags[0] >> 4);
    in.fill(dcmiInfo, kDcmiInfoSize);
    BYTE idLength[1];
    in.fill(idLength, 1);
    dcmiIdStringLength = idLength[0] % (kDcmiIdStringMax + 1);
    in.fill(reinterpret_cast<BYTE*>(dcmiIdString), kDcmiIdStringMax);
    dcmiIdString[kDcmiIdStringMax] = 0;
    in.fill(memTempData, kMemTempSize);

    capture(printDeviceID);
    capture(printHostCPUData);
    capture(printImagesInfo);
    capture(printNMSelfTestResult);
    capture(printDCMICapabilities);
    capture(printPlatformAttributes);
    capture(printOptPlatformAttributes);
    capture(printManageabilityAccessAttributes);
    checkSELTime();
    checkTemperatures();
    checkPower();
    checkIdString();
    return 0;
}
