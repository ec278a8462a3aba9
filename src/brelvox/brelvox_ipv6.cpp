// The -ipv6 commands: IPv6 mode, auto-configuration, static and dynamic addresses,
// DNS server, DUID, and the two static routers.
#include "brelvox_ipv6.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "generic_util.h"
#include "generic_util_ipv6.h"
#include "reply.h"

namespace {

// The selectors name what getIPv6Network is asked for. Mode and auto-configuration come back in
// byte 0 of the answer, while for the DUID the whole answer is the value.
constexpr BYTE kSelectMode = 0x00;
constexpr BYTE kSelectAutoConfig = 0x01;
constexpr BYTE kSelectDuid = 0x03;
// The IPMI completion code for an invalid data field in the request. bmc_SetIPv6Mode reads it as a
// mode this BMC does not offer.
constexpr BYTE kCcInvalidField = 0xCC;

// Tested in byte 2 of a static address answer.
constexpr BYTE kSlotEnabledBit = 0x80;
// Compared with the whole of byte 20 of a dynamic address answer; it is a value, not a bit.
constexpr BYTE kDynamicDisabled = 1;

struct Ipv6Mode {
    const char* name;      // in the current-mode line
    const char* listLine;  // in the mode list
};

// The position is the mode number the BMC reports, and the digit in listLine is what the user
// types for it. A new mode therefore goes at the end, and the '0' to '2' range in branch_ipv6 has
// to grow with it.
constexpr Ipv6Mode kIpv6Modes[] = {
    {"Stateless", "0:Stateless"},
    {"Stateful", "1:Stateful"},
    {"Disabled", "2:Disabled"},
};
constexpr size_t kIpv6ModeCount = sizeof kIpv6Modes / sizeof kIpv6Modes[0];

constexpr const char* kAutoConfigStates[] = {"disabled", "enabled"};

// ---- static routers ----
constexpr BYTE kParamRouterControl = 0x40;
constexpr BYTE kStaticRouterEnabled = 0x01;
constexpr BYTE kRouterControlKept = 0x02;  // written back as the BMC reported it
constexpr BYTE kPrefixLengthCleared = 0xFF;

// The values index kRouterItems, Ipv6Router::param and the local value arrays, so all of them have
// to keep this order. kRouterItemCount stays last because it gives their size.
enum RouterItem { kRouterAddress, kRouterPrefixLength, kRouterPrefixValue, kRouterItemCount };

// The size holds for both directions: it is the number of bytes taken from an answer and the
// number sent in a write.
struct RouterItemInfo {
    const char* name;
    size_t size;
};

constexpr RouterItemInfo kRouterItems[kRouterItemCount] = {
    {"IP Address", kIpv6RecordSize},
    {"Prefix Length", 1},
    {"Prefix Value", kIpv6RecordSize},
};

// Reads go address, prefix length, prefix value; writes go the other way round.
constexpr RouterItem kRouterReadOrder[] = {kRouterAddress, kRouterPrefixLength, kRouterPrefixValue};
constexpr RouterItem kRouterWriteOrder[] = {kRouterPrefixValue, kRouterPrefixLength, kRouterAddress};

// For router 2, param[kRouterPrefixLength] is 0x47, the parameter number used both to read and to
// write that item.
struct Ipv6Router {
    int number;
    BYTE param[kRouterItemCount];  // by RouterItem
};

constexpr Ipv6Router kRouters[] = {
    {1, {0x41, 0x43, 0x44}},
    {2, {0x45, 0x47, 0x48}},
};

// Returns a pointer into the constant table, or null for a number that is not listed. Both callers
// turn null into kExitInvalidValue before anything is sent.
const Ipv6Router* findRouter(int number)
{
    for (const Ipv6Router& router : kRouters) {
        if (router.number == number) return &router;
    }
    return nullptr;
}

// "IPv6 Router 1 Prefix Value" and the like: the format holds the router number.
void routerItemName(char* out, size_t capacity, const char* format, int number, RouterItem item)
{
    snprintf(out, capacity, format, number);
    strAppend(out, capacity, kRouterItems[item].name);
}

// ---- answers ----

// Byte 0 of the maker's IPv6 answer for `selector`; ends the process on an answer
// without it.
BYTE readNetworkByte(BYTE selector, BYTE* value)
{
    // The code from the BMC goes back to the caller, and *value is written only when that code is
    // 0. Callers must look at the code before they use the value.
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getIPv6Network(selector, buf, sizeof buf, &len);
    if (cc == 0 && !Reply(buf, sizeof buf, len).byte(0, value)) printUnknownErrorAndExit();
    return cc;
}

// The number of static address slots (status byte 1); ends the process on a short answer.
BYTE readStaticSlotCount(BYTE* slots)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getIPv6Status(buf, sizeof buf, &len);
    if (cc == 0 && !Reply(buf, sizeof buf, len).byte(1, slots)) printUnknownErrorAndExit();
    return cc;
}

// The router control byte (40h, byte 1); ends the process on a short answer.
BYTE readRouterControl(BYTE* control)
{
    // Byte 0 comes before the parameter's data in these answers, so the control byte is at 1. The
    // router list skips the same leading byte.
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getIPv6RouterData(kParamRouterControl, buf, sizeof buf, &len);
    if (cc == 0 && !Reply(buf, sizeof buf, len).byte(1, control)) printUnknownErrorAndExit();
    return cc;
}

// An address row of the list: slot or index, the address (answer bytes 3..18) and the
// prefix length (byte 19).
void printAddressRow(int id, const Reply& reply)
{
    // Static and dynamic answers have the address and the prefix length at the same places, so
    // both lists use this. Only the ID differs: the slot the BMC reports, or the index that was
    // asked for.
    BYTE address[kIpv6RecordSize];
    BYTE prefixLength = 0;
    if (!reply.bytes(3, sizeof address, address) || !reply.byte(19, &prefixLength)) {
        printUnknownErrorAndExit();
    }
    char text[kIpv6TextSize] = {};
    ipv6_record2ipv6_addr(address, text);
    // 39 characters hold the longest plain IPv6 text: eight groups of four digits and seven
    // colons. The widths match those in printListHeader, so a change has to be made in both.
    printf("%2d | %-39s | %6d\n", id, text, prefixLength);
}

void printListHeader(const char* kind, int count, const char* title, const char* titleDashes)
{
    printf("Maximum number of IPv6 %s address: %d\n", kind, count);
    printf("%2s | %-39s | %-6s\n", "ID", title, "Prefix");
    printf("%2s | %-39s | %-6s\n", "--", titleDashes, "------");
}

}  // namespace

// ---- mode and auto-configuration ----

int bmc_GetIPv6Mode()
{
    BYTE mode = 0;
    BYTE cc = readNetworkByte(kSelectMode, &mode);
    if (cc != 0) {
        printGetErrorMessage("IPv6 mode", cc);
        return kExitBmcFailed;
    }
    // The number comes from the BMC, so it is checked against the table before it is used as an
    // index; 3 or more prints "Unknown" and still counts as success.
    printf("Current IPv6 mode is [ %s ]\n\n", mode < kIpv6ModeCount ? kIpv6Modes[mode].name : "Unknown");
    printf("Supported IPv6 modes:\n");
    for (const Ipv6Mode& row : kIpv6Modes) printf("%s\n", row.listLine);
    return kExitOk;
}

int bmc_GetIPv6AutoConfig()
{
    BYTE state = 0;
    BYTE cc = readNetworkByte(kSelectAutoConfig, &state);
    if (cc != 0) {
        printGetErrorMessage("IPv6 auto configuration", cc);
        return kExitBmcFailed;
    }
    printf("Auto Configuration is currently ");
    printf("%s\n", state < 2 ? kAutoConfigStates[state] : "unknown");
    return kExitOk;
}

// Mode and auto-configuration travel in one request, so a new mode always needs a value for the
// other setting. Stateful forces it on and disabled forces it off; for the remaining mode the
// current setting is read first and sent back unchanged.
int bmc_SetIPv6Mode(BYTE mode)
{
    BYTE autoConfig = 0;
    if (mode == kIpv6ModeStateful) {
        autoConfig = 1;
    } else if (mode == kIpv6ModeDisabled) {
        autoConfig = 0;
    } else {
        BYTE cc = readNetworkByte(kSelectAutoConfig, &autoConfig);
        if (cc != 0) {
            printGetErrorMessage("IPv6 auto configuration", cc);
            return kExitBmcFailed;
        }
    }
    BYTE cc = setIPv6Network(mode, autoConfig);
    if (cc == 0) return doneAndReturnZero();
    // Gets an exit code of its own, so a script can tell an unsupported mode from a failed
    // request.
    if (cc == kCcInvalidField) {
        printOtherNotSupportedMessage("mode");
        return kExitNotSupported;
    }
    printSetErrorMessage("IPv6 mode", cc);
    return kExitBmcFailed;
}

// The counterpart of bmc_SetIPv6Mode: the current mode is read first, because the request writes
// both settings and would otherwise change the mode as well.
int bmc_SetIPv6AutoConfig(BYTE on)
{
    BYTE mode = 0;
    BYTE cc = readNetworkByte(kSelectMode, &mode);
    if (cc != 0) {
        printGetErrorMessage("IPv6 mode", cc);
        return kExitBmcFailed;
    }
    cc = setIPv6Network(mode, on);
    if (cc == 0) return doneAndReturnZero();
    // The BMC ties auto-configuration to the mode; explain the refusals it makes for that.
    if (on && mode == kIpv6ModeDisabled) {
        fprintf(stderr, "Enable auto config is not allowed when IPv6 DHCP is in disabled mode.\n");
    } else if (!on && mode == kIpv6ModeStateful) {
        fprintf(stderr, "Disable auto config is not allowed when IPv6 DHCP is in stateful mode.\n");
    } else {
        printSetErrorMessage("IPv6 auto configuration", cc);
    }
    return kExitBmcFailed;
}

// ---- addresses ----

int bmc_GetIPv6List()
{
    // The status and every address answer share this buffer. The two counts are copied out before
    // the first address request overwrites them.
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getIPv6Status(buf, sizeof buf, &len);
    if (cc != 0) {
        printGetErrorMessage("IPv6 Status", cc);
        return kExitBmcFailed;
    }
    BYTE staticSlots = 0;
    BYTE dynamicCount = 0;
    Reply status(buf, sizeof buf, len);
    if (!status.byte(1, &staticSlots) || !status.byte(2, &dynamicCount)) printUnknownErrorAndExit();

    printListHeader("static", staticSlots, "IPv6 Static Address", "-------------------");
    // The counter is an int and the count at most 255, so the cast to BYTE loses nothing and the
    // loop ends even for 255.
    for (int slot = 0; slot < staticSlots; ++slot) {
        cc = getIPv6StaticAddress(BYTE(slot), buf, sizeof buf, &len);
        if (cc != 0) {
            printGetErrorMessage("IPv6 Static Address", cc);
            return kExitBmcFailed;
        }
        Reply entry(buf, sizeof buf, len);
        BYTE type = 0;
        BYTE reportedSlot = 0;
        if (!entry.byte(2, &type)) printUnknownErrorAndExit();
        // Slots that are not enabled are left out, so the printed IDs can have gaps. The test
        // comes before the other bytes are read, so an unused slot needs no more than three bytes
        // in its answer.
        if (!(type & kSlotEnabledBit)) continue;
        if (!entry.byte(1, &reportedSlot)) printUnknownErrorAndExit();
        printAddressRow(reportedSlot, entry);
    }

    printf("\n");
    printListHeader("dynamic", dynamicCount, "IPv6 Dynamic Address", "--------------------");
    for (int index = 0; index < dynamicCount; ++index) {
        cc = getIPv6DynamicAddress(BYTE(index), buf, sizeof buf, &len);
        if (cc != 0) {
            printGetErrorMessage("IPv6 Dynamic Address", cc);
            return kExitBmcFailed;
        }
        Reply entry(buf, sizeof buf, len);
        BYTE addressStatus = 0;
        if (!entry.byte(20, &addressStatus)) printUnknownErrorAndExit();
        // The index still advances, so the rows keep the number they were requested by.
        if (addressStatus == kDynamicDisabled) continue;
        printAddressRow(index, entry);
    }
    return kExitOk;
}

// Writes one static slot, to enable it with a new address or, for bmc_RemoveIPv6Addr, to disable
// it. The valid ids are 0 to slots - 1, and the BMC is asked for the number of slots on each call.
int bmc_SetIPv6Addr(int id, BYTE action, const BYTE* address, BYTE prefixLength)
{
    BYTE slots = 0;
    BYTE cc = readStaticSlotCount(&slots);
    if (cc != 0) {
        printGetErrorMessage("IPv6 status", cc);
        return kExitBmcFailed;
    }
    // The range is checked on the int, before the cast below: 256 would otherwise become slot 0
    // and overwrite its address.
    if (id < 0 || id >= slots) {
        fprintf(stderr, "Index error.\n");
        return kExitInvalidValue;
    }
    cc = setIPv6Address(BYTE(id), action, address, prefixLength);
    if (cc != 0) {
        printSetErrorMessage("IPv6 address", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

int bmc_RemoveIPv6Addr(int id)
{
    BYTE slots = 0;
    BYTE cc = readStaticSlotCount(&slots);
    if (cc != 0) {
        printGetErrorMessage("IPv6 status", cc);
        return kExitBmcFailed;
    }
    if (id < 0 || id >= slots) {
        fprintf(stderr, "Index error.\n");
        return kExitInvalidValue;
    }
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    // The current entry is needed because the write always carries an address and a prefix length,
    // also when it only disables the slot.
    cc = getIPv6StaticAddress(BYTE(id), buf, sizeof buf, &len);
    if (cc != 0) {
        printGetErrorMessage("IPv6 address", cc);
        return kExitBmcFailed;
    }
    BYTE address[kIpv6RecordSize];
    BYTE prefixLength = 0;
    Reply entry(buf, sizeof buf, len);
    if (!entry.bytes(3, sizeof address, address) || !entry.byte(19, &prefixLength)) {
        printUnknownErrorAndExit();
    }
    // The slot is written back with its address and prefix, disabled.
    return bmc_SetIPv6Addr(id, kIpv6SlotDisable, address, prefixLength);
}

// ---- DNS server and DUID ----

int bmc_GetIPv6DNS()
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getIPv6DNSServer(buf, sizeof buf, &len);
    if (cc != 0) {
        printGetErrorMessage("IPv6 DNS", cc);
        return kExitBmcFailed;
    }
    // Text up to its first zero byte, and never past the answer.
    Reply reply(buf, sizeof buf, len);
    // The answer holds the server as text, unlike the 16-byte record that bmc_SetIPv6DNS takes.
    // The size test stands before the byte test, so a text that fills the answer without a zero
    // byte ends there; an empty one prints a blank line.
    size_t textLength = 0;
    while (textLength < reply.size() && reply.byteOr(textLength, 0) != 0) ++textLength;
    printf("%.*s\n", int(textLength), reinterpret_cast<const char*>(reply.data()));
    return kExitOk;
}

int bmc_SetIPv6DNS(const BYTE* address)
{
    BYTE cc = setIPv6DNSServer(address);
    if (cc != 0) {
        printSetErrorMessage("IPv6 DNS", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

int bmc_ClearIPv6DNS()
{
    BYTE cc = clearIPv6DNSServer();
    if (cc != 0) {
        printSetErrorMessage("IPv6 DNS", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

int bmc_GetIPv6DUID()
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getIPv6Network(kSelectDuid, buf, sizeof buf, &len);
    if (cc != 0) {
        printGetErrorMessage("IPv6 DUID", cc);
        return kExitBmcFailed;
    }
    Reply reply(buf, sizeof buf, len);
    // Every byte of the answer is printed as two hex digits and a blank, so its length decides the
    // length of the DUID.
    for (size_t i = 0; i < reply.size(); ++i) printf("%02X ", reply.byteOr(i, 0));
    printf("\n");
    return kExitOk;
}

// ---- static routers ----

int bmc_GetIPv6StaticRouter()
{
    BYTE control = 0;
    BYTE cc = readRouterControl(&control);
    if (cc != 0) {
        printGetErrorMessage("IPv6 Static Route", cc);
        return kExitBmcFailed;
    }
    printf("%s is currently ", "IPv6 Static Route");
    printf("%s\n", (control & kStaticRouterEnabled) ? "enabled" : "disabled");
    return kExitOk;
}

int bmc_SetIPv6StaticRouter(BOOL on)
{
    BYTE control = 0;
    BYTE cc = readRouterControl(&control);
    if (cc != 0) {
        printGetErrorMessage("IPv6 Static Route", cc);
        return kExitBmcFailed;
    }
    // Only two bits are written back: the enable bit from the argument and the kept bit from the
    // BMC. A control byte of 0x03 becomes 0x02 when switched off, and 0x02 becomes 0x03 when
    // switched on; other bits are sent as zero.
    BYTE value = BYTE((control & kRouterControlKept) | (on ? kStaticRouterEnabled : 0));
    cc = setIPv6RouterData(kParamRouterControl, &value, 1);
    if (cc != 0) {
        printSetErrorMessage("IPv6 Static Route", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

int bmc_GetIPv6RouterList()
{
    BYTE control = 0;
    // Only a successful read that shows the bit clear ends here. If the control byte cannot be
    // read, the list goes on, and the item reads below report their own errors.
    if (readRouterControl(&control) == 0 && !(control & kStaticRouterEnabled)) {
        printf("IPv6 static route is disabled, please turn on it.\n");
        return kExitOk;
    }

    // By router, then by RouterItem; the prefix length uses the first byte.
    BYTE values[sizeof kRouters / sizeof kRouters[0]][kRouterItemCount][kIpv6RecordSize] = {};
    // All six items are read before the first line is printed, so an error leaves no half list
    // behind.
    for (size_t r = 0; r < sizeof kRouters / sizeof kRouters[0]; ++r) {
        for (RouterItem item : kRouterReadOrder) {
            BYTE buf[kResponseBufSize];
            DWORD len = 0;
            BYTE cc = getIPv6RouterData(kRouters[r].param[item], buf, sizeof buf, &len);
            if (cc != 0) {
                char name[48] = "";
                routerItemName(name, sizeof name, "IPv6 Router %d ", kRouters[r].number, item);
                printGetErrorMessage(name, cc);
                return kExitBmcFailed;
            }
            // Skips the leading byte and copies 16 bytes for an address or prefix value, and a
            // single one for the prefix length, which lands in values[r][kRouterPrefixLength][0].
            if (!Reply(buf, sizeof buf, len).bytes(1, kRouterItems[item].size, values[r][item])) {
                printUnknownErrorAndExit();
            }
        }
    }

    for (size_t r = 0; r < sizeof kRouters / sizeof kRouters[0]; ++r) {
        char prefixText[kIpv6TextSize] = {};
        char addressText[kIpv6TextSize] = {};
        ipv6_record2ipv6_addr(values[r][kRouterPrefixValue], prefixText);
        ipv6_record2ipv6_addr(values[r][kRouterAddress], addressText);
        printf("Router %d:\n", kRouters[r].number);
        printf("%24s: %s/%d\n", "Prefix to Route", prefixText, values[r][kRouterPrefixLength][0]);
        printf("%24s: %s\n", "Router Address", addressText);
    }
    return kExitOk;
}

int bmc_SetIPv6RouterInfo(int router, const BYTE* prefixValue, BYTE prefixLength,
                          const BYTE* routerAddress)
{
    const Ipv6Router* target = findRouter(router);
    if (!target) return kExitInvalidValue;
    // In RouterItem order, whatever the order of sending. prefixLength is this function's own
    // copy, so its address stays valid for all the writes.
    const BYTE* values[kRouterItemCount] = {routerAddress, &prefixLength, prefixValue};

    // Every write is sent, also after a failed one; what succeeded stays in force.
    bool failed = false;
    // For router 1 this sends parameters 0x44, 0x43 and 0x41. Each refused item is reported by
    // name, such as "Router 1 Prefix Length".
    for (RouterItem item : kRouterWriteOrder) {
        BYTE cc = setIPv6RouterData(target->param[item], values[item], int(kRouterItems[item].size));
        if (cc != 0) {
            char name[48] = "";
            routerItemName(name, sizeof name, "Router %d ", target->number, item);
            printSetErrorMessage(name, cc);
            failed = true;
        }
    }
    // One refused item is enough for the failure code; the success message appears only when all
    // three were accepted.
    if (failed) return kExitBmcFailed;
    return doneAndReturnZero();
}

int bmc_ClearIPv6Router(BYTE router)
{
    const Ipv6Router* target = findRouter(router);
    if (!target) return kExitInvalidValue;
    // Clearing is an ordinary write of all three items: zeros for the address and the prefix
    // value, and kPrefixLengthCleared, not 0, for the length.
    const BYTE zeros[kIpv6RecordSize] = {};
    const BYTE cleared = kPrefixLengthCleared;
    const BYTE* values[kRouterItemCount] = {zeros, &cleared, zeros};

    // The first refused write ends the clearing; earlier writes stay in force.
    for (RouterItem item : kRouterWriteOrder) {
        BYTE cc = setIPv6RouterData(target->param[item], values[item], int(kRouterItems[item].size));
        if (cc != 0) {
            char name[48] = "";
            routerItemName(name, sizeof name, "Router %d ", target->number, item);
            printSetErrorMessage(name, cc);
            return kExitBmcFailed;
        }
    }
    return doneAndReturnZero();
}

// ---- branch ----

namespace {

bool is(const char* word, const char* expected)
{
    return strcmp(word, expected) == 0;
}

// 1 for "on", 0 for "off", -1 for anything else.
int onOff(const char* word)
{
    if (is(word, "on")) return 1;
    if (is(word, "off")) return 0;
    return -1;
}

// The digit of a one-character word within lo..hi, or -1.
int singleDigit(const char* word, char lo, char hi)
{
    // "1" gives 1, while "12" fails on its second character. An empty word fails the first
    // comparison, so word[1] is not read past its end.
    return word[0] >= lo && word[0] <= hi && word[1] == '\0' ? word[0] - '0' : -1;
}

// An address typed on the command line; a refused text ends with `message` and 12.
bool readAddress(const char* text, BYTE* record, const char* message)
{
    // The converter returns 0 for success and fills record; after false the caller must not use
    // it.
    if (ipv6_addr2ip_record(text, record) == 0) return true;
    fprintf(stderr, "%s", message);
    return false;
}

// A prefix length typed on the command line; a refused text ends the process.
BYTE readPrefixLength(const char* text)
{
    // The check has to come first, since strtol alone would turn a word without digits into 0.
    ipv6PrefixCheck(text);
    return BYTE(strtol(text, nullptr, 10));
}

struct ReadForm {
    const char* word;
    int (*handler)();
};

// `-ipv6 <word>`: the trailing-help check has run; the protocol guard runs next.
constexpr ReadForm kReadForms[] = {
    {"mode", bmc_GetIPv6Mode},
    {"autoconfig", bmc_GetIPv6AutoConfig},
    {"list", bmc_GetIPv6List},
    {"duid", bmc_GetIPv6DUID},
    {"dns", bmc_GetIPv6DNS},
    {"route", bmc_GetIPv6StaticRouter},
};

// `-ipv6 route ...` with two to five words after -ipv6.
int routeBranch(int argc, char** argv)
{
    // argc counts the program name and -ipv6 too, so 4 means one word after "route". The result of
    // onOff is compared with 0 because "off" is a valid 0.
    if (argc == 4) {
        int on = onOff(argv[3]);
        if (on >= 0) {
            // Commands that change the BMC pass the lockdown check and then the protocol check;
            // commands that only read pass the second alone. No result is taken from either, so a
            // check that wants to stop the command has to do so itself.
            checkSystemLockdownMode();
            checkAddressfProtocol();
            return bmc_SetIPv6StaticRouter(on);
        }
        if (is(argv[3], "list")) {
            checkAddressfProtocol();
            return bmc_GetIPv6RouterList();
        }
        return usage(argv, 1);
    }
    if (argc == 5 && is(argv[3], "clear")) {
        int router = singleDigit(argv[4], '1', '2');
        if (router < 0) return usage(argv, 1);
        checkSystemLockdownMode();
        checkAddressfProtocol();
        return bmc_ClearIPv6Router(BYTE(router));
    }
    if (argc == 7) {
        int router = singleDigit(argv[3], '1', '2');
        if (router < 0) return usage(argv, 1);
        checkSystemLockdownMode();
        checkAddressfProtocol();
        // The words are router, prefix value, prefix length and router address in argv[3] to
        // argv[6]. The length is checked before the two addresses, so with several wrong words it
        // is the one reported. All are parsed before the first write, so a bad word leaves the
        // router as it was.
        BYTE prefixLength = readPrefixLength(argv[5]);
        BYTE prefixValue[kIpv6RecordSize];
        BYTE routerAddress[kIpv6RecordSize];
        if (!readAddress(argv[4], prefixValue, "Prefix value format error.\n")) return kExitInvalidValue;
        if (!readAddress(argv[6], routerAddress, "IPv6 format error.\n")) return kExitInvalidValue;
        return bmc_SetIPv6RouterInfo(router, prefixValue, prefixLength, routerAddress);
    }
    return usage(argv, 1);
}

}  // namespace

// Expects -ipv6 in argv[1], so argc is at least 2. The number of words is tested before any of
// them is read, and a form that fits no case ends in usage.
int branch_ipv6(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc == 3) {
        // Runs before the table search, because a help word is not among the read forms and would
        // end as a wrong command.
        confirmParmIsHelpAndExit(argc, argv);
        for (const ReadForm& form : kReadForms) {
            if (!is(argv[2], form.word)) continue;
            checkAddressfProtocol();
            return form.handler();
        }
        return usage(argv, 1);
    }
    // Takes every route form of four or more words; the bare "-ipv6 route" was already answered
    // from kReadForms.
    if (is(argv[2], "route")) return routeBranch(argc, argv);

    if (argc == 4 && is(argv[2], "mode")) {
        int mode = singleDigit(argv[3], '0', '2');
        if (mode < 0) return usage(argv, 1);
        checkSystemLockdownMode();
        checkAddressfProtocol();
        return bmc_SetIPv6Mode(BYTE(mode));
    }
    if (argc == 4 && is(argv[2], "autoconfig")) {
        int on = onOff(argv[3]);
        if (on < 0) return usage(argv, 1);
        checkSystemLockdownMode();
        checkAddressfProtocol();
        return bmc_SetIPv6AutoConfig(BYTE(on));
    }
    if (argc == 4 && is(argv[2], "dns")) {
        // "clear" is tested before the word is parsed as an address, which would refuse it.
        if (is(argv[3], "clear")) {
            checkSystemLockdownMode();
            checkAddressfProtocol();
            return bmc_ClearIPv6DNS();
        }
        BYTE address[kIpv6RecordSize];
        if (!readAddress(argv[3], address, "IPv6 format error.\n")) return kExitInvalidValue;
        checkSystemLockdownMode();
        checkAddressfProtocol();
        return bmc_SetIPv6DNS(address);
    }
    if (argc == 4 && is(argv[2], "remove")) {
        checkSystemLockdownMode();
        checkAddressfProtocol();
        return bmc_RemoveIPv6Addr(readIPv6Index(argv[3]));
    }
    if (argc == 6 && is(argv[2], "add")) {
        BYTE address[kIpv6RecordSize];
        if (!readAddress(argv[4], address, "IPv6 format error.\n")) return kExitInvalidValue;
        checkSystemLockdownMode();
        checkAddressfProtocol();
        // The prefix length is read in its own statement, so it is checked before the index in
        // argv[3].
        BYTE prefixLength = readPrefixLength(argv[5]);
        return bmc_SetIPv6Addr(readIPv6Index(argv[3]), kIpv6SlotEnable, address, prefixLength);
    }
    return usage(argv, 1);
}
