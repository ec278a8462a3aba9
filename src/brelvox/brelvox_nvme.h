// The -nvme command: drives as the BMC sees them in its slots (info, locate and stop locate
// by slot, remove) and, through the host agent, the host's NVMe devices (list, S.M.A.R.T
// data, locate and stop locate by name, rescan).
#pragma once

#include "bvipmi.h"
#include "nvme_util.h"

// Messages of the slot commands, on standard error.
extern const char* const nvmeErrorMessage[3];

// A card, group or slot number as typed: a whole decimal number (digits only); false for
// anything else.
bool parseNvmeSlotNumber(const char* word, int* value);

// What a set request carries for a card, group and slot as typed, in the layout of the last
// walk: the flat layout's slots count alone (card and group FFh); the CPU-grouped board's
// groups are CPUs from 1; otherwise the slot counts across the groups of a card and must lie
// in the group given. Returns -1 and the address, or the nvmeErrorMessage index of the refusal.
struct NvmeSlotAddress {
    BYTE aoc;
    BYTE slot;
    BYTE group;
};
int nvmeSlotAddress(int aoc, int group, int slot, NvmeSlotAddress* at);

// ---- out-of-band handlers ----
int bmc_NVMEInfo();
int bmc_NVMELocate(int aoc, int slot, BYTE action, int group);
int bmc_NVMERemove(int aoc, int group, int slot);
int eject(BYTE aoc, BYTE slot, BYTE group);
void printNVMEInfo(const NVMENode* node);

// ---- handlers through the host agent ----
int bmc_NVMEList();
int bmc_NVMESmartData();
int bmc_NVMESmartDataByHDDName(const char* name);
int bmc_NVMELocateByHDDName(const char* name);
int bmc_NVMEStopLocateByHDDName(const char* name);
int bmc_NVMERescan();
