// One text field of the chassis controller, read or written: the chassis-wide texts and
// the part and serial number of the node the tool runs on.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "kr_util.h"

namespace {

struct FieldRow {
    const char* word;
    const char* name;
    size_t width;
    BYTE (*read)(BYTE* out);
    BYTE (*write)(const char* value);
};

// Node fields have no chassis reader or writer: they go to this node's block.
constexpr FieldRow kFields[] = {
    {"systemname", "System Name", kKrSystemNameWidth, getUserDefineSystemName, setUserDefineSystemName},
    {"systempn", "System P/N", kKrTextWidth, getSystemPN, setSystemPN},
    {"systemsn", "System S/N", kKrTextWidth, getSystemSN, setSystemSN},
    {"chassispn", "Chassis P/N", kKrTextWidth, getChassisPN, setChassisPN},
    {"chassissn", "Chassis S/N", kKrTextWidth, getChassisSN, setChassisSN},
    {"backplanepn", "BackPlane P/N", kKrTextWidth, getBackplanePN, setBackplanePN},
    {"backplanesn", "BackPlane S/N", kKrTextWidth, getBackplaneSN, setBackplaneSN},
    {"nodepn", "Node P/N", kKrTextWidth, nullptr, nullptr},
    {"nodesn", "Node S/N", kKrTextWidth, nullptr, nullptr},
};
constexpr int kFieldCount = int(sizeof kFields / sizeof kFields[0]);

constexpr int kConfigFruNodes33 = 33;
constexpr int kConfigFruNodes65 = 65;

bool isNodeField(int field) { return field == kKRNodePN || field == kKRNodeSN; }

// The node index of this node: its ID as the controller reports it, less one. A node ID
// that cannot be read, or one whose block the chassis configuration does not have, ends
// the run: reading or writing there would reach another node's block.
int thisNodeIndex(BYTE configID)
{
    BYTE nodeID = 0;
    BYTE cc = readNodeID(&nodeID);
    if (cc != 0) {
        printGetErrorMessage("node ID", cc);
        exit(kExitBmcFailed);
    }
    int n = (int(nodeID) - 1) & 0xFF;
    int slots = krNodeSize(configID);
    for (int i = 0; i < slots; ++i) {
        if (krSlotNode(configID, i) == n) return n;
    }
    fprintf(stderr, "Node ID %d is not a node of the chassis configuration %d.\n", nodeID,
            configID);
    exit(kExitBmcFailed);
}

BYTE configOrExit()
{
    BYTE config = 0;
    BYTE cc = readConfigID(&config);
    if (cc != 0) {
        printGetErrorMessage("configuration ID", cc);
        exit(kExitBmcFailed);
    }
    return config;
}

}  // namespace

int krFieldOfWord(const char* word)
{
    for (int i = 0; i < kFieldCount; ++i) {
        if (strcmp(word, kFields[i].word) == 0) return i;
    }
    return -1;
}

size_t krFieldWidth(int field) { return kFields[field].width; }

BOOL getKRField(int field)
{
    if (!isSupportKorvaneCommand()) return 0;
    BYTE buf[kKrTextWidth + 1] = {};
    BYTE cc = 0;
    if (isNodeField(field)) {
        int n = thisNodeIndex(configOrExit());
        if (field == kKRNodePN) cc = isNimbrel ? getNimbrelNodePN(n, buf) : getNodePN(n, buf);
        else cc = isNimbrel ? getNimbrelNodeSN(n, buf) : getNodeSN(n, buf);
    } else {
        cc = kFields[field].read(buf);
    }
    // A read that failed is no empty field: a script must not take the blank for the value.
    if (cc != 0) {
        printGetErrorMessage(kFields[field].name, cc);
        exit(kExitBmcFailed);
    }
    printf("%s\n", reinterpret_cast<const char*>(buf));
    return 1;
}

BOOL setKRField(int field, const char* value)
{
    if (!isSupportKorvaneCommand()) return 0;
    BYTE cc = 0;
    if (isNodeField(field)) {
        BYTE config = configOrExit();
        if (config == kConfigFruNodes33 || config == kConfigFruNodes65) {
            printf("Please use the \"-fru BP or BS\" command to modify the node P/N or S/N.");
            exit(kExitNotSupported);
        }
        int n = thisNodeIndex(config);
        if (field == kKRNodePN) cc = isNimbrel ? setNimbrelNodePN(n, value) : setNodePN(n, value);
        else cc = isNimbrel ? setNimbrelNodeSN(n, value) : setNodeSN(n, value);
    } else {
        cc = kFields[field].write(value);
    }
    if (cc != 0) {
        printSetErrorMessage(kFields[field].name, cc);
        exit(kExitBmcFailed);
    }
    printf("Done\n");
    return 1;
}
