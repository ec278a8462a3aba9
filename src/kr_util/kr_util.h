// The chassis controller (MCU) of the multi-node systems, reached through Master
// Write-Read on a private bus behind the BMC: its registers and node blocks, the field
// reads and writes, the full read into `korvaneMCU` and the node reports.
#pragma once

#include <cstddef>

#include "bvipmi.h"

// ---- access ----
extern BOOL isNimbrel;  // the controller answered as the Nimbrel variant (slave 86h)
extern BYTE mcuID;      // model id of a Korvane controller; picks the commit step

constexpr size_t kKrTextWidth = 24;        // part and serial numbers
constexpr size_t kKrSystemNameWidth = 20;  // the user-defined system name
constexpr int kKrMaxNodes = 12;

BYTE sendKorvane80hCommand(BYTE readCount, const BYTE* dataToWrite, int dataLength, BYTE* respBuf,
                           size_t respBufSize);
BYTE sendKorvane82hCommand(BYTE readCount, const BYTE* dataToWrite, int dataLength, BYTE* respBuf,
                           size_t respBufSize);
BYTE sendKorvane86hCommand(BYTE readCount, const BYTE* dataToWrite, int dataLength, BYTE* respBuf,
                           size_t respBufSize);
BYTE sendNimbrelKorvane82hCommand(BYTE readCount, BYTE page, const BYTE* dataToWrite,
                                  int dataLength, BYTE* respBuf, size_t respBufSize);
BYTE sendNimbrelKorvane84hCommand(BYTE readCount, BYTE page, const BYTE* dataToWrite,
                                  int dataLength, BYTE* respBuf, size_t respBufSize);

// 1 when a controller answered (isNimbrel and mcuID set). Completion code D4h on the
// first identification read ends the run (11).
BOOL isSupportKorvaneCommand();

// Register readers: the byte, 0 when the read fails.
BYTE getNodeID();
BYTE getConfigID();
BYTE getBPLocation();
BYTE getNodePresent();
BYTE getNodePSOn();
// The same reads with their completion code; *value is unchanged on a failure.
BYTE readNodeID(BYTE* value);
BYTE readConfigID(BYTE* value);

void getNimbrelNodePresent(BYTE* buf, size_t size);
void getNimbrelNodePSOn(BYTE* buf, size_t size);
void getMCUVersion(BYTE* out);       // 2 bytes
void getBPNRevision(BYTE* out);      // 2 bytes
void getChassisLocation(BYTE* out);  // 5 bytes
// Chassis texts: out holds width + 1 bytes; unchanged when the read fails. Each returns
// the read's completion code.
BYTE getUserDefineSystemName(BYTE* out);
BYTE getSystemPN(BYTE* out);
BYTE getSystemSN(BYTE* out);
BYTE getChassisPN(BYTE* out);
BYTE getChassisSN(BYTE* out);
BYTE getBackplanePN(BYTE* out);
BYTE getBackplaneSN(BYTE* out);

// Node readers of node index n; texts fill 24 bytes (not terminated); the text readers
// return the read's completion code.
BYTE getNodePN(int n, BYTE* out);
BYTE getNodeSN(int n, BYTE* out);
void getNodeIP(int n, BYTE* out);       // 4 bytes
void getNodePower(int n, BYTE* out);    // 2 bytes
void getNodeCurrent(int n, BYTE* out);  // 2 bytes
BYTE getNodeCPU1Temp(int n);
BYTE getNodeCPU2Temp(int n);
BYTE getNodeSystemTemp(int n);
BYTE getNimbrelNodePN(int n, BYTE* out);
BYTE getNimbrelNodeSN(int n, BYTE* out);
void getNimbrelNodeIP(int n, BYTE* out);
void getNimbrelNodePower(int n, BYTE* out);
void getNimbrelNodeCurrent(int n, BYTE* out);
BYTE getNimbrelNodeCPU1Temp(int n);
BYTE getNimbrelNodeCPU2Temp(int n);
BYTE getNimbrelNodeSystemTemp(int n);
void getNimbrelNodeIPV6(int n, BYTE* out);  // 16 bytes

// Writers: the value write, then the commit step of the controller; the completion code
// of the first request that failed (0 when all were accepted).
BYTE set80hValue(const char* value, size_t length, BYTE startAddress);
BYTE set86hValue(const char* value, size_t length, BYTE startAddress);
BYTE set82hValue(const char* value, size_t length, BYTE startAddress);
BYTE setNimbrel82hValue(const char* value, size_t length, BYTE page, BYTE startAddress);
BYTE setUserDefineSystemName(const char* value);
BYTE setSystemPN(const char* value);
BYTE setSystemSN(const char* value);
BYTE setChassisPN(const char* value);
BYTE setChassisSN(const char* value);
BYTE setBackplanePN(const char* value);
BYTE setBackplaneSN(const char* value);
BYTE setNodePN(int n, const char* value);
BYTE setNodeSN(int n, const char* value);
BYTE setNimbrelNodePN(int n, const char* value);
BYTE setNimbrelNodeSN(int n, const char* value);

// Pure rules of the controller's reads and writes (also used by the unit tests).
// A chassis text read of `width` bytes into dest (width + 1 bytes).
void decodeChassisText(const BYTE* raw, size_t width, BYTE* dest);
// A node text read of 24 bytes into dest (24 bytes, every FFh byte made 00h).
void decodeNodeText(const BYTE* raw, BYTE* dest);
// The register byte of field `offset` in node n's block.
BYTE nodeRegister(int n, BYTE offset);
// The commit write of a Korvane model after a value write at startRegister:
// false when the model has none. *pauseMs is the pause before it.
bool korvaneCommit(BYTE model, BYTE startRegister, BYTE commit[2], unsigned* pauseMs);

// ---- fields ----
enum KRField {
    kKRSystemName,
    kKRSystemPN,
    kKRSystemSN,
    kKRChassisPN,
    kKRChassisSN,
    kKRBackplanePN,
    kKRBackplaneSN,
    kKRNodePN,
    kKRNodeSN,
};
// The field of a field word (exact, lower case); -1 when none.
int krFieldOfWord(const char* word);
// The widest value the field takes (20 or 24).
size_t krFieldWidth(int field);

// 0: no controller. Else prints the field and returns 1. Ends the process (11) when the
// field's read fails, or when this node's ID cannot be read or lies outside the chassis
// configuration.
BOOL getKRField(int field);
// 0: no controller. Else writes the field, prints "Done" and returns 1. Ends the process
// on a refused write (11), a node field of configuration 33 or 65 (13), or an unusable
// node ID (11).
BOOL setKRField(int field, const char* value);

// ---- reports ----
struct KorvaneMCU {
    int configID;
    int nodeSize;
    BYTE nodeID;
    BYTE present;
    BYTE nimbrelPresent[2];
    BYTE pson;
    BYTE nimbrelNodePSOn[3];
    BYTE userDefineSystemName[kKrSystemNameWidth + 1];
    BYTE systemPN[kKrTextWidth + 1];
    BYTE systemSN[kKrTextWidth + 1];
    BYTE chassisPN[kKrTextWidth + 1];
    BYTE chassisSN[kKrTextWidth + 1];
    BYTE backplanePN[kKrTextWidth + 1];
    BYTE backplaneSN[kKrTextWidth + 1];
    BYTE mcuVersion[2];
    BYTE chassisLocation[5];
    BYTE bpLocation;
    BYTE bpnRevision[2];
    BYTE nodePN[kKrMaxNodes][kKrTextWidth];
    BYTE nodeSN[kKrMaxNodes][kKrTextWidth];
    BYTE ip[kKrMaxNodes][4];
    BYTE ipV6[kKrMaxNodes][16];
    BYTE power[kKrMaxNodes][2];
    BYTE current[kKrMaxNodes][2];
    BYTE cpu1Temp[kKrMaxNodes];
    BYTE cpu2Temp[kKrMaxNodes];
    BYTE systemTemp[kKrMaxNodes];
};
extern KorvaneMCU korvaneMCU;

// Number of node slots of a configuration ID (0 for one the table does not know).
int krNodeSize(int configID);
// Controller node index of slot i.
int krSlotNode(int configID, int slot);

BOOL getKorvaneMCU();
BOOL getKorvaneMCUNodeID();

// A node label: a number or a capital letter.
struct KRLabel {
    bool letter;
    int value;  // the number, or the letter's place (A = 1)
};
KRLabel krSlotLabel(int configID, BYTE bpLocation, int nodeSize, int slot);
KRLabel krNodeLabel(int configID, BYTE bpLocation, int nodeSize, int nodeID);

// Cells of slot i of korvaneMCU.
const char* displayPsonString(int slot);
void displayIP(int slot, char* buf);        // 16 bytes
void displayWatts(int slot, char* buf);     // 8 bytes
void displayCurrent(int slot, char* buf);   // 8 bytes
void displayCPU1Temp(int slot, char* buf);  // 8 bytes
void displayCPU2Temp(int slot, char* buf);
void displaySystemTemp(int slot, char* buf);
void displayIPv6(int slot, char* buf);      // 40 bytes
void displayBPLocation(char* buf);          // 10 bytes or more

void printFormatedHeader();
void printFormatedString(int slot);
void printNodeFormatedHeader();
void printNodeFormatedString(int slot);
void printFieldString();
void printNodeIDString();
