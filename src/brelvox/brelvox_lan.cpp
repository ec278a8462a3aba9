// IPv4 LAN commands: IP address, MAC address, subnet mask, gateway, IP address source,
// gratuitous ARP and VLAN. Multi-LAN boards list and accept channels 1 to 3.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "brelvox_lan.h"
#include "generic_util.h"

namespace {

// IPMI completion code for a busy node. It is the one answer that readBackWhileBusy tries again;
// success or a different failure ends the reading at once.
constexpr BYTE kCcNodeBusy = 0xC0;
// Lies in the command-specific range of IPMI codes, so it is tested just for the gratuitous ARP
// command, where it leads to a message and exit code of its own.
constexpr BYTE kCcParamNotSupported = 0x80;

constexpr BYTE kFirstChannel = 1;
constexpr BYTE kMultiLanChannels = 3;

// The pause follows each busy answer, the eighth included, so a BMC that stays busy costs 8 x 2000
// ms = 16 s on top of the apply wait.
constexpr int kReadBackTries = 8;
constexpr unsigned kBusyRetryMs = 2000;
constexpr unsigned kApplyWaitMs = 8000;
constexpr unsigned kApplyWait12Ms = 15000;

constexpr int kMinVlanTag = 1;
constexpr int kMaxVlanTag = 4094;

constexpr const char* kLanSourceFailure = "Failed to determine the LAN source";

// The values of -g, -k and -m, indexed by the handlers' n.
struct NetworkValue {
    // Printed as the label of the value and also passed to the error messages, so a new wording
    // changes the normal output too.
    const char* title;
    BYTE (*get)(BYTE channel, char* text);
    BYTE (*set)(BYTE channel, const BYTE* record);
};

// Rows are picked by position: the three index constants below and the n of the handlers must stay
// in step with this order.
constexpr NetworkValue kNetworkValues[] = {
    {"Gateway", getGWIPByChannel, setGWIPByChannel},
    {"Subnet Mask", getSubnetMaskByChannel, setSubnetMaskByChannel},
    {"IP Address", getIPMIIPAddressByChannel, setIPMIIPAddressByChannel},
};
constexpr int kGateway = 0;
constexpr int kSubnetMask = 1;
constexpr int kIpAddress = 2;

// Firmware families whose BMC reboots itself on a new MAC address.
constexpr BYTE kMacRebootPlatforms[] = {10, 11, 12, 17};

struct OnOff {
    const char* word;
    int status;
};

constexpr OnOff kOnOffWords[] = {
    {"on", 1},
    {"off", 0},
};

// 1 for "on", 0 for "off" (exact, lower case), -1 for any other word.
int onOffStatus(const char* word)
{
    for (const OnOff& row : kOnOffWords) {
        if (strcmp(word, row.word) == 0) return row.status;
    }
    return -1;
}

// The channel typed on a multi-LAN board: a decimal number 1 to 3. 0 when the board
// has one LAN channel or the text is no such number.
BYTE multiLanChannel(const char* text)
{
    if (!isV12V13() || text[0] == '\0') return 0;
    unsigned value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + unsigned(*p - '0');
        // Stopping once the value passes 3 also keeps a long run of digits from overflowing: "12"
        // gives 1, then 12, and is refused. Leading zeros are accepted, so "02" is channel 2.
        if (value > kMultiLanChannels) return 0;
    }
    return value >= kFirstChannel ? BYTE(value) : 0;
}

bool isMacRebootPlatform()
{
    // Compares against the global version, so that must hold the firmware family before a MAC
    // address is set.
    for (BYTE code : kMacRebootPlatforms) {
        if (code == version) return true;
    }
    return false;
}

// The BMC needs a while to apply a new address or IP source.
void waitForLanChange()
{
    bv_sleep(is12Platform() ? kApplyWait12Ms : kApplyWaitMs);
}

// Reads the value again 2 seconds after each C0h (busy) answer, at most 8 reads in all;
// returns the completion code of the last read.
BYTE readBackWhileBusy(BYTE (*get)(BYTE, char*), BYTE channel, char* text)
{
    BYTE cc = 0;
    for (int i = 0; i < kReadBackTries; ++i) {
        // Each try writes to the same text buffer, so the caller may use it only when the returned
        // code is 0.
        cc = get(channel, text);
        if (cc != kCcNodeBusy) break;
        bv_sleep(kBusyRetryMs);
    }
    return cc;
}

// A failed read in a listing: on channel 1 the command fails, on a later channel the
// listing ends quietly.
int listingReadFailed(BYTE channel, const char* what, BYTE cc)
{
    // The callers probe channel 2 but not channel 3. A board that answers for two channels
    // therefore prints both, fails on the third and still exits with kExitOk.
    if (channel > kFirstChannel) return kExitOk;
    printGetErrorMessage(what, cc);
    return kExitBmcFailed;
}

BYTE lastListedChannel(bool multiLan)
{
    return multiLan ? kMultiLanChannels : kFirstChannel;
}

// The tag of "-vlan on <tag>": 0 when the text is empty or blank (invalid usage),
// -1 when it does not begin with a number or lies outside 1..4094.
int parseVlanTag(const char* text)
{
    const char* p = text;
    while (*p && isspace(static_cast<unsigned char>(*p))) ++p;
    // Tested apart from the number check because strtol would report blank text as "no number"
    // too, and the caller answers the two cases differently: usage here, a range message for -1.
    if (*p == '\0') return 0;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good tag.
    errno = 0;
    long tag = strtol(p, &end, 10);
    // Text after the digits is ignored: "100x" gives 100. "0", "4095" and "abc" all give -1, which
    // keeps 0 free to mean blank text.
    if (end == p || errno == ERANGE || tag < kMinVlanTag || tag > kMaxVlanTag) return -1;
    return int(tag);
}

}  // namespace

// ---- handlers ----

int bmc_GetIPandMac()
{
    char ip[kIpTextSize] = "";
    char mac[kMacTextSize] = "";
    // Probes channel 2 to learn whether the board really has several LANs; both its IP and its MAC
    // must read. The probe's texts are overwritten by the loop, which starts again at channel 1.
    const bool multiLan = isV12V13() && getIPMIIPAddressByChannel(2, ip) == 0 &&
                          getIPMIMACAddressByChannel(2, mac) == 0;
    for (BYTE channel = kFirstChannel; channel <= lastListedChannel(multiLan); ++channel) {
        BYTE cc = getIPMIIPAddressByChannel(channel, ip);
        if (cc != 0) return listingReadFailed(channel, "IP Address", cc);
        if (multiLan) printf("Adapter[%d] IP=%s\n", channel, ip);
        else printf("IP=%s\n", ip);

        cc = getIPMIMACAddressByChannel(channel, mac);
        if (cc != 0) return listingReadFailed(channel, "MAC Address", cc);
        if (multiLan) printf("Adapter[%d] MAC=%s\n", channel, mac);
        else printf("MAC=%s\n", mac);
    }
    return kExitOk;
}

// n 0 (gateway) or 1 (subnet mask); channel 2 counts as present when its gateway reads.
int bmc_GetNetworkValue(int n)
{
    const NetworkValue& value = kNetworkValues[n];
    char text[kIpTextSize] = "";
    // The probe reads the gateway even when n asks for the subnet mask, so both listings decide on
    // the same evidence whether to show the "Adapter[n]" prefix.
    const bool multiLan = isV12V13() && getGWIPByChannel(2, text) == 0;
    for (BYTE channel = kFirstChannel; channel <= lastListedChannel(multiLan); ++channel) {
        BYTE cc = value.get(channel, text);
        if (cc != 0) return listingReadFailed(channel, value.title, cc);
        if (multiLan) printf("Adapter[%d] %s=%s\n", channel, value.title, text);
        else printf("%s=%s\n", value.title, text);
    }
    return kExitOk;
}

// Sets the value, waits, then prints what the BMC reports back instead of echoing the typed text.
// n indexes the table directly and must be 0 to 2.
int bmc_SetNetworkValueByChannel(int n, BYTE channel, char* text)
{
    const NetworkValue& value = kNetworkValues[n];
    int dhcp = 0;
    // Asked before the address is parsed, so under DHCP even a malformed address gets the DHCP
    // message. If the source cannot be read, nothing is written.
    BYTE cc = getDHCPStatusByChannel(channel, &dhcp);
    if (cc != 0) {
        printOtherErrorMessage(kLanSourceFailure, cc);
        return kExitBmcFailed;
    }
    if (dhcp == 1) {
        fprintf(stderr, "%s %s.\n", value.title, "can not be changed because DHCP option is enabled");
        return kExitBmcFailed;
    }

    BYTE record[4];
    // The setter takes four binary bytes, so the text is converted first and a bad address ends
    // the command before anything is sent.
    if (ip_addr2ip_record(text, record) != 0) {
        fprintf(stderr, "%s\n", "Not a valid IP Address format.");
        return kExitInvalidValue;
    }
    cc = value.set(channel, record);
    if (cc != 0) {
        printSetErrorMessage(value.title, cc);
        return kExitBmcFailed;
    }

    waitForLanChange();
    char now[kIpTextSize] = "";
    // The BMC may still answer busy after the fixed wait. With the retries, the command can sleep
    // for up to 8 + 16 = 24 s, or 15 + 16 = 31 s on the 12 platform.
    cc = readBackWhileBusy(value.get, channel, now);
    if (cc != 0) {
        printGetErrorMessage(value.title, cc);
        return kExitBmcFailed;
    }
    printf("%s=%s\n", value.title, now);
    return kExitOk;
}

// Unlike the IP values, a MAC address is set without asking for the DHCP state, since it does not
// depend on the address source.
int bmc_SetMACAddressByChannel(BYTE channel, const char* text)
{
    BYTE record[6];
    if (mac_addr2mac_record(text, record) != 0) {
        fprintf(stderr, "%s\n", "Not a valid MAC Address format.");
        return kExitInvalidValue;
    }
    BYTE cc = setIPMIMACAddressByChannel(channel, record);
    if (cc != 0) {
        printSetErrorMessage("MAC Address", cc);
        return kExitBmcFailed;
    }
    // Leaves before the wait and the read-back: a BMC that is rebooting cannot answer them, and
    // the accepted set command already counts as success.
    if (isMacRebootPlatform()) {
        printf("After receiving command, BMC will reboot itself. BMC will not response any commands temporarily.\n");
        return kExitOk;
    }

    waitForLanChange();
    char mac[kMacTextSize] = "";
    readBackWhileBusy(getIPMIMACAddressByChannel, channel, mac);
    cc = getIPMIMACAddressByChannel(channel, mac);
    if (cc != 0) {
        printGetErrorMessage("MAC Address", cc);
        return kExitBmcFailed;
    }
    printf("MAC=%s\n", mac);
    return kExitOk;
}

int bmc_GetDHCPStatus()
{
    int dhcp = 0;
    // Here the DHCP query itself is the probe for channel 2. It shares the variable with the loop,
    // which reads it afresh for each channel before use.
    const bool multiLan = isV12V13() && getDHCPStatusByChannel(2, &dhcp) == 0;
    for (BYTE channel = kFirstChannel; channel <= lastListedChannel(multiLan); ++channel) {
        BYTE cc = getDHCPStatusByChannel(channel, &dhcp);
        if (cc != 0) {
            if (channel > kFirstChannel) return kExitOk;
            printOtherErrorMessage(kLanSourceFailure, cc);
            return kExitBmcFailed;
        }
        // Just the value 1 counts as DHCP; a different source code is reported as disabled,
        // matching the test that blocks address changes.
        const char* state = dhcp == 1 ? "enabled" : "disabled";
        if (multiLan) printf("Adapter[%d] DHCP is currently %s.\n", channel, state);
        else printf("DHCP is currently %s.\n", state);
    }
    return kExitOk;
}

// Reports success from the completion code of the set command alone. The state is not read back;
// the wait gives the BMC time to switch its address source before the command ends.
int bmc_SetDHCPStatusByChannel(BYTE channel, int status)
{
    BYTE cc = setDHCPStatusByChannel(channel, status);
    if (cc != 0) {
        printSetErrorMessage("DHCP", cc);
        return kExitBmcFailed;
    }
    waitForLanChange();
    printf("Successfully %s DHCP.\n", status == 1 ? "enable" : "disable");
    return kExitOk;
}

int bmc_SetGratuitousARP(int status)
{
    BYTE cc = setGratuitousARP(status);
    // Must come before the general test for a non-zero code, which would otherwise turn "not
    // supported" into an ordinary BMC failure.
    if (cc == kCcParamNotSupported) {
        fprintf(stderr, "%s is not supported for this BMC.\n", "Gratuitous ARP");
        return kExitNotSupported;
    }
    if (cc != 0) {
        printSetErrorMessage("Gratuitous ARP", cc);
        return kExitBmcFailed;
    }
    printf("Successfully %s %s.\n", status == 1 ? "enable" : "disable", "Gratuitous ARP");
    return kExitOk;
}

int bmc_GetVLan()
{
    // Delivers its result through the globals vLanStatus and vLanTag, which are used below only
    // after a completion code of 0.
    BYTE cc = getVLan();
    if (cc != 0) {
        printGetErrorMessage("VLAN", cc);
        return kExitBmcFailed;
    }
    printf("%s is now %s.\n", "VLAN", vLanStatus == 1 ? "enabled" : "disabled");
    if (vLanStatus == 1) printf("Tag: %d\n", vLanTag);
    return kExitOk;
}

// A tag of 0 keeps the tag that the BMC holds.
int bmc_SetVLan(int status, int tag)
{
    // Loads the current tag into vLanTag, and has to run before the typed tag is stored or it
    // would overwrite that tag.
    BYTE cc = getVLan();
    if (cc != 0) {
        printGetErrorMessage("VLAN Status", cc);
        return kExitBmcFailed;
    }
    // setVLan receives just the status; the tag travels in the global. With tag 5 in the BMC,
    // "-vlan on 100" replaces 5 by 100, while "-vlan off" passes 0 and leaves 5.
    if (tag > 0) vLanTag = tag;
    cc = setVLan(status);
    if (cc != 0) {
        printSetErrorMessage("VLAN Status", cc);
        return kExitBmcFailed;
    }
    // Reads the setting again, so the output and the exit code reflect what the BMC now reports.
    return bmc_GetVLan();
}

// ---- branches ----

namespace {

// -m, -g and -k: read with the word alone, set with an address, or with a channel and
// an address on multi-LAN boards.
int networkValueBranch(int argc, char** argv, int n)
{
    // argc counts the program name and the option, so 2 means read, 3 an address, and 4 a channel
    // plus an address. The lockdown check stands after the read path, which therefore works
    // without it.
    confirmIPMIFirmwareRev();
    if (argc == 2) return n == kIpAddress ? bmc_GetIPandMac() : bmc_GetNetworkValue(n);
    if (argc > 4) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    checkSystemLockdownMode();
    if (argc == 3) return bmc_SetNetworkValueByChannel(n, kFirstChannel, argv[2]);
    BYTE channel = multiLanChannel(argv[2]);
    // Channel 0 covers a bad number and also a board with a single LAN, where the form with a
    // channel is not offered at all.
    if (channel == 0) return usage(argv, 1);
    return bmc_SetNetworkValueByChannel(n, channel, argv[3]);
}

}  // namespace

int branch_m(int argc, char** argv)
{
    // One branch serves -m and -g and tells them apart by the character after the dash; anything
    // but 'g' means the IP address.
    return networkValueBranch(argc, argv, argv[1][1] == 'g' ? kGateway : kIpAddress);
}

int branch_k(int argc, char** argv)
{
    return networkValueBranch(argc, argv, kSubnetMask);
}

int branch_a(int argc, char** argv)
{
    // There is no read form here: the word alone shows the usage text, since -m lists the MAC
    // address together with the IP address.
    if (argc == 2) return usage(argv, 0);
    if (argc > 4) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    checkSystemLockdownMode();
    confirmIPMIFirmwareRev();
    if (argc == 3) return bmc_SetMACAddressByChannel(kFirstChannel, argv[2]);
    BYTE channel = multiLanChannel(argv[2]);
    if (channel == 0) return usage(argv, 1);
    return bmc_SetMACAddressByChannel(channel, argv[3]);
}

int branch_dhcp(int argc, char** argv)
{
    confirmIPMIFirmwareRev();
    if (argc == 2) return bmc_GetDHCPStatus();
    if (argc > 4) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    checkSystemLockdownMode();
    BYTE channel = kFirstChannel;
    const char* word = argv[2];
    // With four arguments the channel takes the place of the word, which moves one position on:
    // "-dhcp 2 off" gives channel 2 and status 0.
    if (argc == 4) {
        channel = multiLanChannel(argv[2]);
        if (channel == 0) return usage(argv, 1);
        word = argv[3];
    }
    int status = onOffStatus(word);
    if (status < 0) return usage(argv, 1);
    return bmc_SetDHCPStatusByChannel(channel, status);
}

int branch_garp(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc != 3) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    int status = onOffStatus(argv[2]);
    // A wrong word is answered with the usage text before the lockdown check, so that check is
    // made just for a command that would be sent.
    if (status < 0) return usage(argv, 1);
    checkSystemLockdownMode();
    return bmc_SetGratuitousARP(status);
}

int branch_vlan(int argc, char** argv)
{
    if (argc == 2) return bmc_GetVLan();
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        int status = onOffStatus(argv[2]);
        if (status < 0) return usage(argv, 1);
        checkSystemLockdownMode();
        return bmc_SetVLan(status, 0);
    }
    // Only "on" can carry a tag; "-vlan off 5" is a usage error, not a request to switch off and
    // store 5.
    if (argc != 4 || strcmp(argv[2], "on") != 0) return usage(argv, 1);
    int tag = parseVlanTag(argv[3]);
    if (tag == 0) return usage(argv, 1);
    if (tag < 0) {
        printf("Please enter an integer between 1 and 4094 inclusive for VLAN Tag.\n");
        return kExitInvalidValue;
    }
    checkSystemLockdownMode();
    return bmc_SetVLan(1, tag);
}
