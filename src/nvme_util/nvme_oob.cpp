// The out-of-band side of the NVMe drives: the OEM request and its chunked reads, the slot
// layout, the walk of cards, groups and slots, the VPD decoding and the slot bitmaps.
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "nvme_util.h"
#include "reply.h"
#include "sel_util.h"

int slotSize = 0;
int groupSize = 0;
int aocSize = 0;
BOOL nonGroup = 0;
BOOL groupingWithCPU = 0;
BOOL nvmeExtended = 0;

namespace {

constexpr BYTE kCmdNvme = 0x70;
constexpr BYTE kSubNvme = 0x6C;
constexpr BYTE kGet = 0x00;
constexpr BYTE kSet = 0x01;
constexpr BYTE kGetEjectFlags = 0x02;
constexpr BYTE kChunkLength = 0x10;
constexpr BYTE kCcInsufficientPrivilege = 0xD4;

constexpr int kDefaultCards = 4;
constexpr int kDefaultGroups = 4;
constexpr int kDefaultSlots = 12;
constexpr int kPlainBitmapSlots = 12;  // above this the bitmaps take their second pair of bytes
constexpr size_t kCardMetaDataForModel = 18;  // a shorter card answer gives the default slots

// The board whose groups are CPUs.
constexpr const char* kCpuGroupedBoard = "K11Rug";
constexpr int kCpuGroupedGroups = 8;
constexpr int kCpuGroupedSlots = 4;

// Summary answer.
constexpr size_t kSummaryFlat = 0;
constexpr size_t kSummarySlots = 1;
constexpr size_t kSummaryLocate = 2;
constexpr size_t kSummaryPresent = 10;
constexpr size_t kSummaryEject = 18;
constexpr BYTE kFlatLayout = 0x01;
// Card and group metadata.
constexpr size_t kCardPresent = 1;
constexpr size_t kCardFirmware = 6;
constexpr size_t kGroupLocateLow = 2;
constexpr size_t kGroupPresentLow = 4;
constexpr size_t kGroupLocateHigh = 17;
constexpr size_t kGroupPresentHigh = 19;
// Eject flags.
constexpr size_t kEjectLow = 4;
constexpr size_t kEjectHigh = 12;

// Positions in the assembled VPD.
constexpr size_t kVpdClassCode = 1;
constexpr size_t kVpdId = 4;
constexpr size_t kVpdSerial = 6;
constexpr size_t kVpdModel = 26;
constexpr size_t kVpdLinkSpeed0 = 66;
constexpr size_t kVpdLinkWidth0 = 67;
constexpr size_t kVpdLinkSpeed1 = 68;
constexpr size_t kVpdLinkWidth1 = 69;
constexpr size_t kVpdIniPower = 70;
constexpr size_t kVpdMaxPower = 73;
constexpr size_t kVpdTemperature = 103;

struct CardModel {
    BYTE model0;
    BYTE model1;
    int slots;
};

constexpr CardModel kCardModels[] = {
    {0x13, 0x04, 8},  {0x29, 0x19, 8},  {0x29, 0x20, 4},  {0x30, 0x02, 24}, {0x30, 0x15, 24},
    {0x3D, 0x00, 24}, {0x3E, 0x00, 24}, {0x54, 0x10, 24},
};

constexpr const char* kLinkSpeeds[] = {"2.5 GT/s", "5.0 GT/s", "8.0 GT/s", "16.0 GT/s",
                                       "32.0 GT/s"};

struct LinkWidth {
    int code;
    const char* text;
};

constexpr LinkWidth kLinkWidths[] = {{1, "x1"}, {2, "x2"}, {4, "x4"}, {8, "x8"}};

// The bitmaps of a group, in the two halves the BMC sends them: slots 0-15 and 16-31.
void copyPair(const Reply& r, size_t at, BYTE* bitmap)
{
    bitmap[0] = r.byteOr(at, 0);
    bitmap[1] = r.byteOr(at + 1, 0);
}

// A serial or model number field: a space followed by a space or 00h ends the text there,
// and a space in the field's last byte is dropped.
void copyVpdText(const BYTE* raw, size_t at, BYTE* field, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        BYTE b = raw[at + i];
        BYTE next = raw[at + i + 1];
        field[i] = (b == ' ' && (next == ' ' || next == 0)) ? 0 : b;
    }
    if (field[size - 1] == ' ') field[size - 1] = 0;
}

bool serialEquals(const BYTE* field, const char* serial)
{
    size_t n = strnlen(reinterpret_cast<const char*>(field), kNvmeSerialSize);
    return n == strlen(serial) && memcmp(field, serial, n) == 0;
}

AOCGroupInfo* readGroup(BYTE aoc, BYTE g)
{
    BYTE raw[kNvmeReplySize] = {};
    DWORD len = 0;
    BYTE cc = nonGroup ? getHW1MaximumSSD(raw, sizeof raw, &len)
                       : getNVMEAOCMetaData(aoc, g, raw, sizeof raw, &len);
    if (cc != 0) return nullptr;
    AOCGroupInfo* group = aocGroupInfoFromRaw(raw);
    group->group = g;
    for (int k = 0; k < slotSize; ++k) {
        BYTE vpdRaw[kNvmeReplySize] = {};
        DWORD vpdLen = 0;
        if (getNVMERaw(aoc, BYTE(k), g, vpdRaw, sizeof vpdRaw, &vpdLen) != 0)
            memset(vpdRaw, 0, sizeof vpdRaw);
        VPD* v = vdpFromRaw(BYTE(k), group->locateStatus, group->ssdPresentStatus, vpdRaw);
        v->group = g;
        group->vpds[k] = v;
    }
    return group;
}

}  // namespace

BYTE getPCIeSSDParameterCommand(BYTE aoc, BYTE slot, BYTE action, BYTE group, BYTE* respBuf,
                                size_t respBufSize, DWORD* respLength)
{
    BYTE offset = 0;
    BYTE length = kChunkLength;
    int total = 0;
    DWORD n = 0;
    do {
        const BYTE data[] = {kSubNvme, kGet, aoc, slot, action, group, offset, length};
        BYTE reply[kNvmeReplySize] = {};
        n = 0;
        BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdNvme, data, sizeof data,
                                                  reply, sizeof reply, &n);
        if (cc != 0) return cc;
        if (n > respBufSize || n > sizeof reply) printUnknownErrorAndExit();
        if (action == kNvmeGetSummary) {
            memcpy(respBuf, reply, n);
            *respLength = n;
            return 0;
        }
        if (action == kNvmeGetVPD && offset == 0 && n > 0) {
            total = reply[0];
            respBuf[0] = reply[0];
        }
        for (DWORD i = 1; i < n; ++i) {
            size_t at = size_t(offset) + i;
            if (at >= respBufSize) printUnknownErrorAndExit();
            respBuf[at] = reply[i];
        }
        offset = BYTE(offset + length);
        if (offset + length > total) length = BYTE(total - offset);
    } while (offset < total);
    *respLength = action == kNvmeGetVPD ? DWORD(total + 1) : n;
    return 0;
}

BYTE getHW1MaximumSSD(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    return getPCIeSSDParameterCommand(0, 0, kNvmeGetSummary, 0, respBuf, respBufSize, respLength);
}

BYTE getNVMEAOCMetaData(BYTE aoc, BYTE group, BYTE* respBuf, size_t respBufSize,
                        DWORD* respLength)
{
    return getPCIeSSDParameterCommand(aoc, 0, kNvmeGetMetaData, group, respBuf, respBufSize,
                                      respLength);
}

BYTE getNVMERaw(BYTE aoc, BYTE slot, BYTE group, BYTE* respBuf, size_t respBufSize,
                DWORD* respLength)
{
    if (nonGroup) aoc = group = kNvmeNoCardOrGroup;
    return getPCIeSSDParameterCommand(aoc, slot, kNvmeGetVPD, group, respBuf, respBufSize,
                                      respLength);
}

BYTE getEjectFlagCommand(BYTE aoc, BYTE group, BYTE* respBuf, size_t respBufSize,
                         DWORD* respLength)
{
    const BYTE data[] = {kSubNvme, kGet, aoc, 0x00, kGetEjectFlags, group};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdNvme, data, sizeof data,
                                           respBuf, respBufSize, respLength);
}

BYTE setPCIeSSDParameterCommand(BYTE aoc, BYTE slot, BYTE action, BYTE group, BYTE* respBuf,
                                size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {kSubNvme, kSet, aoc, slot, action, group};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdNvme, data, sizeof data,
                                           respBuf, respBufSize, respLength);
}

BYTE setLocate(BYTE aoc, BYTE slot, BYTE action, BYTE group, BYTE* respBuf, size_t respBufSize,
               DWORD* respLength)
{
    return setPCIeSSDParameterCommand(aoc, slot, action, group, respBuf, respBufSize, respLength);
}

BYTE setNVMELocate(BYTE aoc, BYTE slot, BYTE action, BYTE group)
{
    BYTE scratch[kNvmeReplySize] = {};
    DWORD len = 0;
    return setLocate(aoc, slot, action, group, scratch, sizeof scratch, &len);
}

int slotsOfCardModel(BYTE model0, BYTE model1)
{
    for (const CardModel& row : kCardModels)
        if (row.model0 == model0 && row.model1 == model1) return row.slots;
    return kDefaultSlots;
}

int getMaximumSSDCount()
{
    nonGroup = 0;
    BYTE raw[kNvmeReplySize] = {};
    DWORD len = 0;
    BYTE cc = getHW1MaximumSSD(raw, sizeof raw, &len);
    if (cc == kCcInsufficientPrivilege) {
        printGetErrorMessage("NVME slot size", cc);
        exit(kExitBmcFailed);
    }
    Reply summary(raw, sizeof raw, len);
    if (cc == 0 && summary.size() > 1 && raw[kSummaryFlat] == kFlatLayout) {
        nonGroup = 1;
        return raw[kSummarySlots];
    }
    BYTE meta[kNvmeReplySize] = {};
    len = 0;
    cc = getNVMEAOCMetaData(0, 0, meta, sizeof meta, &len);
    if (cc == kCcInsufficientPrivilege) {
        printGetErrorMessage("NVME slot size", cc);
        exit(kExitBmcFailed);
    }
    if (cc != 0) return 0;
    if (len < kCardMetaDataForModel) return kDefaultSlots;
    return slotsOfCardModel(meta[kCardFirmware], meta[kCardFirmware + 1]);
}

void setNvmeLayout(int slots, const char* board)
{
    aocSize = kDefaultCards;
    groupSize = kDefaultGroups;
    slotSize = slots;
    if (slotSize > kPlainBitmapSlots) nvmeExtended = 1;
    if (nonGroup) aocSize = groupSize = 1;
    if (strcmp(board, kCpuGroupedBoard) == 0) {
        groupingWithCPU = 1;
        aocSize = 1;
        groupSize = kCpuGroupedGroups;
        slotSize = kCpuGroupedSlots;
    }
}

NVMENode* getAllNVMEInfo()
{
    aocSize = kDefaultCards;
    groupSize = kDefaultGroups;
    slotSize = kDefaultSlots;
    int slots = getMaximumSSDCount();
    slotSize = slots;
    if (slots == 0) return nullptr;
    BYTE board = getBoardID();
    if (board != 0) {
        printGetErrorMessage("BoardID", board);
        exit(kExitBmcFailed);
    }
    setNvmeLayout(slots, boardName);

    // An empty list is its head node without a card; the first card fills it.
    NVMENode* list = new NVMENode{nullptr, nullptr};
    NVMENode* tail = list;
    for (int c = 0; c < aocSize; ++c) {
        if (slotSize > kNvmeMaxSlots) {
            freeNVMENode(list);
            printUnknownErrorAndExit();
        }
        BYTE meta[kNvmeReplySize] = {};
        DWORD len = 0;
        if (getNVMEAOCMetaData(BYTE(c), 0, meta, sizeof meta, &len) != 0) continue;
        if (!checkIfCardPresentedFromRawData(meta)) continue;
        NVMEAOCInfo* card = nvmeAOCInfoFromRaw(BYTE(c), meta);
        for (int g = 0; g < groupSize; ++g) card->aocGroups[g] = readGroup(BYTE(c), BYTE(g));
        if (tail->nvmeAOCInfo) tail = tail->next = new NVMENode{nullptr, nullptr};
        tail->nvmeAOCInfo = card;
    }
    return list;
}

int nvmeNodeLength(const NVMENode* list)
{
    int n = 0;
    for (; list; list = list->next)
        if (list->nvmeAOCInfo) ++n;
    return n;
}

NVMENode* getNVMENodeByIndex(NVMENode* list, int index)
{
    for (; list; list = list->next) {
        if (!list->nvmeAOCInfo) continue;
        if (index-- == 0) return list;
    }
    return nullptr;
}

void freeNVMENode(NVMENode* list)
{
    while (list) {
        NVMENode* next = list->next;
        if (NVMEAOCInfo* card = list->nvmeAOCInfo) {
            for (AOCGroupInfo* group : card->aocGroups) {
                if (!group) continue;
                for (VPD* v : group->vpds) delete v;
                delete group;
            }
            delete card;
        }
        delete list;
        list = next;
    }
}

BOOL checkIfCardPresentedFromRawData(const BYTE* raw)
{
    return raw[kCardPresent] == 0x01;
}

NVMEAOCInfo* nvmeAOCInfoFromRaw(BYTE aoc, const BYTE* raw)
{
    NVMEAOCInfo* card = new NVMEAOCInfo{};
    card->aoc = aoc;
    card->isCardPresented = raw[kCardPresent];
    memcpy(card->firmwareInfo, raw + kCardFirmware, sizeof card->firmwareInfo);
    return card;
}

AOCGroupInfo* aocGroupInfoFromRaw(const BYTE* raw)
{
    AOCGroupInfo* group = new AOCGroupInfo{};
    Reply r(raw, kNvmeReplySize);
    if (nonGroup) {
        r.bytes(kSummaryLocate, kNvmeBitmapSize, group->locateStatus);
        r.bytes(kSummaryPresent, kNvmeBitmapSize, group->ssdPresentStatus);
        return group;
    }
    copyPair(r, kGroupLocateLow, group->locateStatus);
    copyPair(r, kGroupPresentLow, group->ssdPresentStatus);
    if (nvmeExtended) {
        copyPair(r, kGroupLocateHigh, group->locateStatus + 2);
        copyPair(r, kGroupPresentHigh, group->ssdPresentStatus + 2);
    }
    return group;
}

VPD* vdpFromRaw(BYTE slot, const BYTE* locateStatus, const BYTE* ssdPresentStatus,
                const BYTE* raw)
{
    VPD* v = new VPD{};
    v->slot = slot;
    memcpy(v->locateStatus, locateStatus, kNvmeBitmapSize);
    memcpy(v->ssdPresentStatus, ssdPresentStatus, kNvmeBitmapSize);
    v->totalDataLength = raw[0];
    memcpy(v->classCode, raw + kVpdClassCode, sizeof v->classCode);
    v->id[0] = raw[kVpdId + 1];
    v->id[1] = raw[kVpdId];
    copyVpdText(raw, kVpdSerial, v->serialNumber, kNvmeSerialSize);
    copyVpdText(raw, kVpdModel, v->modelNumber, kNvmeModelSize);
    v->pciePort0MaxLinkSpeed = raw[kVpdLinkSpeed0];
    v->pciePort0MaxLinkWidth = raw[kVpdLinkWidth0];
    v->pciePort1MaxLinkSpeed = raw[kVpdLinkSpeed1];
    v->pciePort1MaxLinkWidth = raw[kVpdLinkWidth1];
    v->iniPower = raw[kVpdIniPower];
    v->maxPower = raw[kVpdMaxPower];
    v->ssdTemp = raw[kVpdTemperature];
    return v;
}

BOOL slotBit(const BYTE* bitmap, int slot)
{
    if (slot < 0 || slot >= kNvmeBitmapSize * 8) return 0;
    return (bitmap[slot / 8] >> (slot % 8)) & 1;
}

BOOL isLocated(const VPD* vpd)
{
    return slotBit(vpd->locateStatus, vpd->slot);
}

int nvmeShownSlot(const VPD* vpd)
{
    if (groupingWithCPU) return vpd->slot;
    return vpd->group * slotSize + vpd->slot;
}

BOOL vpdIsPresented(const VPD* vpd)
{
    return slotBit(vpd->ssdPresentStatus, vpd->slot);
}

BOOL isEjected(BYTE aoc, BYTE slot, BYTE group)
{
    BYTE raw[kNvmeReplySize] = {};
    DWORD len = 0;
    BYTE bitmap[kNvmeBitmapSize] = {};
    if (nonGroup) {
        if (getHW1MaximumSSD(raw, sizeof raw, &len) != 0) return 0;
        Reply(raw, sizeof raw, len).bytes(kSummaryEject, kNvmeBitmapSize, bitmap);
    } else {
        if (getEjectFlagCommand(aoc, group, raw, sizeof raw, &len) != 0) return 0;
        Reply r(raw, sizeof raw, len);
        copyPair(r, kEjectLow, bitmap);
        if (nvmeExtended) copyPair(r, kEjectHigh, bitmap + 2);
    }
    return slotBit(bitmap, slot);
}

VPD* getMatchVPD(const AOCGroupInfo* group, const char* serial)
{
    if (!group || !serial || !*serial) return nullptr;
    for (int k = 0; k < slotSize && k < kNvmeMaxSlots; ++k) {
        VPD* v = group->vpds[k];
        if (!v || !vpdIsPresented(v)) continue;
        if (serialEquals(v->serialNumber, serial)) return v;
        // Some drives report the digit zero of their serial number as the letter O.
        BYTE* s = v->serialNumber;
        if (s[0] == 'S' && s[3] == 'O' && s[4] == 'N') {
            BYTE fixed[kNvmeSerialSize];
            memcpy(fixed, s, sizeof fixed);
            fixed[3] = '0';
            if (serialEquals(fixed, serial)) return v;
        }
    }
    return nullptr;
}

BOOL isMatchSerialNumber(const AOCGroupInfo* group, const char* serial)
{
    return getMatchVPD(group, serial) != nullptr;
}

VPD* findDriveBySerial(NVMENode* list, const char* serial)
{
    for (; list; list = list->next) {
        if (!list->nvmeAOCInfo) continue;
        for (int g = 0; g < groupSize && g < kNvmeMaxGroups; ++g)
            if (VPD* v = getMatchVPD(list->nvmeAOCInfo->aocGroups[g], serial)) return v;
    }
    return nullptr;
}

const char* indexLinkSpeed(int index)
{
    if (index >= 1 && index <= int(sizeof kLinkSpeeds / sizeof kLinkSpeeds[0]))
        return kLinkSpeeds[index - 1];
    return "N/A";
}

const char* indexLinkWidth(int index)
{
    for (const LinkWidth& row : kLinkWidths)
        if (row.code == index) return row.text;
    return "Unknown";
}
