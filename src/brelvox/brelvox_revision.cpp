// `-ver`: the BMC firmware revision in the form of the BMC's firmware family; `-summary`:
// the one-page overview of the BMC's addresses, firmware, BIOS, system LAN MAC addresses,
// IPv6 addresses and mainboard CPLD.
#include "brelvox_revision.h"

#include <cstdio>
#include <cstring>

#include "brelvox.h"
#include "generic_util.h"
#include "generic_util_ipv6.h"
#include "generic_util_version.h"
#include "reply.h"

namespace {

enum class RevisionPrinter { None, Standard, Oem, K9 };

struct FamilyPrinter {
    BYTE low;
    BYTE high;
    RevisionPrinter printer;
};

// Platform codes and their printers; the multi-LAN family and the latest generations are
// tested before this table, and a code in none of the rows has no revision to show.
constexpr FamilyPrinter kRevisionPrinters[] = {
    {2, 3, RevisionPrinter::Standard},   {4, 9, RevisionPrinter::Oem},
    {10, 11, RevisionPrinter::Standard}, {12, 12, RevisionPrinter::K9},
    {15, 25, RevisionPrinter::Standard},
};

RevisionPrinter revisionPrinter(BYTE code)
{
    for (const FamilyPrinter& row : kRevisionPrinters) {
        if (code >= row.low && code <= row.high) return row.printer;
    }
    return RevisionPrinter::None;
}

// A Get Device ID answer into buf; a failure prints its line.
bool readDeviceId(BYTE* buf, size_t size, DWORD* len)
{
    BYTE cc = getIPMIDeviceId(buf, size, len);
    if (cc == 0) return true;
    printGetErrorMessage("IPMI device ID", cc);
    return false;
}

// One of the Device ID printers: the text from the answer, or "Unknown Error." when the
// answer lacks a byte of it.
int printDeviceIdRevision(bool (*form)(const Reply&, char*, size_t))
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    if (!readDeviceId(buf, sizeof buf, &len)) return kExitBmcFailed;
    char text[kRevisionTextSize];
    if (!form(Reply(buf, sizeof buf, len), text, sizeof text)) printUnknownErrorAndExit();
    printf("Firmware Version: %s\n", text);
    return kExitOk;
}

// The commands that take no words: a lone word is only a trailing "-help".
int noArgumentBranch(int argc, char** argv, int (*handler)())
{
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        return usage(argv, 1);
    }
    if (argc != 2) return usage(argv, 1);
    return handler();
}

// ---- the summary ----

constexpr int kMultiLanChannels = 3;
constexpr int kSystemLans = 1 + kMaxOtherSystemMacs;  // LAN1 to LAN13
constexpr size_t kCpldTextSize = 16;
constexpr size_t kIpv6ListRecord = kIpv6RecordSize + 1;  // address, prefix length

struct Summary {
    bool multiLan = false;
    char ip[kMultiLanChannels][kIpTextSize] = {};
    char mac[kMultiLanChannels][kMacTextSize] = {};
    char firmware[kRevisionTextSize] = {};
    char firmwareBuild[kBuildTimeTextSize] = {};
    char bios[kBiosVersionSize] = {};
    char biosBuild[kBuildTextSize] = {};
    char cpld[kCpldTextSize] = {};
    char systemMac[kSystemLans][kMacTextSize] = {};
};

// The BMC's IPv4 and MAC addresses: channels 1 to 3 on a multi-LAN board whose channel 2
// answers, channel 1 otherwise. Only a failure on channel 1 fails the summary.
int readAddresses(Summary* s)
{
    char probe[kIpTextSize] = "";
    if (isV12V13() && getIPMIIPAddressByChannel(2, probe) == 0) {
        s->multiLan = true;
        for (int i = 0; i < kMultiLanChannels; ++i) {
            const BYTE channel = BYTE(i + 1);
            BYTE cc = getIPMIIPAddressByChannel(channel, s->ip[i]);
            if (cc != 0) {
                if (channel != 1) return kExitOk;
                printGetErrorMessage("IP Address", cc);
                return kExitBmcFailed;
            }
            cc = getIPMIMACAddressByChannel(channel, s->mac[i]);
            if (cc != 0) {
                if (channel != 1) return kExitOk;
                printGetErrorMessage("MAC Address", cc);
                return kExitBmcFailed;
            }
        }
        return kExitOk;
    }
    BYTE cc = getIPMIIPAddressByChannel(kLanChannel, s->ip[0]);
    if (cc != 0) {
        printGetErrorMessage("IP address", cc);
        return kExitBmcFailed;
    }
    cc = getIPMIMACAddressByChannel(kLanChannel, s->mac[0]);
    if (cc != 0) {
        printGetErrorMessage("MAC address", cc);
        return kExitBmcFailed;
    }
    return kExitOk;
}

// The host's system LAN MAC addresses: the first from the BMC; with a count of 1 the
// further ones from their own request, with 2 to 4 counted up from the first one.
void readSystemMacs(Summary* s)
{
    BYTE count = 0;
    if (getNumberOfMacCount(&count) != 0 || count == 0) return;
    BYTE first[kMacRecordSize];
    const bool haveFirst = getSystemMACAddress(first) == 0;
    if (haveFirst) mac_record2mac_addr(first, s->systemMac[0]);
    if (count == 1) {
        BYTE others[kMaxOtherSystemMacs][kMacRecordSize];
        int n = 0;
        if (getOtherSystemMACAddress(others, &n) != 0) return;
        for (int i = 0; i < n; ++i) mac_record2mac_addr(others[i], s->systemMac[1 + i]);
    } else if (count <= 4 && haveFirst) {
        for (int i = 1; i < count; ++i) {
            BYTE next[kMacRecordSize];
            memcpy(next, first, sizeof next);
            next[kMacRecordSize - 1] = BYTE(first[kMacRecordSize - 1] + i);
            mac_record2mac_addr(next, s->systemMac[i]);
        }
    }
}

// Firmware, BIOS, CPLD and system LAN values; a failing request leaves its value empty.
void readFurtherValues(Summary* s)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    if (getIPMIDeviceId(buf, sizeof buf, &len) == 0)
        summaryRevisionText(Reply(buf, sizeof buf, len), isV12V13(), s->firmware, sizeof s->firmware);

    char build[kBuildTextSize];
    if (getFirmwareBuild(build) == 0) buildTimeText(build, s->firmwareBuild, sizeof s->firmwareBuild);
    getBIOSVer(s->bios);
    getBIOSBuild(s->biosBuild);

    BYTE cpld[kCpldBytes] = {};
    getMBCPLDBytes(cpld);
    if (cpld[0] || cpld[1] || cpld[2])
        snprintf(s->cpld, sizeof s->cpld, "%02X.%02X.%02X\n", cpld[0], cpld[1], cpld[2]);

    readSystemMacs(s);
}

void printRow(const char* label, const char* value)
{
    printf("%-23s: %s\n", label, value);
}

void printRowIfSet(const char* label, const char* value)
{
    if (value[0] != '\0') printRow(label, value);
}

void printAddressRows(const Summary& s)
{
    if (!s.multiLan) {
        printRow("IPv4 Address", s.ip[0]);
        printRow("BMC MAC Address", s.mac[0]);
        return;
    }
    char label[32];
    for (int i = 0; i < kMultiLanChannels; ++i) {
        snprintf(label, sizeof label, "IPv4 Address %d", i + 1);
        printRow(label, s.ip[i]);
    }
    for (int i = 0; i < kMultiLanChannels; ++i) {
        snprintf(label, sizeof label, "BMC MAC Address %d", i + 1);
        printRow(label, s.mac[i]);
    }
}

// The BMC's IPv6 addresses from the maker's address list; a failure shows none.
void printIpv6Rows()
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    if (getOEMIPv6NetworkCommand(0x02, buf, sizeof buf, &len) != 0) return;
    Reply list(buf, sizeof buf, len);
    for (size_t i = 0; (i + 1) * kIpv6ListRecord <= list.size(); ++i) {
        BYTE address[kIpv6RecordSize];
        list.bytes(i * kIpv6ListRecord, sizeof address, address);
        char text[kIpv6TextSize] = {};
        ipv6_record2ipv6_addr(address, text);
        printf("IPv6 Address %d         : %s/%d\n", int(i + 1), text,
               list.byteOr(i * kIpv6ListRecord + kIpv6RecordSize, 0));
    }
}

}  // namespace

// ---- the revision printers ----

int printIPMIStdFirmwareRevision()
{
    return printDeviceIdRevision(stdRevisionText);
}

int printV12V13BMCFirmwareRevision()
{
    return printDeviceIdRevision(v12v13RevisionText);
}

int printIPMIK9FirmwareRevision()
{
    return printDeviceIdRevision(k9RevisionText);
}

int printIPMIOEMFirmwareRevision()
{
    uint32_t parts[3];
    BYTE cc = getOEMIPMIFirmwareRevision(parts);
    if (cc != 0) {
        printGetErrorMessage("firmware revision", cc);
        return kExitBmcFailed;
    }
    char text[3][16];
    for (int i = 0; i < 3; ++i) snprintf(text[i], sizeof text[i], "%.2lu", (unsigned long)parts[i]);
    printf("Firmware Version: %s.%s.%s\n", text[0], text[1], text[2]);
    return kExitOk;
}

// ---- handlers ----

int bmc_GetFirmwareRevision()
{
    confirmIPMIFirmwareRev();
    if (isV12V13()) return printV12V13BMCFirmwareRevision();
    if (checkLatestGUID()) return printIPMIStdFirmwareRevision();
    switch (revisionPrinter(version)) {
    case RevisionPrinter::Standard: return printIPMIStdFirmwareRevision();
    case RevisionPrinter::Oem: return printIPMIOEMFirmwareRevision();
    case RevisionPrinter::K9: return printIPMIK9FirmwareRevision();
    case RevisionPrinter::None: break;
    }
    printNotSupportedMessage();
    return kExitNotSupported;
}

int bmc_Summary()
{
    confirmIPMIFirmwareRev();
    Summary s;
    int status = readAddresses(&s);
    if (status != kExitOk) return status;
    if (isSupportedIPMISummary()) readFurtherValues(&s);

    printf("Summary\n");
    printf("-------------------------------------------\n");
    printAddressRows(s);
    printRowIfSet("Firmware Revision", s.firmware);
    printRowIfSet("Firmware Build Time", s.firmwareBuild);
    printRowIfSet("BIOS Version", s.bios);
    printRowIfSet("BIOS Build Time", s.biosBuild);
    printRowIfSet("System LAN1 MAC Address", s.systemMac[0]);
    for (int i = 1; i < kSystemLans && s.systemMac[i][0] != '\0'; ++i)
        printf("System LAN%d MAC Address: %s\n", i + 1, s.systemMac[i]);
    printIpv6Rows();
    printRowIfSet("CPLD Version", s.cpld);
    return kExitOk;
}

// ---- dispatcher branches ----

int branch_ver(int argc, char** argv)
{
    return noArgumentBranch(argc, argv, bmc_GetFirmwareRevision);
}

int branch_summary(int argc, char** argv)
{
    return noArgumentBranch(argc, argv, bmc_Summary);
}
