// The printouts of the DCMI replies in dcmiInfo (standard output). Each block: its
// heading, a line of dashes, its rows; the last row is followed by a blank line.
#include <cstdint>
#include <cstdio>

#include "bvcommon.h"
#include "dcmi_util.h"
#include "generic_util.h"

namespace {

constexpr const char* C = "Compliant";
constexpr const char* NC = "Not Compliant";
constexpr const char* A = "Available";
constexpr const char* NP = "Not Present";
constexpr const char* AL = "At least 1";
constexpr const char* S = "Supported";
constexpr const char* NS = "Not Supported";

struct BitRow {
    const char* label;
    int byte;
    int bit;
};

// A block of yes/no rows, one bit of dcmiInfo each.
struct BitBlock {
    const char* heading;
    int dashes;
    int width;
    const char* set;
    const char* clear;
    const BitRow* rows;
    size_t count;
};

constexpr BitRow kMandatoryRows[] = {
    {"Temperature Monitor", 4, 3},
    {"Chassis Power", 4, 2},
    {"SEL Logging", 4, 1},
    {"Identification Support", 4, 0},
};
constexpr BitRow kOptionalRows[] = {{"Power Management", 5, 0}};
constexpr BitRow kAccessRows[] = {
    {"VLAN Capable", 6, 5},
    {"SOL Supported", 6, 4},
    {"OOB Primary LAN Channel Available", 6, 3},
    {"OOB Secondary LAN Channel Available", 6, 2},
    {"OOB Serial TMODE Available", 6, 1},
    {"In-Band KCS Channel Available", 6, 0},
};
constexpr BitRow kIdentificationRows[] = {
    {"Asset Tag Support", 6, 2},
    {"DHCP Host Name Support", 6, 1},
    {"GUID Support", 6, 0},
};
constexpr BitRow kTemperatureRows[] = {
    {"Baseboard temperature", 7, 2},
    {"Processors temperature", 7, 1},
    {"Inlet temperature", 7, 0},
};

constexpr BitBlock kMandatoryBlock = {"Mandatory Platform capabilities", 31, 25, C, NC, kMandatoryRows, 4};
constexpr BitBlock kOptionalBlock = {"Optional Platform capabilities", 30, 25, C, NC, kOptionalRows, 1};
constexpr BitBlock kAccessBlock = {"Manageability Access Capabilities", 33, 35, A, NP, kAccessRows, 6};
constexpr BitBlock kIdentificationBlock = {"Identification Attributes", 25, 25, A, NP,
                                           kIdentificationRows, 3};
constexpr BitBlock kTemperatureBlock = {"Temperature Monitoring", 22, 25, AL, NP, kTemperatureRows, 3};

// Rows of the manageability access attributes: a channel byte, FFh when not supported.
constexpr BitRow kAttributeRows[] = {
    {"Mandatory Primary LAN OOB Support (RMCP+ Support Only)", 4, 0},
    {"Optional Secondary LAN OOB Support (RMCP+ Support Only)", 5, 0},
    {"Optional Serial OOB TMODE Capability", 6, 0},
};

void printHeading(const char* heading, int dashes)
{
    printf("%s\n", heading);
    for (int i = 0; i < dashes; ++i) putchar('-');
    printf("\n");
}

void printRow(int width, const char* label, const char* value, bool last)
{
    printf("%-*s | %s\n%s", width, label, value, last ? "\n" : "");
}

void printBitBlock(const BitBlock& b)
{
    printHeading(b.heading, b.dashes);
    for (size_t i = 0; i < b.count; ++i) {
        const BitRow& r = b.rows[i];
        bool on = dcmiInfo[r.byte] & (1u << r.bit);
        printRow(b.width, r.label, on ? b.set : b.clear, i + 1 == b.count);
    }
}

unsigned word16(size_t at) { return dcmiInfo[at] | unsigned(dcmiInfo[at + 1]) << 8; }

uint32_t word32(size_t at)
{
    return uint32_t(dcmiInfo[at]) | uint32_t(dcmiInfo[at + 1]) << 8 |
           uint32_t(dcmiInfo[at + 2]) << 16 | uint32_t(dcmiInfo[at + 3]) << 24;
}

}  // namespace

void printDCMICapabilities()
{
    printBitBlock(kMandatoryBlock);
    printBitBlock(kOptionalBlock);
    printBitBlock(kAccessBlock);
}

void printPlatformAttributes()
{
    unsigned w = word16(4);
    printHeading("SEL Attributes", 14);
    printf("%-35s | %s\n", "SEL Automatic Rollover Enabled", w & 0x8000 ? A : NP);
    printf("%-35s | %d\n\n", "Number Of SEL Entries", int(w & 0x0FFF));
    printBitBlock(kIdentificationBlock);
    printBitBlock(kTemperatureBlock);
}

void printOptPlatformAttributes()
{
    printHeading("Power Management Device Slave Address", 37);
    printf("%-45s | %02Xh\n\n", "7-bit I2C Slave Address Of Device On IPMB", dcmiInfo[4] >> 1);
    printHeading("Power Management Controller Channel Number", 42);
    printf("%-25s | %02Xh\n", "Channel Number", dcmiInfo[5] >> 4);
    printf("%-25s | %02Xh\n\n", "Device Revision", dcmiInfo[5] & 0x0F);
}

void printManageabilityAccessAttributes()
{
    printHeading("Manageability Access Attributes", 37);
    size_t count = sizeof kAttributeRows / sizeof kAttributeRows[0];
    for (size_t i = 0; i < count; ++i) {
        const BitRow& r = kAttributeRows[i];
        printRow(55, r.label, dcmiInfo[r.byte] == 0xFF ? NS : S, i + 1 == count);
    }
}

void printPowerReading()
{
    printf("%-40s | %d Watts\n", "Instantaneous Power Reading", int(word16(1)));
    printf("%-40s | %d Watts\n", "Minimum During Sampling Period", int(word16(3)));
    printf("%-40s | %d Watts\n", "Maximum During Sampling Period", int(word16(5)));
    printf("%-40s | %d Watts\n", "Average Power Reading Over Sample Period", int(word16(7)));
    char stamp[32];
    formatUtc(int64_t(word32(9)), '/', stamp, sizeof stamp);
    printf("%-40s | %s\n", "IPMI Timestamp", stamp);
    printf("%-40s | %lu Milliseconds\n", "Sampling Period", (unsigned long)word32(13));
    printf("%-40s | %s\n", "Power Reading State", dcmiInfo[17] & 0x40 ? "Activated" : "Not Activated");
}

void printControllerIDString()
{
    if (dcmiIdStringLength == 0) {
        printf("(Empty)\n");
        return;
    }
    // the text ends early at a zero byte
    printf("%.*s\n", int(dcmiIdStringLength), dcmiIdString);
}
