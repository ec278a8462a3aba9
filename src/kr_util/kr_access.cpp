// Access to the chassis controller: the Master Write-Read requests at its slave
// addresses, the detection of the controller and its variant, the register and node
// readers and the text writers with each model's commit step.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "kr_util.h"

BOOL isNimbrel = 0;
BYTE mcuID = 0;

namespace {

constexpr BYTE kCcInsufficientPrivilege = 0xD4;

// The private bus: channel 0, bus 3, private-bus flag.
constexpr BYTE busID = 0x07;
constexpr BYTE slaveAddr80h = 0x80;  // controller registers (Korvane)
constexpr BYTE slaveAddr82h = 0x82;  // node blocks
constexpr BYTE slaveAddr84h = 0x84;  // node IPv6 addresses (Nimbrel)
constexpr BYTE slaveAddr86h = 0x86;  // controller registers (Nimbrel)

constexpr BYTE kRegNodeID = 0x00;
constexpr BYTE kRegPresent = 0x01;
constexpr BYTE kRegPSOn = 0x11;
constexpr BYTE kRegSystemName = 0x29;
constexpr BYTE kRegCommit = 0x3F;
constexpr BYTE kRegSystemPN = 0x41;
constexpr BYTE kRegSystemSN = 0x61;
constexpr BYTE kRegBPNRevision = 0x7B;
constexpr BYTE kRegChassisPN = 0x81;
constexpr BYTE kRegChassisSN = 0xA1;
constexpr BYTE kRegChassisLocation = 0xBB;
constexpr BYTE kRegBackplanePN = 0xC1;
constexpr BYTE kRegBackplaneSN = 0xE1;
constexpr BYTE kRegBPLocation = 0xFB;
constexpr BYTE kRegConfigID = 0xFC;
constexpr BYTE kRegMCUID = 0xFD;
constexpr BYTE kRegMCUVersion = 0xFE;

constexpr BYTE kNimbrelID = 0xAC;
constexpr BYTE kKorvaneModels[] = {0xA5, 0xA6, 0xA7, 0xA8, 0xB1, 0xB2, 0xB3, 0xC0};

constexpr BYTE kNodePN = 0x00;
constexpr BYTE kNodeSN = 0x18;
constexpr BYTE kNodeIP = 0x30;
constexpr BYTE kNodePower = 0x34;
constexpr BYTE kNodeCurrent = 0x36;
constexpr BYTE kNodeCPU1 = 0x38;
constexpr BYTE kNodeCPU2 = 0x39;
constexpr BYTE kNodeSystem = 0x3A;
constexpr int kNodesPerPage = 4;
constexpr size_t kIpv6Bytes = 16;

// Commit step of a Korvane model after a text write at slave 80h.
enum class Commit { Byte, Pause, PreviousRegister };
struct CommitRule {
    BYTE model;
    Commit kind;
    BYTE value;
};
constexpr CommitRule kCommitRules[] = {
    {0xA6, Commit::Byte, 0x0B}, {0xA7, Commit::Byte, 0x0B}, {0xA8, Commit::Byte, 0x0B},
    {0xB2, Commit::Byte, 0x0B}, {0xC0, Commit::Byte, 0x0B}, {0xB1, Commit::Byte, 0x01},
    {0xB3, Commit::Pause, 0x0A}, {0xA5, Commit::PreviousRegister, 0x00},
};
constexpr unsigned kB3CommitPauseMs = 1500;

// One Master Write-Read on the private bus: the write bytes are (the page,) then
// dataToWrite; at most respBufSize bytes of the answer are kept.
BYTE privateBusRequest(BYTE slave, BYTE readCount, const BYTE* page, const BYTE* dataToWrite,
                       int dataLength, BYTE* respBuf, size_t respBufSize)
{
    BYTE data[kMaxRequestData];
    int n = 0;
    if (page) data[n++] = *page;
    if (dataLength < 0 || dataLength > kMaxRequestData - n) return kCcDriverFailure;
    if (dataLength) memcpy(data + n, dataToWrite, size_t(dataLength));
    n += dataLength;
    DWORD len = 0;
    return masterWriteRead(busID, slave, readCount, data, n, respBuf, respBufSize, &len);
}

// A request at the controller's register slave (80h or 86h) or at its node blocks (82h,
// with the page byte on Nimbrel).
BYTE sendRegisterCommand(BYTE slave, BYTE readCount, const BYTE* dataToWrite, int dataLength,
                         BYTE* respBuf, size_t respBufSize)
{
    return slave == slaveAddr86h
               ? sendKorvane86hCommand(readCount, dataToWrite, dataLength, respBuf, respBufSize)
               : sendKorvane80hCommand(readCount, dataToWrite, dataLength, respBuf, respBufSize);
}

BYTE sendNodeCommand(bool nimbrel, int n, BYTE readCount, const BYTE* dataToWrite, int dataLength,
                     BYTE* respBuf, size_t respBufSize)
{
    if (!nimbrel) return sendKorvane82hCommand(readCount, dataToWrite, dataLength, respBuf, respBufSize);
    return sendNimbrelKorvane82hCommand(readCount, BYTE(n / kNodesPerPage), dataToWrite, dataLength,
                                        respBuf, respBufSize);
}

BYTE registerSlave() { return isNimbrel ? slaveAddr86h : slaveAddr80h; }

// Reads `width` bytes of register `reg` at the controller's register slave into a
// zero-filled buffer of that size.
BYTE readRegister(BYTE slave, BYTE reg, BYTE* buf, size_t width)
{
    memset(buf, 0, width);
    return sendRegisterCommand(slave, BYTE(width), &reg, 1, buf, width);
}

BYTE readByte(BYTE slave, BYTE reg, BYTE* value)
{
    BYTE b = 0;
    BYTE cc = readRegister(slave, reg, &b, 1);
    if (cc == 0) *value = b;
    return cc;
}

BYTE byteOrZero(BYTE slave, BYTE reg)
{
    BYTE value = 0;
    readByte(slave, reg, &value);
    return value;
}

// A number of `width` bytes into out; unchanged on a failure.
void readNumber(BYTE reg, BYTE* out, size_t width)
{
    BYTE buf[8];
    if (readRegister(registerSlave(), reg, buf, width) == 0) memcpy(out, buf, width);
}

BYTE readChassisText(BYTE reg, size_t width, BYTE* out)
{
    BYTE buf[kKrTextWidth];
    BYTE cc = readRegister(registerSlave(), reg, buf, width);
    if (cc == 0) decodeChassisText(buf, width, out);
    return cc;
}

// Node field `offset` of node n, `width` bytes, into a zero-filled buffer.
BYTE readNodeField(bool nimbrel, int n, BYTE offset, BYTE* buf, size_t width)
{
    memset(buf, 0, width);
    BYTE reg = nodeRegister(n, offset);
    return sendNodeCommand(nimbrel, n, BYTE(width), &reg, 1, buf, width);
}

BYTE nodeText(bool nimbrel, int n, BYTE offset, BYTE* out)
{
    BYTE buf[kKrTextWidth];
    BYTE cc = readNodeField(nimbrel, n, offset, buf, sizeof buf);
    if (cc == 0) decodeNodeText(buf, out);
    return cc;
}

void nodeNumber(bool nimbrel, int n, BYTE offset, BYTE* out, size_t width)
{
    BYTE buf[4];
    if (readNodeField(nimbrel, n, offset, buf, width) == 0) memcpy(out, buf, width);
}

BYTE nodeByte(bool nimbrel, int n, BYTE offset)
{
    BYTE b = 0;
    return readNodeField(nimbrel, n, offset, &b, 1) == 0 ? b : 0;
}

// The write bytes of a text field: register, then the text cut or padded with 00h to
// `width` bytes.
int textWrite(const char* value, size_t length, size_t width, BYTE startAddress, BYTE* out)
{
    out[0] = startAddress;
    memset(out + 1, 0, width);
    memcpy(out + 1, value, length < width ? length : width);
    return int(width + 1);
}


size_t widthOfRegister(BYTE startAddress)
{
    return startAddress == kRegSystemName ? kKrSystemNameWidth : kKrTextWidth;
}

}  // namespace

// ---- pure rules ----

void decodeChassisText(const BYTE* raw, size_t width, BYTE* dest)
{
    if (raw[0] == 0xFF) {
        memcpy(dest, "(Empty)", sizeof "(Empty)");
        return;
    }
    for (size_t i = 0; i < width; ++i) dest[i] = (i > 0 && raw[i] == 0xFF) ? 0x00 : raw[i];
    dest[width] = 0x00;
}

void decodeNodeText(const BYTE* raw, BYTE* dest)
{
    for (size_t i = 0; i < kKrTextWidth; ++i) dest[i] = raw[i] == 0xFF ? 0x00 : raw[i];
}

BYTE nodeRegister(int n, BYTE offset)
{
    return BYTE((unsigned(n) * 64u + offset) % 256u);
}

bool korvaneCommit(BYTE model, BYTE startRegister, BYTE commit[2], unsigned* pauseMs)
{
    *pauseMs = 0;
    for (const CommitRule& rule : kCommitRules) {
        if (rule.model != model) continue;
        commit[0] = kRegCommit;
        commit[1] = rule.value;
        if (rule.kind == Commit::Pause) *pauseMs = kB3CommitPauseMs;
        if (rule.kind == Commit::PreviousRegister) {
            commit[0] = BYTE(startRegister - 1);
            commit[1] = BYTE(startRegister - 1);
        }
        return true;
    }
    return false;
}

// ---- senders ----

BYTE sendKorvane80hCommand(BYTE readCount, const BYTE* dataToWrite, int dataLength, BYTE* respBuf,
                           size_t respBufSize)
{
    return privateBusRequest(slaveAddr80h, readCount, nullptr, dataToWrite, dataLength, respBuf,
                           respBufSize);
}

BYTE sendKorvane82hCommand(BYTE readCount, const BYTE* dataToWrite, int dataLength, BYTE* respBuf,
                           size_t respBufSize)
{
    return privateBusRequest(slaveAddr82h, readCount, nullptr, dataToWrite, dataLength, respBuf,
                           respBufSize);
}

BYTE sendKorvane86hCommand(BYTE readCount, const BYTE* dataToWrite, int dataLength, BYTE* respBuf,
                           size_t respBufSize)
{
    return privateBusRequest(slaveAddr86h, readCount, nullptr, dataToWrite, dataLength, respBuf,
                           respBufSize);
}

BYTE sendNimbrelKorvane82hCommand(BYTE readCount, BYTE page, const BYTE* dataToWrite,
                                  int dataLength, BYTE* respBuf, size_t respBufSize)
{
    return privateBusRequest(slaveAddr82h, readCount, &page, dataToWrite, dataLength, respBuf,
                           respBufSize);
}

BYTE sendNimbrelKorvane84hCommand(BYTE readCount, BYTE page, const BYTE* dataToWrite,
                                  int dataLength, BYTE* respBuf, size_t respBufSize)
{
    return privateBusRequest(slaveAddr84h, readCount, &page, dataToWrite, dataLength, respBuf,
                           respBufSize);
}

// ---- detection ----

BOOL isSupportKorvaneCommand()
{
    isNimbrel = 0;
    BYTE id = 0;
    BYTE cc = readByte(slaveAddr80h, kRegMCUID, &id);
    if (cc == kCcInsufficientPrivilege) {
        printGetErrorMessage("Korvane information", cc);
        exit(kExitBmcFailed);
    }
    if (cc == 0) {
        for (BYTE model : kKorvaneModels) {
            if (model != id) continue;
            mcuID = id;
            BYTE config = 0;
            return readByte(slaveAddr80h, kRegConfigID, &config) == 0;
        }
    }
    id = 0;
    if (readByte(slaveAddr86h, kRegMCUID, &id) != 0 || id != kNimbrelID) return 0;
    isNimbrel = 1;
    BYTE config = 0;
    return readByte(slaveAddr86h, kRegConfigID, &config) == 0;
}

// ---- register readers ----

BYTE readNodeID(BYTE* value) { return readByte(registerSlave(), kRegNodeID, value); }
BYTE readConfigID(BYTE* value) { return readByte(registerSlave(), kRegConfigID, value); }

BYTE getNodeID() { return byteOrZero(registerSlave(), kRegNodeID); }
BYTE getConfigID() { return byteOrZero(registerSlave(), kRegConfigID); }
BYTE getBPLocation() { return byteOrZero(registerSlave(), kRegBPLocation); }
BYTE getNodePresent() { return byteOrZero(slaveAddr80h, kRegPresent); }
BYTE getNodePSOn() { return byteOrZero(slaveAddr80h, kRegPSOn); }

void getNimbrelNodePresent(BYTE* buf, size_t size)
{
    BYTE raw[2];
    if (readRegister(slaveAddr86h, kRegPresent, raw, sizeof raw) == 0)
        memcpy(buf, raw, size < sizeof raw ? size : sizeof raw);
}

void getNimbrelNodePSOn(BYTE* buf, size_t size)
{
    BYTE raw[4];
    if (readRegister(slaveAddr86h, kRegPSOn, raw, sizeof raw) == 0)
        memcpy(buf, raw, size < sizeof raw ? size : sizeof raw);
}

void getMCUVersion(BYTE* out) { readNumber(kRegMCUVersion, out, 2); }
void getBPNRevision(BYTE* out) { readNumber(kRegBPNRevision, out, 2); }
void getChassisLocation(BYTE* out) { readNumber(kRegChassisLocation, out, 5); }

BYTE getUserDefineSystemName(BYTE* out) { return readChassisText(kRegSystemName, kKrSystemNameWidth, out); }
BYTE getSystemPN(BYTE* out) { return readChassisText(kRegSystemPN, kKrTextWidth, out); }
BYTE getSystemSN(BYTE* out) { return readChassisText(kRegSystemSN, kKrTextWidth, out); }
BYTE getChassisPN(BYTE* out) { return readChassisText(kRegChassisPN, kKrTextWidth, out); }
BYTE getChassisSN(BYTE* out) { return readChassisText(kRegChassisSN, kKrTextWidth, out); }
BYTE getBackplanePN(BYTE* out) { return readChassisText(kRegBackplanePN, kKrTextWidth, out); }
BYTE getBackplaneSN(BYTE* out) { return readChassisText(kRegBackplaneSN, kKrTextWidth, out); }

// ---- node readers ----

BYTE getNodePN(int n, BYTE* out) { return nodeText(false, n, kNodePN, out); }
BYTE getNodeSN(int n, BYTE* out) { return nodeText(false, n, kNodeSN, out); }
void getNodeIP(int n, BYTE* out) { nodeNumber(false, n, kNodeIP, out, 4); }
void getNodePower(int n, BYTE* out) { nodeNumber(false, n, kNodePower, out, 2); }
void getNodeCurrent(int n, BYTE* out) { nodeNumber(false, n, kNodeCurrent, out, 2); }
BYTE getNodeCPU1Temp(int n) { return nodeByte(false, n, kNodeCPU1); }
BYTE getNodeCPU2Temp(int n) { return nodeByte(false, n, kNodeCPU2); }
BYTE getNodeSystemTemp(int n) { return nodeByte(false, n, kNodeSystem); }
BYTE getNimbrelNodePN(int n, BYTE* out) { return nodeText(true, n, kNodePN, out); }
BYTE getNimbrelNodeSN(int n, BYTE* out) { return nodeText(true, n, kNodeSN, out); }
void getNimbrelNodeIP(int n, BYTE* out) { nodeNumber(true, n, kNodeIP, out, 4); }
void getNimbrelNodePower(int n, BYTE* out) { nodeNumber(true, n, kNodePower, out, 2); }
void getNimbrelNodeCurrent(int n, BYTE* out) { nodeNumber(true, n, kNodeCurrent, out, 2); }
BYTE getNimbrelNodeCPU1Temp(int n) { return nodeByte(true, n, kNodeCPU1); }
BYTE getNimbrelNodeCPU2Temp(int n) { return nodeByte(true, n, kNodeCPU2); }
BYTE getNimbrelNodeSystemTemp(int n) { return nodeByte(true, n, kNodeSystem); }

void getNimbrelNodeIPV6(int n, BYTE* out)
{
    BYTE buf[kIpv6Bytes] = {};
    const BYTE reg = 0x00;
    if (sendNimbrelKorvane84hCommand(BYTE(kIpv6Bytes), BYTE(n), &reg, 1, buf, sizeof buf) == 0)
        memcpy(out, buf, kIpv6Bytes);
}

// ---- writers ----

BYTE set80hValue(const char* value, size_t length, BYTE startAddress)
{
    BYTE bytes[kKrTextWidth + 1];
    int n = textWrite(value, length, widthOfRegister(startAddress), startAddress, bytes);
    BYTE cc = sendKorvane80hCommand(0x00, bytes, n, nullptr, 0);
    BYTE commit[2];
    unsigned pauseMs = 0;
    if (!korvaneCommit(mcuID, startAddress, commit, &pauseMs)) return cc;
    if (pauseMs) bv_sleep(pauseMs);
    // The commit goes whatever became of the value write; the first refusal is reported.
    BYTE commitCc = sendKorvane80hCommand(0x00, commit, sizeof commit, nullptr, 0);
    return cc != 0 ? cc : commitCc;
}

BYTE set86hValue(const char* value, size_t length, BYTE startAddress)
{
    BYTE bytes[kKrTextWidth + 1];
    int n = textWrite(value, length, widthOfRegister(startAddress), startAddress, bytes);
    BYTE cc = sendKorvane86hCommand(0x00, bytes, n, nullptr, 0);
    const BYTE commit[2] = {kRegCommit, 0x00};
    BYTE commitCc = sendKorvane86hCommand(0x00, commit, sizeof commit, nullptr, 0);
    return cc != 0 ? cc : commitCc;
}

BYTE set82hValue(const char* value, size_t length, BYTE startAddress)
{
    BYTE bytes[kKrTextWidth + 1];
    int n = textWrite(value, length, kKrTextWidth, startAddress, bytes);
    return sendKorvane82hCommand(0x00, bytes, n, nullptr, 0);
}

BYTE setNimbrel82hValue(const char* value, size_t length, BYTE page, BYTE startAddress)
{
    BYTE bytes[kKrTextWidth + 1];
    int n = textWrite(value, length, kKrTextWidth, startAddress, bytes);
    return sendNimbrelKorvane82hCommand(0x00, page, bytes, n, nullptr, 0);
}

namespace {

BYTE setChassisText(const char* value, BYTE reg)
{
    size_t length = strlen(value);
    return isNimbrel ? set86hValue(value, length, reg) : set80hValue(value, length, reg);
}

}  // namespace

BYTE setUserDefineSystemName(const char* value) { return setChassisText(value, kRegSystemName); }
BYTE setSystemPN(const char* value) { return setChassisText(value, kRegSystemPN); }
BYTE setSystemSN(const char* value) { return setChassisText(value, kRegSystemSN); }
BYTE setChassisPN(const char* value) { return setChassisText(value, kRegChassisPN); }
BYTE setChassisSN(const char* value) { return setChassisText(value, kRegChassisSN); }
BYTE setBackplanePN(const char* value) { return setChassisText(value, kRegBackplanePN); }
BYTE setBackplaneSN(const char* value) { return setChassisText(value, kRegBackplaneSN); }

BYTE setNodePN(int n, const char* value)
{
    return set82hValue(value, strlen(value), nodeRegister(n, kNodePN));
}

BYTE setNodeSN(int n, const char* value)
{
    return set82hValue(value, strlen(value), nodeRegister(n, kNodeSN));
}

BYTE setNimbrelNodePN(int n, const char* value)
{
    return setNimbrel82hValue(value, strlen(value), BYTE(n / kNodesPerPage), nodeRegister(n, kNodePN));
}

BYTE setNimbrelNodeSN(int n, const char* value)
{
    return setNimbrel82hValue(value, strlen(value), BYTE(n / kNodesPerPage), nodeRegister(n, kNodeSN));
}
