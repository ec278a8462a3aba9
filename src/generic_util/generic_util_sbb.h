// The SBB midplane's node information: the presence register and one record per node,
// read through Master Write-Read on the midplane's private buses.
#pragma once

#include <cstddef>

#include "bvipmi.h"

constexpr size_t kSBBTextSize = 24;  // part and serial numbers
constexpr size_t kSBBBiosSize = 8;

// One node's record as read, each text with its terminator.
struct SBBNodeInfo {
    BYTE partNumber[kSBBTextSize + 1];
    BYTE serialNumber[kSBBTextSize + 1];
    BYTE ip[4];
    BYTE power[2];    // watts, least significant byte first
    BYTE current[2];  // tenths of an ampere, least significant byte first
    BYTE cpu1Temp;
    BYTE cpu2Temp;
    BYTE systemTemp;
    BYTE powerState;
    BYTE postCode;
    BYTE bmcVersion[2];  // major, minor
    BYTE bmcBuild;
    BYTE mac[6];
    BYTE ipv6[16];
    BYTE biosVersion[kSBBBiosSize + 1];
    BYTE cpldVersion[3];
};

// Master Write-Read [channel, slaveAddress, readCount, offset]; at most respBufSize bytes
// of the answer are kept (*respLength: the whole answer's length). Returns the completion code.
BYTE getSBBInfoCommand(BYTE channel, BYTE slaveAddress, BYTE readCount, BYTE offset,
                       BYTE* respBuf, size_t respBufSize, DWORD* respLength = nullptr);

// The pieces of a node record, in their read order; storeSBBPiece keeps an answer of
// `length` bytes for piece `piece` in its slot of info (its size at most; the rest 00h).
int sbbPieceCount();
void storeSBBPiece(SBBNodeInfo* info, int piece, const BYTE* answer, size_t length);

// The record of node A (node 0) or B (node 1) into info; the completion code of the first
// read that failed, 0 when all succeeded.
BYTE readSBBNodeInfo(int node, SBBNodeInfo* info);

// One node's lines, given the presence byte and the midplane's System Serial Number.
void printSBBNode(int node, BYTE presence, const SBBNodeInfo& info, const char* productSN);

// Both nodes. A failed read prints its failure line and ends the run (11).
void printSBBInfo(const char* productSN);
