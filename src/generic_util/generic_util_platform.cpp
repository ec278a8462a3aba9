// BMC identity: Get Device ID, Get System GUID, Get Channel Authentication
// Capabilities, and the platform code that the firmware family gives.
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "reply.h"

// Platform code from the latest classification. Both getIPMIVersion and isBeforeK12 overwrite it,
// and checkLatestGUID judges it without asking the BMC, so one of those two has to run first.
BYTE version = 0;

namespace {

constexpr BYTE kCmdGetDeviceId = 0x01;
constexpr BYTE kCmdGetSystemGuid = 0x37;
constexpr BYTE kCmdGetChannelAuthCaps = 0x38;

constexpr BYTE kOsaGuid[] = {0x20, 0x00, 0x0E, 0x40, 0x02, 0x7F, 0x78, 0x08};
constexpr BYTE kPepperconGuid[] = {0x02, 0x00, 0x00, 0xFF, 0xFE, 0x00};

// One row for a family whose GUIDs have '0' in byte 1, so that byte 0 alone (c0) selects the code.
struct ModelCode {
    char c0;
    BYTE code;
};

constexpr ModelCode kPepperconCodes[] = {{'0', 5}, {'1', 6}, {'2', 9}, {'3', 7}, {'8', 8}};
constexpr ModelCode kAmiCodes[] = {{'4', 10}, {'5', 10}, {'6', 11}, {'9', 12}, {'D', 17}};
constexpr ModelCode kRenesasCodes[] = {{'A', 13}, {'B', 14}};

// ATEN model codes: row = GUID byte 1 ('0'..'6'), column = GUID byte 0 ('0'..'F').
// 0 means the pair has no code of its own.
constexpr BYTE kAtenCodes[7][16] = {
    {0, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 0, 16, 0, 18, 19},
    {20, 21, 22, 23, 24, 25, 28, 29, 26, 27, 30, 31, 32, 33, 34, 35},
    {36, 37, 38, 39, 40, 41, 0, 43, 44, 45, 46, 47, 48, 49, 50, 51},
    {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 255, 255},
    {255, 66, 67, 68, 69, 70, 71, 72, 73, 88, 74, 75, 76, 77, 78, 79},
    {80, 81, 82, 83, 84, 85, 86, 87, 89, 90, 91, 92, 93, 94, 95, 96},
    {97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 255, 109, 255, 110},
};

struct ModelPair {
    char c0;
    char c1;
    BYTE code;
};

constexpr ModelPair kOpenBmcCodes[] = {
    {'6', '4', 71}, {'7', '4', 72}, {'8', '4', 73}, {'7', '5', 87},  {'B', '5', 92},
    {'C', '5', 93}, {'F', '5', 96}, {'0', '6', 97}, {'3', '6', 100}, {'5', '6', 102},
    {'6', '6', 103}, {'8', '6', 105}, {'9', '6', 106},
};

// Codes of isBeforeK12 step 3 (ATEN boards before the 12th generation).
constexpr BYTE kBeforeK12Codes[] = {15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                    28, 29, 31, 33, 34, 37, 44, 46, 57, 59, 62};

// Tests GUID bytes 2 to 5 for the characters "01DQ"; third replaces the '1' for the one model that
// carries "02DQ". Bytes 0 and 1 name the model and are left to the caller.
bool hasSignature(const BYTE* guid, char third = '1')
{
    return guid[2] == '0' && guid[3] == BYTE(third) && guid[4] == 'D' && guid[5] == 'Q';
}

template <size_t N>
BYTE lookupModel(const ModelCode (&table)[N], BYTE c0)
{
    for (const ModelCode& row : table) {
        if (BYTE(row.c0) == c0) return row.code;
    }
    return kPlatformUnknown;
}

// Accepts upper-case letters only; 'a' to 'f' give -1, which keeps such a GUID out of the ATEN
// table.
int hexDigit(BYTE c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two characters read the way strtol(.., 16) reads them: leading blanks, a sign,
// an optional 0x, digits up to the first non-digit; a zero byte ends the text.
long readHexPair(BYTE first, BYTE second)
{
    char text[3] = {char(first), char(second), '\0'};
    return strtol(text, nullptr, 16);
}

bool contains(const BYTE* table, size_t n, BYTE value)
{
    for (size_t i = 0; i < n; ++i) {
        if (table[i] == value) return true;
    }
    return false;
}

// Get System GUID into buf, padded with zeros, so the classifiers can read their
// eight bytes even when the BMC sent fewer.
BYTE readGuid(BYTE* buf, size_t bufSize)
{
    DWORD len = 0;
    // Cleared before the request, because the reply length is dropped and zeros are the only sign
    // of a short answer.
    memset(buf, 0, bufSize);
    return getSystemGUIDCommand(buf, bufSize, &len);
}

}  // namespace

BYTE getIPMIDeviceId(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnApp, kCmdGetDeviceId, nullptr, 0,
                                           respBuf, respBufSize, respLength);
}

BYTE getSystemGUIDCommand(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnApp, kCmdGetSystemGuid, nullptr, 0,
                                           respBuf, respBufSize, respLength);
}

BYTE getIPMIRMCP(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {0x01, 0x01};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnApp, kCmdGetChannelAuthCaps, data,
                                           sizeof data, respBuf, respBufSize, respLength);
}

// Same request as getIPMIRMCP, but bit 7 of the channel byte is set (81h instead of 01h), which
// asks for the IPMI 2.0 extended capabilities.
BYTE getIPMIRMCPPlus(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {0x81, 0x01};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnApp, kCmdGetChannelAuthCaps, data,
                                           sizeof data, respBuf, respBufSize, respLength);
}

// Compares eight raw byte values, not characters, so guid must have at least eight readable bytes;
// readGuid's zero padding ensures that.
BYTE isOSAGUID(const BYTE* guid)
{
    return memcmp(guid, kOsaGuid, sizeof kOsaGuid) == 0 ? 3 : kPlatformUnknown;
}

// Two forms are recognised: a fixed six-byte binary prefix, which gives 4, and the character form,
// where "2001DQ" gives 9.
BYTE isPepperconGUID(const BYTE* guid)
{
    if (memcmp(guid, kPepperconGuid, sizeof kPepperconGuid) == 0) return 4;
    if (guid[1] == '0' && hasSignature(guid)) return lookupModel(kPepperconCodes, guid[0]);
    return kPlatformUnknown;
}

BYTE isAMIGUID(const BYTE* guid)
{
    if (guid[1] == '0' && hasSignature(guid)) return lookupModel(kAmiCodes, guid[0]);
    return kPlatformUnknown;
}

BYTE isRenesasATENGUID(const BYTE* guid)
{
    if (guid[1] == '0' && hasSignature(guid)) return lookupModel(kRenesasCodes, guid[0]);
    return kPlatformUnknown;
}

// Byte 0 is the column and byte 1 the row, so "7001DQ" reads row 0, column 7 and gives 15. Zeros
// in row 0 leave the models of the Pepperon, AMI and Renesas tables to their own classifiers.
BYTE isATENGUID(const BYTE* guid)
{
    int column = hexDigit(guid[0]);
    int row = hexDigit(guid[1]);
    if (column >= 0 && row >= 0 && row <= 6) {
        if (hasSignature(guid) && kAtenCodes[row][column] != 0) return kAtenCodes[row][column];
        // The table holds 0 for this pair, since its code depends on the other signature: "6202DQ"
        // gives 42, while "6201DQ" does not.
        if (row == 2 && column == 6 && hasSignature(guid, '2')) return 42;
    }
    // Catches models beyond the table. The characters are read in swapped order: for "0701DQ" the
    // pairs are "10" (16, above 15) and "70" (112, above 58), so the result is 255. Bytes 4 and 5
    // are not looked at here.
    if (readHexPair(guid[3], guid[2]) > 0x0F && readHexPair(guid[1], guid[0]) > 0x3A) return 255;
    return kPlatformUnknown;
}

// Every pair listed has the same code in isATENGUID's table ('6', '4' gives 71 in both), and
// getIPMIVersion asks that function first, so a changed code has to be changed in both tables.
BYTE isOpenBMCGUID(const BYTE* guid)
{
    if (!hasSignature(guid)) return kPlatformUnknown;
    for (const ModelPair& row : kOpenBmcCodes) {
        if (guid[0] == BYTE(row.c0) && guid[1] == BYTE(row.c1)) return row.code;
    }
    return kPlatformUnknown;
}

// Tries the GUID first, then falls back to the IPMI 2.0 capability bits. A return of 0 only says
// that the BMC answered: version may still be kPlatformUnknown, so callers that need a platform
// must look at it too.
BYTE getIPMIVersion()
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;

    if (readGuid(buf, sizeof buf) == 0) {
        BYTE (*const classifiers[])(const BYTE*) = {isOSAGUID,         isPepperconGUID,
                                                    isAMIGUID,         isRenesasATENGUID,
                                                    isATENGUID,        isOpenBMCGUID};
        // The first classifier that knows the GUID wins. version is overwritten on each try, so
        // after a full round without a match it holds kPlatformUnknown.
        for (auto classify : classifiers) {
            version = classify(buf);
            if (version != kPlatformUnknown) return 0;
        }
    }

    BYTE cc = getIPMIRMCPPlus(buf, sizeof buf, &len);
    if (cc == 0) {
        Reply reply(buf, sizeof buf, len);
        // Bit 7 of byte 1 says that the extended capabilities are present, and only then does bit
        // 1 of byte 3 mean IPMI 2.0 support.
        if ((reply.byteOr(3, 0) & 0x02) && (reply.byteOr(1, 0) & 0x80)) {
            version = kPlatformIpmi20;
            return 0;
        }
    } else if (getIPMIDeviceId(buf, sizeof buf, &len) == 0) {
        Reply reply(buf, sizeof buf, len);
        if (reply.byteOr(2, 0) == 0x02) {
            version = kPlatformIpmi20;
            return 0;
        }
    }

    // These requests no longer influence version; they decide the return value, which is an error
    // only if both fail.
    cc = getIPMIRMCP(buf, sizeof buf, &len);
    if (cc != 0) cc = getIPMIDeviceId(buf, sizeof buf, &len);
    version = kPlatformUnknown;
    return cc;
}

BOOL checkLatestGUID()
{
    return (version >= 26 && version <= 107) || version == 255;
}

// Refreshes version through getIPMIVersion. A BMC that could not be queried counts as supported;
// otherwise codes 3 to 12 and 17, those of the OSA, Pepperon and AMI classifiers, are excluded.
BOOL isSupportedIPMISummary()
{
    if (getIPMIVersion() != 0) return 1;
    return !((version >= 3 && version <= 12) || version == 17);
}

// Works on the GUID characters directly and leaves version alone. With '1' in byte 1, byte 0 has
// to be above 'A' and not 'E', so "B1" passes and "A1" and "E1" fail. A failed request gives 0.
BOOL is12Platform()
{
    BYTE buf[kResponseBufSize];
    if (readGuid(buf, sizeof buf) != 0) return 0;
    if (buf[1] == '1') return buf[0] > 'A' && buf[0] != 'E';
    return buf[1] > '1';
}

// Any match in the four older families is enough; an ATEN code must also be listed in
// kBeforeK12Codes. "7001DQ" gives 15, which is listed, while "A101DQ" gives 30, which is not.
// version keeps the code found, but stays unchanged when the GUID cannot be read.
BOOL isBeforeK12()
{
    BYTE buf[kResponseBufSize];
    if (readGuid(buf, sizeof buf) != 0) return 0;
    BYTE (*const classifiers[])(const BYTE*) = {isPepperconGUID, isOSAGUID, isAMIGUID,
                                                isRenesasATENGUID};
    for (auto classify : classifiers) {
        version = classify(buf);
        if (version != kPlatformUnknown) return 1;
    }
    version = isATENGUID(buf);
    if (version == kPlatformUnknown || version > 62) return 0;
    return contains(kBeforeK12Codes, sizeof kBeforeK12Codes, version);
}

// Returns only if getIPMIVersion reported 0, with version set as a side effect; otherwise it
// prints the error and ends the process with kExitBmcFailed.
void confirmIPMIFirmwareRev()
{
    BYTE cc = getIPMIVersion();
    if (cc != 0) {
        printGetErrorMessage("IPMI Firmware Revision", cc);
        exit(kExitBmcFailed);
    }
}
