// The printouts of the Node Manager replies (standard output).
#include <cstdint>
#include <cstdio>

#include "bvcommon.h"
#include "generic_util.h"
#include "nm_util.h"

namespace {

constexpr const char* kDcmiRevisions[] = {"", "1.0", "1.1", "1.5"};
constexpr const char* kNmRevisions[] = {"", "1.5", "2.0", "3.0", "4.0", "5.0", "6.0"};

// Self-test detail bits of code 57h, from bit 7 down.
constexpr const char* kSelfTestBits[8] = {
    " - Factory Presets check sum error.", " - SDR access error.", " - FRU access error.",
    " - SEL access error.", " - PIA access error.", " - SDR repository empty.",
    " - Firmware boot error.", " - Reserved.",
};
constexpr const char* kRecoveryCauses[3] = {
    "Recovery entered due to recovery jumper being asserted.",
    "Recovery entered due to security strap override jumper being asserted.",
    "Recovery mode entered by IPMI command \"Force ME Recovert\".",
};
constexpr const char* kNonUmaCauses[3] = {
    "3 consecutive UMA errors.",
    "DWR flow.",
    "Pre-Go-S1 flow.",
};

void printNotResponding(const char* device, BYTE detail)
{
    for (int bit = 0; bit < 8; ++bit)
        if (detail & (1u << bit)) printf("%s[%d] is not responding.\n", device, bit + 1);
}

void printCause(const char* const* causes, size_t count, BYTE detail)
{
    if (detail < count) puts(causes[detail]);
}

}  // namespace

void printNMSDR()
{
    const BYTE* d = nmData;
    printf("%-18s = %02X %02X\n", "Record ID", d[2], d[3]);
    printf("%-18s = %02Xh\n", "SDR Version", d[4]);
    printf("%-18s = %02Xh\n", "Record Type", d[5]);
    printf("%-18s = %02Xh\n", "Record Length", d[6]);
    printf("%-18s = %02X %02X %02X h\n", "OEM ID", d[7], d[8], d[9]);
    printf("%-18s = %02Xh\n", "Record Subtype", d[10]);
    printf("%-18s = %02Xh\n", "SubType Version", d[11]);
    printf("%-18s = %02Xh\n", "Salve Address", d[12]);
    printf("%-18s = %02Xh\n", "Channel", d[13]);
    printf("%-38s = %02Xh\n", "Health Event Sensor Number", d[14]);
    printf("%-38s = %02Xh\n", "Exception Event Sensor Number", d[15]);
    printf("%-38s = %02Xh\n", "Operational Capabilities Sensor Number", d[16]);
    printf("%-38s = %02Xh\n", "Alert Threshold Exceeded Sensor Number", d[17]);
}

void printSELTime()
{
    uint32_t seconds = uint32_t(nmSELTime[1]) | uint32_t(nmSELTime[2]) << 8 |
                       uint32_t(nmSELTime[3]) << 16 | uint32_t(nmSELTime[4]) << 24;
    char text[32];
    formatUtcCalendar(int64_t(seconds), text, sizeof text);
    printf("%s\n", text);
}

void printDeviceID()
{
    const BYTE* d = nmDeviceID;
    printf("%-17s = %02xh\n", "Device ID", d[1]);
    printf("%-17s = %x.%x.%x.%x%x\n", "Firmware Version", d[3] & 0x0F, d[4] >> 4, d[4] & 0x0F,
           d[13], d[14] >> 4);
    printf("%-17s = %f\n", "IPMI Version", d[5] == 0x02 ? 2.0 : 1.5);
    printf("%-17s = %02x %02x %02x\n", "Manufacturer ID", d[7], d[8], d[9]);
    printf("Product ID Minor Ver = ");
    if (d[10] < sizeof platform / sizeof platform[0]) printf("%s platform\n", platform[d[10]]);
    else printf("unknown platform\n");
    if (d[12] != 0x13) {
        printf("Implemented DCMI version = ");
        unsigned dcmi = d[12] >> 4;
        if (d[12] < 0x10) printf("DCMI not implemented/enabled\n");
        else printf("DCMI Revision %s\n", dcmi < 4 ? kDcmiRevisions[dcmi] : "");
        printf("Firmware implemented version = ");
        unsigned nm = d[12] & 0x0F;
        if (nm == 0) printf("Intel NM not implemented/enabled\n");
        else printf("NM Revision %s\n", nm < 7 ? kNmRevisions[nm] : "");
    }
    printf("Image Flag = ");
    switch (d[15]) {
    case 0: printf("recovery image\n"); break;
    case 1:
    case 2: printf("operational image %d\n", d[15]); break;
    case 3: printf("unspecified: flasherror indication\n"); break;
    default: printf("unspecified\n"); break;
    }
    printf("raw  =");
    for (size_t i = 1; i < kNmDeviceIDSize; ++i) printf(" %02x", d[i]);
    printf("\n");
}

void printHostCPUData()
{
    const BYTE* d = hostCPUData;
    BYTE flags = d[4];
    printf("Host CPU data:\n");
    printf("End of POST notification was %s received\n", flags & 0x80 ? "" : "NOT");
    printf("Host CPU discovery data is %s valid\n", flags & 0x10 ? "" : "NOT");
    if (!(flags & 0x10)) return;
    if (flags & 0x08)
        printf("Node Manager already activated regular power limiting policies after Host startup\n");
    printf("Number of %s-States = %d\n", "P", d[5]);
    printf("Number of %s-States = %d\n", "T", d[6]);
    printf("Number of installed CPUs/socket = %d\n", d[7]);
    for (int block = 0; block < 2; ++block) {
        printf("Processor Discovery Data-%d = ", block + 1);
        for (int i = 0; i < 8; ++i) printf("%02X ", d[8 + 8 * block + i]);
        printf("\n");
    }
}

void printImagesInfo()
{
    const BYTE* d = nmListImagesInfo;
    printf("Image Type = ");
    switch (d[9] & 0x03) {
    case 0: printf("Recovery image"); break;
    case 1:
    case 2: printf("Operational image %d", d[9] & 0x03); break;
    default: break;
    }
    if (d[9] & 0x04) printf(" (This Image is currently running)");
    printf("\n");
    printf("raw  = ");
    for (size_t i = 1; i < kNmImageInfoSize; ++i) printf("%02X ", d[i]);
    printf("\n");
}

void printNMSelfTestResult()
{
    BYTE code = nmSelfTestData[1];
    BYTE detail = nmSelfTestData[2];
    switch (code) {
    case 0x55: printf("No Error. < %02x %02x >\n", code, detail); break;
    case 0x56:
        printf("Self Test function not implemented in this controller. < %02x %02x >\n", code,
               detail);
        break;
    case 0x57:
        printf("Corrupted or inaccessible data or devices. < %02x %02x >\n", code, detail);
        puts("Self-test error bit field.");
        for (int bit = 7; bit >= 0; --bit)
            if (detail & (1u << bit)) puts(kSelfTestBits[7 - bit]);
        break;
    case 0x58:
        printf("Fatal hardware error. < %02x %02x >\n", code, detail);
        puts("Exception type.");
        break;
    case 0x80:
        printf("PSU Monitoring service error. < %02x %02x >\n", code, detail);
        printNotResponding("PSU", detail);
        break;
    case 0x81:
        printf("Firmware entered Recovery boot-loader mode. < %02x %02x >\n", code, detail);
        printCause(kRecoveryCauses, 3, detail);
        break;
    case 0x82:
        printf("HSC monitoring error. < %02x %02x >\n", code, detail);
        printNotResponding("HSC", detail);
        break;
    case 0x83:
        printf("Firmware entered non-UMA restricted mode of operation. < %02x %02x >\n", code,
               detail);
        printCause(kNonUmaCauses, 3, detail);
        break;
    case 0xFF: puts("reserved."); break;
    default: puts(""); break;
    }
}
