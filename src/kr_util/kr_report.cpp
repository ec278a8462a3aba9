// The full read of the chassis controller into `korvaneMCU`, the configuration table,
// node presence and power, the node labels and the -kr reports.
#include <cstdio>
#include <cstring>

#include "generic_util.h"
#include "kr_util.h"

KorvaneMCU korvaneMCU = {};

namespace {

struct ConfigRow {
    int configID;
    int nodeSize;
};
constexpr ConfigRow kConfigs[] = {
    {1, 1}, {2, 2}, {3, 2}, {5, 2}, {33, 2}, {4, 4}, {6, 4}, {65, 4},
    {7, 3}, {8, 8}, {10, 10}, {12, 12},
};

// Two-node chassis that use node positions 0 and 2.
bool usesPositionTwo(int configID) { return configID == 2 || configID == 5 || configID == 33; }

enum class Bp { Any, Right, Left };  // Right: 01h, Left: 10h
enum class Configs { Numbered, Config33, Config65, Lettered, Others };

struct LabelRule {
    Configs configs;
    Bp bp;
    int nodeSize;  // 0: any
    bool letter;
    int slotOffset;  // slot i: i + slotOffset
    int idOffset;    // this node: node ID + idOffset
};
constexpr LabelRule kLabelRules[] = {
    {Configs::Numbered, Bp::Any, 0, false, 1, 0},
    {Configs::Config33, Bp::Right, 0, true, 3, 2},
    {Configs::Config65, Bp::Right, 0, true, 5, 4},
    {Configs::Lettered, Bp::Any, 0, true, 1, 0},
    {Configs::Others, Bp::Right, 1, false, 2, 1},
    {Configs::Others, Bp::Right, 2, false, 3, 2},
    {Configs::Others, Bp::Right, 4, false, 5, 4},
    {Configs::Others, Bp::Right, 0, false, 0, 0},
    {Configs::Others, Bp::Left, 0, false, 1, 0},
    {Configs::Others, Bp::Any, 0, true, 1, 0},
};

constexpr BYTE kBpRight = 0x01;
constexpr BYTE kBpLeft = 0x10;

bool configsMatch(Configs c, int id)
{
    switch (c) {
    case Configs::Numbered: return id == 8 || id == 10 || id == 12;
    case Configs::Config33: return id == 33;
    case Configs::Config65: return id == 65;
    case Configs::Lettered: return id == 33 || id == 65;
    case Configs::Others: return true;
    }
    return false;
}

bool bpMatch(Bp bp, BYTE location)
{
    switch (bp) {
    case Bp::Any: return true;
    case Bp::Right: return location == kBpRight;
    case Bp::Left: return location == kBpLeft;
    }
    return false;
}

const LabelRule& labelRule(int configID, BYTE bpLocation, int nodeSize)
{
    for (const LabelRule& rule : kLabelRules) {
        if (configsMatch(rule.configs, configID) && bpMatch(rule.bp, bpLocation) &&
            (rule.nodeSize == 0 || rule.nodeSize == nodeSize))
            return rule;
    }
    return kLabelRules[sizeof kLabelRules / sizeof kLabelRules[0] - 1];
}

char letterOf(int k) { return char('A' + k - 1); }

void formatLabel(const KRLabel& label, char* text, size_t size)
{
    if (label.letter) snprintf(text, size, "%c", letterOf(label.value));
    else snprintf(text, size, "%d", label.value);
}

int presenceBit(int slot)
{
    if (slot == 0) return 0;
    return usesPositionTwo(korvaneMCU.configID) ? slot + 1 : slot;
}

bool bitOf(const BYTE* korvane, const BYTE* nimbrel, int slot)
{
    if (isNimbrel) return slot < 8 ? (nimbrel[0] >> slot) & 1 : (nimbrel[1] >> (slot - 8)) & 1;
    int b = presenceBit(slot);
    return b < 8 && ((*korvane >> b) & 1);
}

bool isPresent(int slot) { return bitOf(&korvaneMCU.present, korvaneMCU.nimbrelPresent, slot); }
bool isPowered(int slot) { return bitOf(&korvaneMCU.pson, korvaneMCU.nimbrelNodePSOn, slot); }

// The shared start of the power, current and temperature cells: true when the value
// is to be shown.
bool measured(int slot, char* buf)
{
    if (!isPresent(slot)) {
        buf[0] = '\0';
        return false;
    }
    if (!isPowered(slot)) {
        snprintf(buf, 8, "N/A");
        return false;
    }
    return true;
}

unsigned word16(const BYTE* b) { return b[0] | (unsigned(b[1]) << 8); }

void temperature(int slot, BYTE value, char* buf)
{
    if (!measured(slot, buf)) return;
    if (value == 0x00 || value == 0xFF) snprintf(buf, 8, "N/A");
    else snprintf(buf, 8, "%dC", int(static_cast<signed char>(value)));
}

void readSlot(int slot)
{
    KorvaneMCU& k = korvaneMCU;
    int m = krSlotNode(k.configID, slot);
    if (isNimbrel) {
        getNimbrelNodePN(m, k.nodePN[slot]);
        getNimbrelNodeSN(m, k.nodeSN[slot]);
        getNimbrelNodeIP(m, k.ip[slot]);
        getNimbrelNodeIPV6(m, k.ipV6[slot]);
        getNimbrelNodePower(m, k.power[slot]);
        getNimbrelNodeCurrent(m, k.current[slot]);
        k.cpu1Temp[slot] = getNimbrelNodeCPU1Temp(m);
        k.cpu2Temp[slot] = getNimbrelNodeCPU2Temp(m);
        k.systemTemp[slot] = getNimbrelNodeSystemTemp(m);
    } else {
        getNodePN(m, k.nodePN[slot]);
        getNodeSN(m, k.nodeSN[slot]);
        getNodeIP(m, k.ip[slot]);
        getNodePower(m, k.power[slot]);
        getNodeCurrent(m, k.current[slot]);
        k.cpu1Temp[slot] = getNodeCPU1Temp(m);
        k.cpu2Temp[slot] = getNodeCPU2Temp(m);
        k.systemTemp[slot] = getNodeSystemTemp(m);
    }
}

KRLabel thisNodeLabel()
{
    const KorvaneMCU& k = korvaneMCU;
    return krNodeLabel(k.configID, k.bpLocation, k.nodeSize, k.nodeID);
}

}  // namespace

int krNodeSize(int configID)
{
    for (const ConfigRow& row : kConfigs) {
        if (row.configID == configID) return row.nodeSize;
    }
    return 0;
}

int krSlotNode(int configID, int slot)
{
    return slot == 1 && usesPositionTwo(configID) ? 2 : slot;
}

KRLabel krSlotLabel(int configID, BYTE bpLocation, int nodeSize, int slot)
{
    const LabelRule& rule = labelRule(configID, bpLocation, nodeSize);
    return {rule.letter, slot + rule.slotOffset};
}

KRLabel krNodeLabel(int configID, BYTE bpLocation, int nodeSize, int nodeID)
{
    const LabelRule& rule = labelRule(configID, bpLocation, nodeSize);
    return {rule.letter, nodeID + rule.idOffset};
}

BOOL getKorvaneMCU()
{
    if (!isSupportKorvaneCommand()) return 0;
    KorvaneMCU& k = korvaneMCU;
    k.configID = getConfigID();
    k.nodeSize = krNodeSize(k.configID);
    k.nodeID = getNodeID();
    if (isNimbrel) getNimbrelNodePresent(k.nimbrelPresent, sizeof k.nimbrelPresent);
    else k.present = getNodePresent();
    if (k.nodeID > 1 && usesPositionTwo(k.configID)) --k.nodeID;
    if (isNimbrel) getNimbrelNodePSOn(k.nimbrelNodePSOn, sizeof k.nimbrelNodePSOn);
    else k.pson = getNodePSOn();
    k.bpLocation = getBPLocation();
    getUserDefineSystemName(k.userDefineSystemName);
    getSystemPN(k.systemPN);
    getSystemSN(k.systemSN);
    getChassisPN(k.chassisPN);
    getChassisSN(k.chassisSN);
    getBackplanePN(k.backplanePN);
    getBackplaneSN(k.backplaneSN);
    getChassisLocation(k.chassisLocation);
    getMCUVersion(k.mcuVersion);
    getBPNRevision(k.bpnRevision);
    for (int i = 0; i < k.nodeSize; ++i) readSlot(i);
    return 1;
}

BOOL getKorvaneMCUNodeID()
{
    if (!isSupportKorvaneCommand()) return 0;
    KorvaneMCU& k = korvaneMCU;
    k.configID = getConfigID();
    k.nodeSize = krNodeSize(k.configID);
    k.nodeID = getNodeID();
    if (k.nodeID > 1 && usesPositionTwo(k.configID)) --k.nodeID;
    k.bpLocation = getBPLocation();
    return 1;
}

// ---- cells ----

const char* displayPsonString(int slot)
{
    if (!isPresent(slot)) return "";
    return isPowered(slot) ? "Active" : "Inactive";
}

void displayIP(int slot, char* buf)
{
    if (isPresent(slot)) ip_record2ip_addr(korvaneMCU.ip[slot], buf);
    else buf[0] = '\0';
}

void displayWatts(int slot, char* buf)
{
    if (!measured(slot, buf)) return;
    const BYTE* p = korvaneMCU.power[slot];
    if (p[0] == 0xFF && p[1] == 0xFF) snprintf(buf, 8, "N/A");
    else snprintf(buf, 8, "%dW", int(word16(p)));
}

void displayCurrent(int slot, char* buf)
{
    if (!measured(slot, buf)) return;
    const BYTE* c = korvaneMCU.current[slot];
    if (c[0] == 0xFF && c[1] == 0xFF) snprintf(buf, 8, "N/A");
    else snprintf(buf, 8, "%3.1fA", word16(c) / 10.0);
}

void displayCPU1Temp(int slot, char* buf) { temperature(slot, korvaneMCU.cpu1Temp[slot], buf); }
void displayCPU2Temp(int slot, char* buf) { temperature(slot, korvaneMCU.cpu2Temp[slot], buf); }
void displaySystemTemp(int slot, char* buf) { temperature(slot, korvaneMCU.systemTemp[slot], buf); }

void displayIPv6(int slot, char* buf)
{
    if (isPresent(slot)) ipv6_record2ipv6_addr(korvaneMCU.ipV6[slot], buf);
    else buf[0] = '\0';
}

void displayBPLocation(char* buf)
{
    BYTE bp = korvaneMCU.bpLocation;
    int config = korvaneMCU.configID;
    if (config == 8 || config == 12) snprintf(buf, 10, "%02Xh", bp);
    else if (bp == kBpLeft) snprintf(buf, 10, "Left");
    else if (bp == kBpRight) snprintf(buf, 10, "Right");
    else snprintf(buf, 10, "N/A (%02Xh)", bp);
}

// ---- printers ----

void printFormatedHeader()
{
    const char* format = "%4s | %-8s | %-15s | %5s | %7s | %4s | %4s | %6s\n";
    printf(format, " Node", "Power", "IP", "Watts", "Current", "CPU1", "CPU2", "System");
    printf(format, " ----", "--------", "---------------", "-----", "-------", "----", "----",
           "------");
}

void printFormatedString(int slot)
{
    const KorvaneMCU& k = korvaneMCU;
    KRLabel label = krSlotLabel(k.configID, k.bpLocation, k.nodeSize, slot);
    if (label.letter) printf(" %4c", letterOf(label.value));
    else printf(" %4d", label.value);
    char ip[kIpTextSize], watts[8], current[8], cpu1[8], cpu2[8], system[8];
    displayIP(slot, ip);
    displayWatts(slot, watts);
    displayCurrent(slot, current);
    displayCPU1Temp(slot, cpu1);
    displayCPU2Temp(slot, cpu2);
    displaySystemTemp(slot, system);
    printf(" | %-8s | %-15s | %5s | %7s | %4s | %4s | %6s\n", displayPsonString(slot), ip, watts,
           current, cpu1, cpu2, system);
}

void printNodeFormatedHeader()
{
    if (isNimbrel) {
        const char* format = "%2s | %-14s | %-15s | %-39s\n";
        printf(format, "No", "Node P/N", "Node S/N", "IPv6");
        printf(format, "--", "--------", "--------", "----");
    } else {
        const char* format = "%4s | %-24s | %-24s\n";
        printf(format, " Node", "Node P/N", "Node S/N");
        printf(format, " ----", "--------", "--------");
    }
}

void printNodeFormatedString(int slot)
{
    const KorvaneMCU& k = korvaneMCU;
    char label[16];
    formatLabel(krSlotLabel(k.configID, k.bpLocation, k.nodeSize, slot), label, sizeof label);
    // Node texts fill their 24 bytes: printed up to the first 00h, never beyond.
    const char* pn = reinterpret_cast<const char*>(k.nodePN[slot]);
    const char* sn = reinterpret_cast<const char*>(k.nodeSN[slot]);
    int width = int(kKrTextWidth);
    if (isNimbrel) {
        char ipv6[kIpv6TextSize];
        displayIPv6(slot, ipv6);
        printf("%2s | %-14.*s | %-15.*s | %-39s\n", label, width, pn, width, sn, ipv6);
    } else {
        printf(" %4s | %-24.*s | %-24.*s\n", label, width, pn, width, sn);
    }
}

void printFieldString()
{
    const KorvaneMCU& k = korvaneMCU;
    const char* label = "%-18s : ";
    printf(label, "Configuration ID");
    printf(k.configID == 33 || k.configID == 65 ? "%X\n" : "%d\n", k.configID);
    printf(label, "Current Node ID");
    char node[16];
    formatLabel(thisNodeLabel(), node, sizeof node);
    printf("%s\n", node);
    struct Text {
        const char* name;
        const BYTE* value;
    };
    const Text texts[] = {
        {"System Name", k.userDefineSystemName}, {"System P/N", k.systemPN},
        {"System S/N", k.systemSN},              {"Chassis P/N", k.chassisPN},
        {"Chassis S/N", k.chassisSN},            {"BackPlane P/N", k.backplanePN},
        {"BackPlane S/N", k.backplaneSN},
    };
    for (const Text& t : texts) printf("%-18s : %s\n", t.name, reinterpret_cast<const char*>(t.value));
    const BYTE* l = k.chassisLocation;
    printf("%-18s : %02X %02X %02X %02X %02X\n", "Chassis Location", l[0], l[1], l[2], l[3], l[4]);
    char bp[16];
    displayBPLocation(bp);
    printf("%-18s : %s\n", "BP Location", bp);
    printf("%-18s : %X.%02X\n", "MCU Version", k.mcuVersion[0], k.mcuVersion[1]);
    printf("%-18s : %X.%02X\n", "BPN Revision", k.bpnRevision[0], k.bpnRevision[1]);
}

void printNodeIDString()
{
    const KorvaneMCU& k = korvaneMCU;
    KRLabel label = k.configID == 5 ? KRLabel{true, k.nodeID} : thisNodeLabel();
    char text[16];
    formatLabel(label, text, sizeof text);
    printf("%s\n", text);
}
