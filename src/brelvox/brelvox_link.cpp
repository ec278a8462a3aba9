// Host name, LAN interface selection, the link status report and the address protocol.
#include "brelvox_link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "generic_util.h"
#include "generic_util_link.h"

namespace {

// IPMI completion code for an invalid data field in the request. When the address protocol is set,
// it is taken to mean that the BMC does not support the chosen protocol.
constexpr BYTE kCcInvalidField = 0xCC;

// ---- LAN interfaces and their capability bits ----

struct LanInterface {
    const char* line;     // as -lani lists it
    size_t capByte;       // the capability byte that holds its bit
    BYTE mask;            // its bit there
    // Rows 3 to 7 have their bit in byte 0 but ask for a second byte, so a one-byte answer lists
    // at most the first three interfaces.
    size_t listMinBytes;  // -lani lists it only for an answer this long
    bool listedWhenZero;  // capability byte 0 of 00h (no restriction) lists it too
};

// The index is the interface number that the user types and that is sent to the BMC, so the rows
// must stay in numeric order and agree with the digit in their text.
constexpr LanInterface kLanInterfaces[kMaxLanInterface + 1] = {
    {"0: Dedicated", 0, 0x01, 1, true},
    {"1: Shared", 0, 0x02, 1, true},
    {"2: Failover", 0, 0x04, 1, true},
    {"3: Share-TRUV", 0, 0x08, 2, false},
    {"4: Share-AOC", 0, 0x10, 2, false},
    {"5: Failover-TRUV", 0, 0x20, 2, false},
    {"6: Failover-AOC", 0, 0x40, 2, false},
    {"7: Share-Onboard", 0, 0x80, 2, false},
    {"8: Failover-Onboard", 1, 0x01, 2, false},
};

// Indexed by the byte that the BMC returns for the current interface. The report further down uses
// its own spellings, so the two tables are not interchangeable.
constexpr const char* kCurrentInterfaces[] = {"Dedicated", "Shared", "Failover"};

// ---- texts of the link status report ----

constexpr const char* kSelectedInterfaces[] = {"Dedicate", "Share", "Failover"};
constexpr const char* kActiveInterfaces[] = {"Dedicate", "Share"};
constexpr const char* kDuplexes[] = {"Half Duplex", "Full Duplex"};
constexpr const char* kLinkStates[] = {"Disconnected", "Connected"};
constexpr const char* kDedicatedSpeeds[] = {"10M", "100M", "1G", "10G"};
// Link configuration codes from 1 on; 0 in the first byte means auto-negotiation.
constexpr const char* kLinkConfigurations[] = {
    "Unknown",          "10M Half Duplex",  "10M Full Duplex", "100M Half Duplex",
    "100M Full Duplex", "1G Half Duplex",   "1G Full Duplex",
};

struct SharedPortMode {
    const char* speed;
    const char* duplex;
};

constexpr SharedPortMode kSharedPortModes[] = {
    {"Unknown", "Unknown"},       // 0
    {"10M", "Half Duplex"},       // 1
    {"10M", "Full Duplex"},       // 2
    {"100M", "Half Duplex"},      // 3
    {"100M", "Full Duplex"},      // 4
    {"100M", "Full Duplex"},      // 5
    {"1G", "Half Duplex"},        // 6
    {"1G", "Full Duplex"},        // 7
    {"10G", "Full Duplex"},       // 8
    {"Reserved", "Reserved"},     // 9
};

// Positions in the network link status answer.
constexpr size_t kStatusSelected = 0;
// Positions 2 and 6 of the answer are not used by the report, which is why the constants skip
// them.
constexpr size_t kStatusActive = 1;
constexpr size_t kStatusDedicatedDuplex = 3;
constexpr size_t kStatusDedicatedLink = 4;
constexpr size_t kStatusDedicatedSpeed = 5;
constexpr size_t kStatusSharedLink = 7;
constexpr size_t kStatusSharedMode = 8;
// One more than the highest position read, 8. An answer of at least this length makes each of the
// positions above readable, so this must grow if a later byte is used.
constexpr size_t kStatusBytes = 9;

constexpr const char* kProtocols[] = {"IPv4", "IPv6", "Dual"};
constexpr int kProtocolCount = sizeof kProtocols / sizeof kProtocols[0];

// Takes the table by reference so that the compiler supplies its length; a plain pointer would not
// match. Codes are unsigned, so one comparison covers the range: with two entries, code 2 gives
// "Unknown".
template <size_t N>
const char* textOf(const char* const (&table)[N], unsigned code)
{
    return code < N ? table[code] : "Unknown";
}

// Pads the name to 23 columns so that the colons line up. The overload for int below must keep the
// same width.
void printRow(const char* name, const char* value)
{
    printf("%-23s: %s\n", name, value);
}

void printRow(const char* name, int value)
{
    printf("%-23s: %d\n", name, value);
}

// A decimal number at the start of the text (leading blanks and a sign allowed, the
// rest ignored); false when the text does not begin with one.
bool leadingNumber(const char* text, long* value)
{
    // strtol leaves end at the start of the text when it finds no number, which tells "abc" from
    // "0". "3x" yields 3, and an overflowing number is clamped, so callers must check the range
    // themselves.
    char* end = nullptr;
    *value = strtol(text, &end, 10);
    return end != text;
}

}  // namespace

// Decides what -lani shows, and is stricter than lanInterfaceAccepted. For the one-byte answer 09h
// it lists interface 0 (bit 01h) but not 3 (bit 08h), because row 3 needs two bytes.
bool lanInterfaceListed(const Reply& capability, int n)
{
    if (n < 0 || n > kMaxLanInterface) return false;
    const LanInterface& row = kLanInterfaces[n];
    BYTE bits = 0;
    if (!capability.has(row.listMinBytes) || !capability.byte(row.capByte, &bits)) return false;
    // With 00h in byte 0 the first three interfaces are still listed although no bit is set; the
    // others need their own bit.
    return (bits & row.mask) || (row.listedWhenZero && bits == 0);
}

// Decides what may be set, without the length rule of the listing. The one-byte answer 00h accepts
// 0 to 7, though only 0 to 2 are listed; 8 fails because its byte 1 is absent.
bool lanInterfaceAccepted(const Reply& capability, int n)
{
    if (n < 0 || n > kMaxLanInterface) return false;
    const LanInterface& row = kLanInterfaces[n];
    BYTE bits = 0;
    if (!capability.byte(row.capByte, &bits)) return false;
    // 00h in byte 0 reports no restriction on the interfaces of that byte
    return (bits & row.mask) || (row.capByte == 0 && bits == 0);
}

// ---- host name ----

int bmc_GetHostName()
{
    char name[kHostNameBufSize];
    BYTE cc = getHostName(name);
    if (cc != 0) {
        printGetErrorMessage("host name", cc);
        return kExitBmcFailed;
    }
    printf("%s\n", name);
    return kExitOk;
}

int bmc_SetHostName(const char* name)
{
    // Checked here so that a name that is too long never reaches the BMC. strlen counts bytes, not
    // characters, so a name in a multi-byte encoding reaches the limit sooner.
    if (strlen(name) >= kHostNameSize) {
        fprintf(stderr, "Hostname size must not exceed 63 bytes.\n");
        return kExitInvalidValue;
    }
    BYTE cc = setHostName(name);
    if (cc != 0) {
        printOtherErrorMessage("Set HostName command failed", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

// ---- LAN interface ----

int bmc_GetLANInterface()
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getLANInterfaceCommand(buf, sizeof buf, &len);
    BYTE current = 0;
    // A completion code of 0 is not enough: the answer must also hold the byte for the current
    // interface, or there would be nothing to look up.
    if (cc != 0 || !Reply(buf, sizeof buf, len).byte(0, &current)) {
        printGetErrorMessage("LAN interface", cc);
        return kExitBmcFailed;
    }
    printf("Current LAN interface is [ %s ]\n", textOf(kCurrentInterfaces, current));

    BYTE caps[kResponseBufSize];
    len = 0;
    cc = getLANModeCapabilityCommand(caps, sizeof caps, &len);
    Reply capability(caps, sizeof caps, len);
    BYTE restricted = 0;
    // The current interface has already been printed, so a BMC that cannot report its capabilities
    // just loses the list below and the command still succeeds.
    if (cc != 0 || !capability.byte(0, &restricted)) return kExitOk;
    // A non-zero byte 0 means the BMC names particular interfaces, hence "Supported parameter";
    // 00h sets no restriction and gets the neutral heading.
    printf("\n%s %s\n", restricted ? "Supported parameter" : "Parameter", "for setting:");
    for (int n = 0; n <= kMaxLanInterface; ++n) {
        if (lanInterfaceListed(capability, n)) printf("%s\n", kLanInterfaces[n].line);
    }
    return kExitOk;
}

// Asks for the capabilities first and sends the new interface only if they allow it. A failed
// query is answered with "Invalid mode." as well, since the choice cannot be checked then.
int bmc_SetLANInterface(int n)
{
    BYTE caps[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getLANModeCapabilityCommand(caps, sizeof caps, &len);
    // The range before the bit: only a real interface number has a capability bit to test.
    if (cc != 0 || n < 0 || n > kMaxLanInterface ||
        !lanInterfaceAccepted(Reply(caps, sizeof caps, len), n)) {
        printf("Invalid mode.\n");
        return kExitInvalidValue;
    }
    cc = setLANInterfaceCommand(BYTE(n));
    if (cc != 0) {
        printSetErrorMessage("LAN interface", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

// ---- link status report ----

int bmc_GetNetworkLinkStatus()
{
    // All values that the report cannot do without are fetched before the first line is printed,
    // so a failure gives one error message and no half-finished report. The capability query comes
    // later because its failure is tolerated.
    char hostName[kHostNameBufSize];
    BYTE cc = getHostName(hostName);
    if (cc != 0) {
        printGetErrorMessage("host name", cc);
        return kExitBmcFailed;
    }
    char mac[kMacTextSize] = {};
    cc = getIPMIMACAddressByChannel(kLanChannel, mac);
    if (cc != 0) {
        printGetErrorMessage("MAC address", cc);
        return kExitBmcFailed;
    }
    // Fills the globals vLanStatus and vLanTag, which are printed further down. No other VLAN call
    // may come in between, or the report would show its values.
    cc = getVLan();
    if (cc != 0) {
        printGetErrorMessage("VLAN status", cc);
        return kExitBmcFailed;
    }
    int port = 0;
    cc = getIPMIPort(&port);
    if (cc != 0) {
        printGetErrorMessage("port", cc);
        return kExitBmcFailed;
    }
    BYTE config[kResponseBufSize];
    DWORD configLen = 0;
    cc = getLinkConfiguration(config, sizeof config, &configLen);
    if (cc != 0) {
        printGetErrorMessage("network link configuration", cc);
        return kExitBmcFailed;
    }
    BYTE status[kResponseBufSize];
    DWORD statusLen = 0;
    cc = getNetworkLinkStatus(status, sizeof status, &statusLen);
    if (cc != 0) {
        printGetErrorMessage("network link status", cc);
        return kExitBmcFailed;
    }

    // Both answers are checked whole before a line of the report is printed.
    Reply configReply(config, sizeof config, configLen);
    BYTE autoNegotiation = 0;
    BYTE fixedMode = 0;
    // The second byte is required only when the first is non-zero. The answer 00h alone is
    // complete and means auto-negotiation; 01h alone lacks the fixed mode and is refused.
    if (!configReply.byte(0, &autoNegotiation) ||
        (autoNegotiation != 0 && !configReply.byte(1, &fixedMode)))
        printUnknownErrorAndExit();
    // The report indexes the status buffer directly from here on, which relies on this length
    // check and on the call not returning for a short answer.
    if (!Reply(status, sizeof status, statusLen).has(kStatusBytes)) printUnknownErrorAndExit();

    printf("General\n-------\n");
    printRow("Hostname", hostName);
    printRow("MAC Address", mac);
    printRow("VLAN", vLanStatus ? "ON" : "OFF");
    // A disabled VLAN shows "N/A" although vLanTag may still hold a number, so a stored tag is not
    // mistaken for one in use.
    if (vLanStatus) printRow("VLAN ID", vLanTag);
    else printRow("VLAN ID", "N/A");
    printRow("LAN Interface", textOf(kSelectedInterfaces, status[kStatusSelected]));
    printRow("RMCP Port", port);
    printRow("Active Interface", textOf(kActiveInterfaces, status[kStatusActive]));
    printf("\n");

    BYTE caps[kResponseBufSize];
    DWORD capsLen = 0;
    cc = getLANModeCapabilityCommand(caps, sizeof caps, &capsLen);
    BYTE bits = 0;
    // A failed query, an empty answer and 00h are all treated as no restriction, so both sections
    // are printed. With 02h only the Share section appears.
    bool unrestricted = cc != 0 || !Reply(caps, sizeof caps, capsLen).byte(0, &bits) || bits == 0;

    if (unrestricted || (bits & 0x01)) {
        BYTE link = status[kStatusDedicatedLink];
        printf("Dedicated\n---------\n");
        printRow("Link", autoNegotiation == 0 ? "Auto Negotiation" : textOf(kLinkConfigurations, fixedMode));
        printRow("Status", textOf(kLinkStates, link));
        // Without a link the speed and duplex bytes are not looked up; code 0 would otherwise read
        // as "10M" and "Half Duplex" on an unplugged port.
        printRow("Speed", link == 0 ? "Unknown" : textOf(kDedicatedSpeeds, status[kStatusDedicatedSpeed]));
        printRow("Duplex", link == 0 ? "Unknown" : textOf(kDuplexes, status[kStatusDedicatedDuplex]));
        printf("\n");
    }
    if (unrestricted || (bits & 0x02)) {
        BYTE link = status[kStatusSharedLink];
        BYTE mode = status[kStatusSharedMode];
        // One flag guards both lookups in the table, since a single code gives speed and duplex
        // together. Code 7 prints "1G" and "Full Duplex"; code 10 lies past the last row and
        // prints "Unknown" twice.
        bool known = link != 0 && mode < sizeof kSharedPortModes / sizeof kSharedPortModes[0];
        printf("Share\n---------\n");
        printRow("Status", textOf(kLinkStates, link));
        printRow("Speed", known ? kSharedPortModes[mode].speed : "Unknown");
        printRow("Duplex", known ? kSharedPortModes[mode].duplex : "Unknown");
        printf("\n");
    }
    return kExitOk;
}

// ---- address protocol ----

int bmc_GetAddressProtocol()
{
    BYTE protocol = 0;
    BYTE cc = getAddressProtocol(&protocol);
    if (cc != 0) {
        printGetErrorMessage("Address Protocol", cc);
        return kExitBmcFailed;
    }
    // Guards the direct table access below: the BMC's codes are 0 to 2, and a larger one has no
    // name to print.
    if (protocol >= kProtocolCount) printUnknownErrorAndExit();
    printf("%s is [ %s ]\n\n", "Address Protocol", kProtocols[protocol]);
    printf("%s Types:\n", "Address Protocol");
    // Numbers the list from 1, as the command expects its argument, while the BMC counts from 0.
    // branch_addrptl takes the 1 off again.
    for (int i = 0; i < kProtocolCount; ++i) printf("%d:%s\n", i + 1, kProtocols[i]);
    printf("\n");
    return kExitOk;
}

// Expects the BMC's own code, 0 to 2, not the number from the printed list; the range is the
// caller's duty.
int bmc_SetAddressProtocol(BYTE protocol)
{
    BYTE cc = setAddressProtocol(protocol);
    // Handled ahead of the general failure so that an unsupported protocol gets its own message
    // and exit code.
    if (cc == kCcInvalidField) {
        printOtherNotSupportedMessage("Protocol");
        return kExitNotSupported;
    }
    if (cc != 0) {
        printSetErrorMessage("Address Protocol", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

// ---- branches ----

int branch_hostname(int argc, char** argv)
{
    if (argc == 2) return bmc_GetHostName();
    if (argc != 3) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    checkSystemLockdownMode();
    return bmc_SetHostName(argv[2]);
}

int branch_lani(int argc, char** argv)
{
    if (argc == 2) return bmc_GetLANInterface();
    if (argc != 3) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    long n = 0;
    // Only text without a leading number stops here. A number outside the range goes on to
    // bmc_SetLANInterface, which answers "Invalid mode." instead.
    if (!leadingNumber(argv[2], &n)) {
        printf("Invalid interface.\n");
        return kExitInvalidValue;
    }
    checkSystemLockdownMode();
    // a number far out of range stays out of range
    return bmc_SetLANInterface(n < -1 || n > kMaxLanInterface + 1 ? -1 : int(n));
}

int branch_linkstatus(int argc, char** argv)
{
    if (argc == 2) return bmc_GetNetworkLinkStatus();
    // The report takes no argument, so a third word can only be a request for help; otherwise
    // control comes back and the usage text follows.
    if (argc == 3) confirmParmIsHelpAndExit(argc, argv);
    return usage(argv, 1);
}

int branch_addrptl(int argc, char** argv)
{
    if (argc == 2) return bmc_GetAddressProtocol();
    if (argc != 3) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    long value = 0;
    // The range is tested on the long, before the narrowing to BYTE below: 257 would otherwise
    // become 256 and wrap to 0, selecting IPv4.
    if (!leadingNumber(argv[2], &value) || value < 1 || value > kProtocolCount) {
        printf("Invalid protocol.\n");
        return kExitInvalidValue;
    }
    checkSystemLockdownMode();
    // Turns the listed number into the BMC's code: "3" becomes 2, which is "Dual" in kProtocols.
    return bmc_SetAddressProtocol(BYTE(value - 1));
}
