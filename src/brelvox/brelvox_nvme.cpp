// The -nvme command's forms, and its out-of-band handlers: the drive report, locate and
// stop locate by card, group and slot, and the (unlisted) remove.
#include "brelvox_nvme.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "brelvox.h"
#include "sel_util.h"

const char* const nvmeErrorMessage[3] = {
    "Failed to get slot size.\n",
    "Slot-CPU mismatch.\n",
    "Slot-Group mismatch.\n",
};

namespace {

constexpr int kSlotGroupMismatch = 2;
constexpr int kSlotCpuMismatch = 1;
constexpr int kNoSlotSize = 0;
constexpr int kMaxTypedNumber = 99999;  // anything above is out of every range

int mismatch(int which)
{
    fputs(nvmeErrorMessage[which], stderr);
    return kExitInvalidValue;
}

// The walk that the slot commands start with: the layout globals come from it. Returns -1
// when there is a tree with cards (freed: only the layout is needed), else the status.
int walkForLayout()
{
    NVMENode* list = getAllNVMEInfo();
    if (!list) {
        printf("Not supported NVME.\n");
        return kExitNotSupported;
    }
    int cards = nvmeNodeLength(list);
    freeNVMENode(list);
    if (cards == 0) {
        printf("No NVME info.\n");
        return kExitOk;
    }
    return -1;
}

void printDriveTable(const VPD* v)
{
    printf(" %-30s | %25s\n", "Item", "Value");
    printf(" %-30s | %25s\n", "----", "-----");
    printf(" %-30s | %25d\n", "Slot", nvmeShownSlot(v));
    printf(" %-30s | %25s\n", "Located", isLocated(v) ? "Yes" : "No");
    printf(" %-30s | %23d C\n", "OOB Temp.", v->ssdTemp);
    printf(" %-30s |                  %02X %02X %02X\n", "Class Code", v->classCode[0],
           v->classCode[1], v->classCode[2]);
    printf(" %-30s |                     %02X %02X\n", "ID", v->id[0], v->id[1]);
    printf(" %-30s | %25.*s\n", "Serial Number", kNvmeSerialSize,
           reinterpret_cast<const char*>(v->serialNumber));
    printf(" %-30s | %25.*s\n", "Model Number", kNvmeModelSize,
           reinterpret_cast<const char*>(v->modelNumber));
    printf(" %-30s | %25s\n", "Port0 Max Link Speed", indexLinkSpeed(v->pciePort0MaxLinkSpeed));
    printf(" %-30s | %25s\n", "Port0 Max Link Width", indexLinkWidth(v->pciePort0MaxLinkWidth));
    printf(" %-30s | %25s\n", "Port1 Max Link Speed", indexLinkSpeed(v->pciePort1MaxLinkSpeed));
    printf(" %-30s | %25s\n", "Port1 Max Link Width", indexLinkWidth(v->pciePort1MaxLinkWidth));
    printf(" %-30s | %19d Watts\n", "Init Power Requirement", v->iniPower);
    printf(" %-30s | %19d Watts\n", "Max Power Requirement", v->maxPower);
}

// A refused locate, stop locate or eject is a failure, not "Done.".
int sendSlotRequest(BYTE aoc, BYTE slot, BYTE action, BYTE group)
{
    BYTE cc = setNVMELocate(aoc, slot, action, group);
    if (cc != 0) {
        if (action == kNvmeEject) printOtherErrorMessage("Failed to eject the NVME device", cc);
        else printSetErrorMessage("NVME locate status", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

}  // namespace

int nvmeSlotAddress(int aoc, int group, int slot, NvmeSlotAddress* at)
{
    if (nonGroup) {
        if (slot >= slotSize) return kSlotGroupMismatch;
        *at = {kNvmeNoCardOrGroup, BYTE(slot), kNvmeNoCardOrGroup};
        return -1;
    }
    if (groupingWithCPU) {
        int cpu = group - 1;
        if (aoc >= aocSize || cpu < 0 || cpu >= groupSize || slot >= slotSize)
            return kSlotCpuMismatch;
        *at = {BYTE(aoc), BYTE(slot), BYTE(cpu)};
        return -1;
    }
    if (aoc >= aocSize || group >= groupSize || slot / slotSize != group) return kSlotGroupMismatch;
    *at = {BYTE(aoc), BYTE(slot % slotSize), BYTE(group)};
    return -1;
}

bool parseNvmeSlotNumber(const char* word, int* value)
{
    size_t n = strlen(word);
    if (n == 0) return false;
    long v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!isdigit(static_cast<unsigned char>(word[i]))) return false;
        if (v <= kMaxTypedNumber) v = v * 10 + (word[i] - '0');
    }
    *value = v > kMaxTypedNumber ? kMaxTypedNumber + 1 : int(v);
    return true;
}

void printNVMEInfo(const NVMENode* node)
{
    const NVMEAOCInfo* card = node->nvmeAOCInfo;
    const BYTE* fw = card->firmwareInfo;
    if (nonGroup) printf("[Firmware Info: %02X %02X][Rev: %02X]\n", fw[0], fw[1], fw[2]);
    else if (groupingWithCPU)
        printf("[Device Number: %d] [Firmware Info: %02X %02X][Rev: %02X]\n", card->aoc, fw[0],
               fw[1], fw[2]);
    else
        printf("[AOC Number: %d] [Firmware Info: %02X %02X][Rev: %02X]\n", card->aoc, fw[0], fw[1],
               fw[2]);
    for (int g = 0; g < groupSize && g < kNvmeMaxGroups; ++g) {
        const AOCGroupInfo* group = card->aocGroups[g];
        if (!group) continue;
        bool printed = false;
        for (int k = 0; k < slotSize && k < kNvmeMaxSlots; ++k) {
            const VPD* v = group->vpds[k];
            if (!v || !vpdIsPresented(v)) continue;
            if (isEjected(card->aoc, BYTE(k), BYTE(g))) continue;
            if (k != 0) printf("\n");
            printDriveTable(v);
            printed = true;
        }
        if (!printed || nonGroup) continue;
        if (groupingWithCPU)
            printf("---------------------------End of CPU (%d)--------------------\n\n", g + 1);
        else
            printf("--------------------------End of Group (%d)-------------------\n\n", g);
    }
}

int bmc_NVMEInfo()
{
    NVMENode* list = getAllNVMEInfo();
    if (!list) {
        printf("Not supported NVME.\n");
        return kExitNotSupported;
    }
    if (nvmeNodeLength(list) == 0) {
        freeNVMENode(list);
        printf("No NVME info.\n");
        return kExitOk;
    }
    for (int i = 0; i < nvmeNodeLength(list); ++i) printNVMEInfo(getNVMENodeByIndex(list, i));
    freeNVMENode(list);
    return kExitOk;
}

int bmc_NVMELocate(int aoc, int slot, BYTE action, int group)
{
    int status = walkForLayout();
    if (status >= 0) return status;
    NvmeSlotAddress at{};
    int refused = nvmeSlotAddress(aoc, group, slot, &at);
    if (refused >= 0) return mismatch(refused);
    return sendSlotRequest(at.aoc, at.slot, action, at.group);
}

int bmc_NVMERemove(int aoc, int group, int slot)
{
    int slots = getMaximumSSDCount();
    if (slots == 0) {
        fputs(nvmeErrorMessage[kNoSlotSize], stderr);
        return kExitBmcFailed;
    }
    BYTE board = getBoardID();
    if (board != 0) {
        printGetErrorMessage("BoardID", board);
        return kExitBmcFailed;
    }
    setNvmeLayout(slots, boardName);
    // The eject bitmap covers 32 slots, as the walk does.
    if (slotSize > kNvmeMaxSlots) printUnknownErrorAndExit();
    NvmeSlotAddress at{};
    int refused = nvmeSlotAddress(aoc, group, slot, &at);
    if (refused >= 0) return mismatch(refused);
    if (isEjected(at.aoc, at.slot, at.group)) {
        printf("This device has been removed.\n");
        return kExitOk;
    }
    return eject(at.aoc, at.slot, at.group);
}

int eject(BYTE aoc, BYTE slot, BYTE group)
{
    NVMENode* list = getAllNVMEInfo();
    if (!list) {
        printf("No NVME info.\n");
        return kExitNotSupported;
    }
    freeNVMENode(list);
    printf("Sending OOB eject command...\n");
    return sendSlotRequest(aoc, slot, kNvmeEject, group);
}

// -nvme list | info | rescan | smartdata [<name>] | locate|stoplocate <name> |
//       locate|stoplocate <card> <group> <slot> | remove <card> <group> <slot> -p
int branch_nvme(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        const char* word = argv[2];
        if (strcmp(word, "list") == 0) return bmc_NVMEList();
        if (strcmp(word, "info") == 0) return bmc_NVMEInfo();
        if (strcmp(word, "rescan") == 0) return bmc_NVMERescan();
        if (strcmp(word, "smartdata") == 0) return bmc_NVMESmartData();
        return usage(argv, 1);
    }
    if (argc == 4) {
        const char* word = argv[2];
        if (strcmp(word, "locate") == 0) return bmc_NVMELocateByHDDName(argv[3]);
        if (strcmp(word, "stoplocate") == 0) return bmc_NVMEStopLocateByHDDName(argv[3]);
        if (strcmp(word, "smartdata") == 0) return bmc_NVMESmartDataByHDDName(argv[3]);
        return usage(argv, 1);
    }
    bool locate = argc == 6 && strcmp(argv[2], "locate") == 0;
    bool stop = argc == 6 && strcmp(argv[2], "stoplocate") == 0;
    bool remove = argc == 7 && strcmp(argv[2], "remove") == 0 && strcmp(argv[6], "-p") == 0;
    if (!locate && !stop && !remove) return usage(argv, 1);
    int aoc = 0;
    int group = 0;
    int slot = 0;
    if (!parseNvmeSlotNumber(argv[3], &aoc) || !parseNvmeSlotNumber(argv[4], &group) ||
        !parseNvmeSlotNumber(argv[5], &slot)) {
        printf("Invalid value\n");
        return kExitInvalidValue;
    }
    if (remove) return bmc_NVMERemove(aoc, group, slot);
    return bmc_NVMELocate(aoc, slot, locate ? kNvmeLocateOn : kNvmeLocateOff, group);
}
