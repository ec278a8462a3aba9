// Firmware, BIOS and CPLD revisions and the system LAN MAC addresses: requests and the
// decoders of their answers.
#include "generic_util_version.h"

#include <cstdio>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"

namespace {

constexpr BYTE kNetFnOemFirmware = 0x3C;
constexpr BYTE kCmdOemFirmwareRevision = 0x20;
constexpr BYTE kNetFnOemBuild = 0x3E;
constexpr BYTE kCmdFirmwareBuild = 0x09;
constexpr BYTE kCmdBios = 0xAC;
constexpr BYTE kCmdSystemMac = 0x21;
constexpr BYTE kCmdOtherSystemMacs = 0x9F;
constexpr BYTE kCmdOemNetwork = 0x68;
constexpr BYTE kHw1Cpld = 0x29;
constexpr BYTE kCcRequestLength = 0xC7;

constexpr BYTE kUpdateInProgress = 0x80;  // bit 7 of the major firmware revision
constexpr BYTE kDeviceRevisionAuxBit = 0x02;

constexpr size_t kFirmwareBuildAt = 20;
constexpr size_t kBuildChars = kBuildTextSize - 1;

// The three CPLD buses: bus byte and slave address of Master Write-Read.
constexpr BYTE kCpldBus = 0x03, kCpldSlave = 0x72;
constexpr BYTE kPurleyBus = 0x03, kPurleySlave = 0x70;
constexpr BYTE kTatlowBus = 0x15, kTatlowSlave = 0x70;

// Major and minor firmware revision (Get Device ID bytes 2 and 3).
bool revision(const Reply& id, BYTE* major, BYTE* minor)
{
    // Both bytes must be present before the flag is masked off; a major byte of 83h then becomes
    // 3.
    if (!id.byte(2, major) || !id.byte(3, minor)) return false;
    *major &= BYTE(~kUpdateInProgress);
    return true;
}

// The answer's bytes [at, at + n) as text of kBuildTextSize bytes.
bool buildText(const Reply& r, size_t at, char* text)
{
    // Going through raw leaves the caller's text untouched when the answer is too short.
    BYTE raw[kBuildChars];
    if (!r.bytes(at, kBuildChars, raw)) return false;
    memcpy(text, raw, kBuildChars);
    text[kBuildChars] = '\0';
    return true;
}

// Passes kResponseBufSize as the capacity whatever the caller hands in, so buf must be at least
// that large.
BYTE request(BYTE netFn, BYTE cmd, const BYTE* data, int length, BYTE* buf, DWORD* len)
{
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, netFn, cmd, data, length, buf,
                                           kResponseBufSize, len);
}

BYTE readCpldRegister(BYTE bus, BYTE slave, BYTE reg, BYTE* value)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = masterWriteRead(bus, slave, 0x01, &reg, 1, buf, sizeof buf, &len);
    if (cc == 0 && !decodeCPLDRegister(Reply(buf, sizeof buf, len), value))
        printUnknownErrorAndExit();
    return cc;
}

}  // namespace

// ---- decoders ----

bool stdRevisionText(const Reply& id, char* text, size_t size)
{
    BYTE major = 0, minor = 0;
    if (!revision(id, &major, &minor)) return false;
    // Index 11 exists only from 12 bytes on. The minor revision is BCD, so %02x shows its digits
    // as they stand: major 1 and minor 23h give "01.23".
    if (id.size() <= 11) {
        snprintf(text, size, "%02d.%02x", major, minor);
        return true;
    }
    const BYTE aux0 = id.byteOr(11, 0);
    // The fourth auxiliary byte is at index 14 and needs 15 bytes; an answer of 12 to 14 bytes
    // gets three parts even with the device revision bit set.
    if ((id.byteOr(1, 0) & kDeviceRevisionAuxBit) && id.size() > 14)
        snprintf(text, size, "%02d.%02x.%02x.%02x", major, minor, aux0, id.byteOr(14, 0));
    else
        snprintf(text, size, "%02d.%02x.%02x", major, minor, aux0);
    return true;
}

bool v12v13RevisionText(const Reply& id, char* text, size_t size)
{
    BYTE major = 0, minor = 0;
    if (!revision(id, &major, &minor)) return false;
    // The last part here is index 13, the third auxiliary byte, not index 14 as in
    // stdRevisionText. The short form is not padded: major 1 and minor 05h give "1.5".
    if (id.size() > 13)
        snprintf(text, size, "%02d.%02x.%02x.%02x", major, minor, id.byteOr(11, 0),
                 id.byteOr(13, 0));
    else
        snprintf(text, size, "%d.%x", major, minor);
    return true;
}

bool k9RevisionText(const Reply& id, char* text, size_t size)
{
    BYTE major = 0, minor = 0, aux0 = 0;
    // Unlike the other forms this one has no shorter fallback: without byte 11 it fails. An
    // auxiliary byte of 1Ah is shown as 26.
    if (!revision(id, &major, &minor) || !id.byte(11, &aux0)) return false;
    snprintf(text, size, "%02d.%02x.%.2d", major, minor, aux0);
    return true;
}

void summaryRevisionText(const Reply& id, bool multiLan, char* text, size_t size)
{
    // Cleared first, so the early return below leaves an empty string; with size 0 there is no
    // room even for the terminator.
    if (size) text[0] = '\0';
    BYTE major = 0, minor = 0;
    if (!revision(id, &major, &minor)) return;
    // A multi-LAN answer of 12 or 13 bytes drops to the standard form and shows three parts, where
    // v12v13RevisionText would show two.
    if (multiLan && id.size() > 13) {
        snprintf(text, size, "%02d.%02x.%02x.%02x", major, minor, id.byteOr(11, 0),
                 id.byteOr(13, 0));
    } else if (id.size() > 11) {
        stdRevisionText(id, text, size);
    } else {
        snprintf(text, size, "%02d.%02x", major, minor);
    }
}

bool decodeOEMFirmwareRevision(const Reply& r, uint32_t parts[3])
{
    BYTE raw[12];
    if (!r.bytes(0, sizeof raw, raw)) return false;
    for (int i = 0; i < 3; ++i) {
        const BYTE* p = raw + 4 * i;
        // The casts come before the shifts because a byte of 80h or more shifted by 24 would not
        // fit a signed int. Bytes 01h 02h 00h 00h give 201h, that is 513.
        parts[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24;
    }
    return true;
}

bool decodeFirmwareBuild(const Reply& r, char* text)
{
    return buildText(r, kFirmwareBuildAt, text);
}

bool decodeBIOSVersion(const Reply& r, char* text)
{
    // The limit keeps one byte for the terminator: 31 characters fill text[0] to text[30] and the
    // zero goes to text[31]. An empty answer gives an empty text.
    if (r.size() > kBiosVersionMax) return false;
    r.bytes(0, r.size(), reinterpret_cast<BYTE*>(text));
    text[r.size()] = '\0';
    return true;
}

bool decodeBIOSBuild(const Reply& r, char* text)
{
    return buildText(r, 0, text);
}

bool decodeMacCount(const Reply& r, BYTE* count)
{
    // Three bits hold at most 7; a byte of 0Ah counts 2.
    BYTE b = 0;
    if (!r.byte(3, &b)) return false;
    *count = b & 0x07;
    return true;
}

bool decodeSystemMACAddress(const Reply& r, BYTE* record)
{
    return r.bytes(4, kMacRecordSize, record);
}

bool decodeOtherSystemMACAddresses(const Reply& r, BYTE (*records)[kMacRecordSize], int capacity,
                                   int* n)
{
    *n = 0;
    BYTE count = 0;
    if (!r.byte(0, &count)) return true;  // an empty answer: no further address
    // Checked before the loop so that a large count can't write past the caller's array.
    if (count > capacity) return false;
    for (int i = 0; i < count; ++i) {
        // Records start at 1, 7, 13 and so on, so a count of 2 needs 13 bytes. On a short answer
        // the count stays 0, though earlier records may already be copied.
        if (!r.bytes(1 + kMacRecordSize * size_t(i), kMacRecordSize, records[i])) return false;
    }
    *n = count;
    return true;
}

bool decodeHw1CPLD(const Reply& r, BYTE* bytes)
{
    BYTE raw[kCpldBytes];
    if (!r.bytes(0, sizeof raw, raw)) return false;
    // Reversing the bytes gives the order getMBCPLDBytes uses for its register reads, highest
    // index first.
    bytes[0] = raw[2];
    bytes[1] = raw[1];
    bytes[2] = raw[0];
    return true;
}

bool decodeCPLDRegister(const Reply& r, BYTE* value)
{
    return r.byte(0, value);
}

void buildTimeText(const char* received, char* text, size_t size)
{
    int year = 0, month = 0, day = 0;
    // "2021-3-5" becomes "03/05/2021"; "20210305" stops at the missing dash with one number read
    // and is copied unchanged.
    if (sscanf(received, "%4d-%2d-%2d", &year, &month, &day) == 3)
        snprintf(text, size, "%02d/%02d/%4d", month, day, year);
    else
        snprintf(text, size, "%s", received);
}

// ---- requests ----

BYTE getOEMIPMIFirmwareRevision(uint32_t parts[3])
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = request(kNetFnOemFirmware, kCmdOemFirmwareRevision, nullptr, 0, buf, &len);
    if (cc == 0 && !decodeOEMFirmwareRevision(Reply(buf, sizeof buf, len), parts))
        printUnknownErrorAndExit();
    return cc;
}

BYTE getFirmwareBuild(char* text)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = request(kNetFnOemBuild, kCmdFirmwareBuild, nullptr, 0, buf, &len);
    if (cc == 0 && !decodeFirmwareBuild(Reply(buf, sizeof buf, len), text))
        printUnknownErrorAndExit();
    return cc;
}

BYTE getBIOSVer(char* text)
{
    const BYTE data[] = {0x00, 0x00};
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = request(kNetFnOem, kCmdBios, data, sizeof data, buf, &len);
    if (cc == 0 && !decodeBIOSVersion(Reply(buf, sizeof buf, len), text))
        printUnknownErrorAndExit();
    return cc;
}

BYTE getBIOSBuild(char* text)
{
    const BYTE data[] = {0x01, 0x00};
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = request(kNetFnOem, kCmdBios, data, sizeof data, buf, &len);
    // The retry sends just the first data byte, 01h, and reuses buf and len, so the check below
    // judges whichever answer came last.
    if (cc == kCcRequestLength) cc = request(kNetFnOem, kCmdBios, data, 1, buf, &len);
    if (cc == 0 && !decodeBIOSBuild(Reply(buf, sizeof buf, len), text))
        printUnknownErrorAndExit();
    return cc;
}

BYTE getNumberOfMacCount(BYTE* count)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = request(kNetFnOem, kCmdSystemMac, nullptr, 0, buf, &len);
    if (cc == 0 && !decodeMacCount(Reply(buf, sizeof buf, len), count))
        printUnknownErrorAndExit();
    return cc;
}

BYTE getSystemMACAddress(BYTE* record)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    // Same request as in getNumberOfMacCount; the two differ only in the part of the answer they
    // decode.
    BYTE cc = request(kNetFnOem, kCmdSystemMac, nullptr, 0, buf, &len);
    if (cc == 0 && !decodeSystemMACAddress(Reply(buf, sizeof buf, len), record))
        printUnknownErrorAndExit();
    return cc;
}

BYTE getOtherSystemMACAddress(BYTE (*records)[kMacRecordSize], int* n)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    *n = 0;
    BYTE cc = request(kNetFnOem, kCmdOtherSystemMacs, nullptr, 0, buf, &len);
    // The fixed capacity means records must have room for kMaxOtherSystemMacs rows; a larger count
    // is malformed and ends the process.
    if (cc == 0 &&
        !decodeOtherSystemMACAddresses(Reply(buf, sizeof buf, len), records, kMaxOtherSystemMacs, n))
        printUnknownErrorAndExit();
    return cc;
}

BYTE getCPLDCommand(BYTE reg, BYTE* value)
{
    return readCpldRegister(kCpldBus, kCpldSlave, reg, value);
}

BYTE getPurleyCPLDCommand(BYTE reg, BYTE* value)
{
    return readCpldRegister(kPurleyBus, kPurleySlave, reg, value);
}

BYTE getTatlowCPLDCommand(BYTE reg, BYTE* value)
{
    return readCpldRegister(kTatlowBus, kTatlowSlave, reg, value);
}

BYTE getHw1CPLDCommand(BYTE* bytes)
{
    const BYTE data[] = {kHw1Cpld};
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = request(kNetFnOem, kCmdOemNetwork, data, sizeof data, buf, &len);
    if (cc == 0 && !decodeHw1CPLD(Reply(buf, sizeof buf, len), bytes)) printUnknownErrorAndExit();
    return cc;
}

void getMBCPLDBytes(BYTE* bytes)
{
    // The first register decides; a later read that fails leaves its byte zero.
    if (version == 24 || checkLatestGUID()) {
        // One request delivers all three bytes, so it goes first; the register paths follow only
        // if it is refused.
        if (getHw1CPLDCommand(bytes) == 0) return;
        if (getTatlowCPLDCommand(7, &bytes[0]) == 0) {
            // Register 7 has already settled the path, so the results of these two reads don't
            // change it.
            getTatlowCPLDCommand(6, &bytes[1]);
            getTatlowCPLDCommand(5, &bytes[2]);
            return;
        }
        if (getPurleyCPLDCommand(7, &bytes[0]) == 0) {
            getPurleyCPLDCommand(6, &bytes[1]);
            getPurleyCPLDCommand(5, &bytes[2]);
        }
        // These platforms don't fall through to the bus and slave used below, even when all three
        // paths were refused.
        return;
    }
    // Here the version lies in registers 2, 1 and 0, again stored from the highest down.
    if (getCPLDCommand(2, &bytes[0]) == 0) {
        getCPLDCommand(1, &bytes[1]);
        getCPLDCommand(0, &bytes[2]);
    }
}
