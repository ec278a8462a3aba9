// Node information of the SBB midplane: the presence register (bus 0Bh, slave 72h) and
// the two node records (bus 07h, slave 56h; node A at register 00h, node B at 80h).
#include "generic_util_sbb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"

namespace {

constexpr BYTE kPresenceBus = 0x0B, kPresenceSlave = 0x72, kPresenceRegister = 0x00;
constexpr BYTE kNodeBus = 0x07, kNodeSlave = 0x56;
constexpr BYTE kNodeBase[2] = {0x00, 0x80};
constexpr BYTE kThisNodeBit = 0x01;   // 0: the tool runs on node A, 1: on node B
constexpr BYTE kOtherPresent = 0x10;  // the other node is present

// The pieces of a node record in their read order: offset, size, where they go.
struct Piece {
    BYTE offset;
    BYTE size;
    size_t at;  // offset of the slot in SBBNodeInfo
};
constexpr Piece kPieces[] = {
    {0x00, 24, offsetof(SBBNodeInfo, partNumber)},
    {0x18, 24, offsetof(SBBNodeInfo, serialNumber)},
    {0x30, 4, offsetof(SBBNodeInfo, ip)},
    {0x34, 2, offsetof(SBBNodeInfo, power)},
    {0x36, 2, offsetof(SBBNodeInfo, current)},
    {0x38, 1, offsetof(SBBNodeInfo, cpu1Temp)},
    {0x39, 1, offsetof(SBBNodeInfo, cpu2Temp)},
    {0x3A, 1, offsetof(SBBNodeInfo, systemTemp)},
    {0x3B, 1, offsetof(SBBNodeInfo, powerState)},
    {0x3C, 1, offsetof(SBBNodeInfo, postCode)},
    {0x3D, 2, offsetof(SBBNodeInfo, bmcVersion)},
    {0x3F, 1, offsetof(SBBNodeInfo, bmcBuild)},
    {0x40, 6, offsetof(SBBNodeInfo, mac)},
    {0x50, 16, offsetof(SBBNodeInfo, ipv6)},
    {0x60, 8, offsetof(SBBNodeInfo, biosVersion)},
    {0x68, 3, offsetof(SBBNodeInfo, cpldVersion)},
};

const char* orNA(const BYTE* text)
{
    return text[0] ? reinterpret_cast<const char*>(text) : "N/A";
}

}  // namespace

BYTE getSBBInfoCommand(BYTE channel, BYTE slaveAddress, BYTE readCount, BYTE offset,
                       BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    DWORD len = 0;
    return masterWriteRead(channel, slaveAddress, readCount, &offset, 1, respBuf, respBufSize,
                           respLength ? respLength : &len);
}

int sbbPieceCount() { return int(sizeof kPieces / sizeof kPieces[0]); }

void storeSBBPiece(SBBNodeInfo* info, int piece, const BYTE* answer, size_t length)
{
    const Piece& p = kPieces[piece];
    // The slot keeps the piece's size; a text's terminator after it stays 00h.
    BYTE* slot = reinterpret_cast<BYTE*>(info) + p.at;
    memset(slot, 0, p.size);
    memcpy(slot, answer, length < p.size ? length : p.size);
}

BYTE readSBBNodeInfo(int node, SBBNodeInfo* info)
{
    memset(info, 0, sizeof *info);
    for (int i = 0; i < sbbPieceCount(); ++i) {
        const Piece& p = kPieces[i];
        BYTE answer[kMaxResponseData];
        DWORD len = 0;
        BYTE cc = getSBBInfoCommand(kNodeBus, kNodeSlave, p.size, BYTE(kNodeBase[node] + p.offset),
                                    answer, sizeof answer, &len);
        if (cc != 0) return cc;
        storeSBBPiece(info, i, answer, len < sizeof answer ? size_t(len) : sizeof answer);
    }
    return 0;
}

void printSBBNode(int node, BYTE presence, const SBBNodeInfo& info, const char* productSN)
{
    const char* row = "%-24s | %s\n";
    printf("Node %c\n", node == 0 ? 'A' : 'B');
    printf(row, "------------------------", "--------");
    const char* status = "Not Present";
    if ((presence & kThisNodeBit) == node) status = "Present (*)";
    else if (presence & kOtherPresent) status = "Present";
    printf(row, "Status", status);
    printf(row, "Power State", info.powerState == 1 ? "On" : "Off");
    printf("%-24s | %d %s\n", "DC Output Power", info.power[0] | (info.power[1] << 8), "W");
    printf("%-24s | %.1f A\n", "DC Output Current", (info.current[0] | (info.current[1] << 8)) / 10.0);
    printf("%-24s | %d %s\n", "CPU", info.cpu1Temp, "C");
    printf("%-24s | %d %s\n", "System Temperature", info.systemTemp, "C");
    printf(row, "Part Number", orNA(info.partNumber));
    printf(row, "Board Serial Number", orNA(info.serialNumber));
    printf(row, "Product Serial Number", productSN[0] ? productSN : "N/A");
    char ip[kIpTextSize];
    ip_record2ip_addr(info.ip, ip);
    printf(row, "IP Address", ip);
    printf(row, "BIOS Version", reinterpret_cast<const char*>(info.biosVersion));
    const BYTE* cpld = info.cpldVersion;
    printf("%-24s | %02x.%02x.%02x\n", "CPLD Version", cpld[2], cpld[1], cpld[0]);
    printf("%-24s | %02x.%02x.%02x\n", "BMC Version", info.bmcVersion[0], info.bmcVersion[1],
           info.bmcBuild);
    printf("%-24s | %02x\n", "POST CODE", info.postCode);
}

void printSBBInfo(const char* productSN)
{
    BYTE presence = 0;
    BYTE cc = getSBBInfoCommand(kPresenceBus, kPresenceSlave, 1, kPresenceRegister, &presence, 1);
    if (cc != 0) {
        printGetErrorMessage("node present", cc);
        exit(kExitBmcFailed);
    }
    for (int node = 0; node < 2; ++node) {
        SBBNodeInfo info;
        cc = readSBBNodeInfo(node, &info);
        if (cc != 0) {
            printGetErrorMessage("node information", cc);
            exit(kExitBmcFailed);
        }
        printSBBNode(node, presence, info, productSN);
        if (node == 0) printf("\n");
    }
}
