// Midplane FRU fields of the SBB chassis: OEM NetFn 30h, command 70h, [BCh, field, 00h]
// reads a field, [BCh, field, 01h, text] writes one.
#include "fru_sbb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "bvcommon.h"

const char* const sbbFRUShortFields[kSBBFieldCount] = {
    "UDN", "SPN", "SSN", "CPN", "CSN", "BMN", "BSN", "BR", "BBD", "UDS",
};

const char* const sbbFRUFields[kSBBFieldCount] = {
    "User Defined System Name", "System Part Number",    "System Serial Number",
    "Chassis Part Number",      "Chassis Serial Number", "Backplane Model Name",
    "Backplane Serial Number",  "Backplane Revision",    "Backplane Build Date",
    "User Defined Serial Number",
};

namespace {

constexpr BYTE kCmdOemFru = 0x70;
constexpr BYTE kSubSBBFru = 0xBC;
constexpr BYTE kRead = 0x00;
constexpr BYTE kWrite = 0x01;
constexpr size_t kLabelWidth = 32;

}  // namespace

int sbbFieldOfCode(const char* code)
{
    for (int i = 0; i < kSBBFieldCount; ++i) {
        if (strcasecmp(code, sbbFRUShortFields[i]) == 0) return i;
    }
    return -1;
}

BYTE readSBBFRU(BYTE field, BYTE* fieldValue)
{
    memset(fieldValue, 0, kSBBValueSlot);
    const BYTE data[] = {kSubSBBFru, field, kRead};
    DWORD len = 0;
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdOemFru, data, sizeof data,
                                           fieldValue, kSBBValueMax, &len);
}

BYTE writeSBBFRU(BYTE field, const char* value)
{
    BYTE data[3 + kSBBValueMax];
    size_t n = strlen(value);
    if (n > kSBBValueMax) n = kSBBValueMax;  // the command line refuses longer values
    data[0] = kSubSBBFru;
    data[1] = field;
    data[2] = kWrite;
    memcpy(data + 3, value, n);
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdOemFru, data, int(3 + n));
}

void printSBBFRUList()
{
    for (int i = 0; i < kSBBFieldCount; ++i) {
        BYTE value[kSBBValueSlot];
        BYTE cc = readSBBFRU(BYTE(i), value);
        if (cc != 0) {
            printGetErrorMessage("FRU data", cc);
            exit(kExitBmcFailed);
        }
        char label[kLabelWidth + 1];
        snprintf(label, sizeof label, "%s (%s)", sbbFRUFields[i], sbbFRUShortFields[i]);
        printf("%-32s = %s\n", label, reinterpret_cast<const char*>(value));
    }
}
