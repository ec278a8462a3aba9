// NVMe drives behind the BMC. Out of band: the maker's OEM request (NetFn 30h, command 70h,
// sub-command 6Ch) reports the add-on cards, their groups of slots, each slot's vital product
// data (VPD) and the locate and eject state, and switches them. The slot layout found there
// is kept in the layout globals below. Operations return the completion code and print
// nothing, except where a comment says they end the process.
#pragma once

#include <cstddef>

#include "bvipmi.h"
#include "reply.h"

// ---- limits of the slot tree ----
constexpr int kNvmeBitmapSize = 8;   // bytes of a locate, presence or eject bitmap
constexpr int kNvmeMaxSlots = 32;    // slots a group (or the flat layout) can hold
constexpr int kNvmeMaxGroups = 8;    // groups a card can hold
constexpr int kNvmeSerialSize = 20;  // serial number field of a VPD
constexpr int kNvmeModelSize = 40;   // model number field of a VPD
constexpr size_t kNvmeReplySize = 256;  // every out-of-band reply is read into this much
constexpr BYTE kNvmeNoCardOrGroup = 0xFF;  // card and group of the flat layout's requests

// Get actions of the out-of-band request.
constexpr BYTE kNvmeGetMetaData = 0;
constexpr BYTE kNvmeGetVPD = 1;
constexpr BYTE kNvmeGetSummary = 3;
// Set actions.
constexpr BYTE kNvmeLocateOn = 0;
constexpr BYTE kNvmeLocateOff = 1;
constexpr BYTE kNvmeEject = 2;

// ---- layout globals: set by the slot count and the tree walk, read by every command ----
extern int slotSize;         // slots per group (per CPU; all slots in the flat layout)
extern int groupSize;        // groups per card
extern int aocSize;          // cards to walk
extern BOOL nonGroup;        // the flat layout: card and group are FFh in requests
extern BOOL groupingWithCPU; // the board whose groups are CPUs, numbered from 1
extern BOOL nvmeExtended;    // more than 12 slots: group bitmaps take a second pair of bytes

// ---- records of the slot tree (heap, owned by the command that walks it) ----
typedef struct vpd {
    BYTE group;
    BYTE slot;
    BYTE locateStatus[kNvmeBitmapSize];
    BYTE ssdPresentStatus[kNvmeBitmapSize];
    BYTE totalDataLength;
    BYTE classCode[3];
    BYTE id[2];  // kept swapped: id[0] is VPD position 5
    BYTE serialNumber[kNvmeSerialSize];  // text; not terminated when all 20 bytes are used
    BYTE modelNumber[kNvmeModelSize];    // the same
    BYTE pciePort0MaxLinkSpeed;
    BYTE pciePort0MaxLinkWidth;
    BYTE pciePort1MaxLinkSpeed;
    BYTE pciePort1MaxLinkWidth;
    BYTE iniPower;
    BYTE maxPower;
    BYTE ssdTemp;
} VPD;

typedef struct aocGroupInfo {
    BYTE group;
    BYTE locateStatus[kNvmeBitmapSize];
    BYTE ssdPresentStatus[kNvmeBitmapSize];
    VPD* vpds[kNvmeMaxSlots];  // slotSize of them filled
} AOCGroupInfo;

typedef struct nvmeAOCInfo {
    BYTE aoc;
    BYTE isCardPresented;
    BYTE firmwareInfo[11];  // card metadata bytes 6-16: model (2 bytes), revision, ...
    AOCGroupInfo* aocGroups[kNvmeMaxGroups];  // NULL for a group whose read failed
} NVMEAOCInfo;

// The list of present cards; an empty list is one node without a card.
typedef struct nvmeNode {
    NVMEAOCInfo* nvmeAOCInfo;
    struct nvmeNode* next;
} NVMENode;

// ---- requests ----
// The chunked get: metadata (action 0, one request), slot VPD (action 1, in chunks of up to
// 16 bytes until its declared length) or summary (action 3). respBuf (respBufSize bytes,
// zero-filled by the caller) receives the bytes at their positions. A reply or a VPD that
// does not fit respBuf ends the process ("Unknown Error.", 11).
BYTE getPCIeSSDParameterCommand(BYTE aoc, BYTE slot, BYTE action, BYTE group, BYTE* respBuf,
                                size_t respBufSize, DWORD* respLength);
BYTE getHW1MaximumSSD(BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE getNVMEAOCMetaData(BYTE aoc, BYTE group, BYTE* respBuf, size_t respBufSize,
                        DWORD* respLength);
BYTE getNVMERaw(BYTE aoc, BYTE slot, BYTE group, BYTE* respBuf, size_t respBufSize,
                DWORD* respLength);
BYTE getEjectFlagCommand(BYTE aoc, BYTE group, BYTE* respBuf, size_t respBufSize,
                         DWORD* respLength);
BYTE setPCIeSSDParameterCommand(BYTE aoc, BYTE slot, BYTE action, BYTE group, BYTE* respBuf,
                                size_t respBufSize, DWORD* respLength);
BYTE setLocate(BYTE aoc, BYTE slot, BYTE action, BYTE group, BYTE* respBuf, size_t respBufSize,
               DWORD* respLength);
// Locate on or off (or eject) with a scratch reply; returns the completion code.
BYTE setNVMELocate(BYTE aoc, BYTE slot, BYTE action, BYTE group);

// ---- layout and tree ----
// Slots per group from card metadata bytes 6 and 7 (12 for a model the table lacks).
int slotsOfCardModel(BYTE model0, BYTE model1);
// The slot count, 0 when the BMC offers no NVMe slot data; sets nonGroup. D4h ends the
// process with the get-failure line for "NVME slot size" (11).
int getMaximumSSDCount();
// Sets the layout globals for a slot count (0 < slots) and the board name: the walk's and
// the eject's common part.
void setNvmeLayout(int slots, const char* board);
// The tree of present cards, or NULL when the BMC offers no NVMe slot data; sets the layout
// globals. A failed board identification or a flat layout of more than 32 slots ends the
// process (11).
NVMENode* getAllNVMEInfo();
int nvmeNodeLength(const NVMENode* list);
NVMENode* getNVMENodeByIndex(NVMENode* list, int index);
void freeNVMENode(NVMENode* list);

// ---- records from replies (raw: a zero-filled kNvmeReplySize buffer as the get leaves it) ----
NVMEAOCInfo* nvmeAOCInfoFromRaw(BYTE aoc, const BYTE* raw);
// The group bitmaps from the group metadata, or from the summary in the flat layout.
AOCGroupInfo* aocGroupInfoFromRaw(const BYTE* raw);
VPD* vdpFromRaw(BYTE slot, const BYTE* locateStatus, const BYTE* ssdPresentStatus,
                const BYTE* raw);
BOOL checkIfCardPresentedFromRawData(const BYTE* raw);

// ---- slot state ----
BOOL isLocated(const VPD* vpd);
// The slot of a drive as the report and the device list show it: its slot in its group on
// the CPU-grouped board, else counted across the groups of its card.
int nvmeShownSlot(const VPD* vpd);
BOOL vpdIsPresented(const VPD* vpd);
BOOL slotBit(const BYTE* bitmap, int slot);  // 0 for a slot beyond the 8-byte bitmap
// Whether the BMC reports the slot's drive as ejected; 0 when the read fails.
BOOL isEjected(BYTE aoc, BYTE slot, BYTE group);
// The first present slot of the group whose serial number is the agent's serial text.
VPD* getMatchVPD(const AOCGroupInfo* group, const char* serial);
BOOL isMatchSerialNumber(const AOCGroupInfo* group, const char* serial);
// The first match in the cards of the list in order, each group in order (NULL list: none).
VPD* findDriveBySerial(NVMENode* list, const char* serial);

// ---- texts of the link codes ----
const char* indexLinkSpeed(int index);
const char* indexLinkWidth(int index);

// ---- the host's NVMe devices through the host agent ----
constexpr size_t kSmartFieldSize = 32;   // each text of a record: at most 31 characters
constexpr int kSmartItems = 19;          // items of a device's text
constexpr int kSmartChunk = 32;          // text bytes asked for per read
constexpr int kSmartTextMax = 248;       // longest text a device's reads can carry
constexpr int kSmartReadMalformed = -1;  // a reader's result: the caller ends with "Unknown Error."

// One device's S.M.A.R.T text as the agent words it, item by item.
typedef struct smartInfo {
    char name[kSmartFieldSize];
    char criticalWarning[kSmartFieldSize];
    char temperature[kSmartFieldSize];
    char spare[kSmartFieldSize];
    char spareThreshold[kSmartFieldSize];
    char percentageUsed[kSmartFieldSize];
    char dataUnitsRead[kSmartFieldSize];
    char dataUnitWrite[kSmartFieldSize];
    char hostRead[kSmartFieldSize];
    char hostWrite[kSmartFieldSize];
    char controllerBusyTime[kSmartFieldSize];
    char powerCycle[kSmartFieldSize];
    char powerOnHours[kSmartFieldSize];
    char unsafeShutDowns[kSmartFieldSize];
    char mediaErrors[kSmartFieldSize];
    char errorEntries[kSmartFieldSize];
    char vendor[kSmartFieldSize];
    long long capacity;  // KB
    char serialNumber[kSmartFieldSize];
    VPD* vpd;  // the matching out-of-band drive (the device list only), or NULL
    int device;      // the agent's number of the device
    BOOL incomplete; // the agent was updating the text: the record holds nothing
} SmartInfo;

// Set once a device's text was found incomplete (a dot was printed).
extern BOOL waitZEV;

int getNVMEDeviceCount();                  // 0 when the read fails
int getSmartTotalDataLength(int device);   // 0 when the read fails
BYTE getSmartReturnInfo(int device, int offset, BYTE* respBuf, size_t respBufSize,
                        DWORD* respLength);
// The text bytes of a chunk reply (count in byte 6, text from byte 7); false when the reply
// does not hold them.
bool smartChunkFromReply(const Reply& reply, const BYTE** text, int* length);
// A new zero-filled record from a text (the caller deletes it).
SmartInfo* smartInfoFromStr(const char* text);
bool isCompleteSmartText(const char* text);
// The number at the end of a device name: its last two characters when the second-to-last
// is a digit, else its last one (0 for an empty or non-numeric ending).
int nvmeDeviceNumber(const char* name);
// Digits at the end of a name.
int nvmeTrailingDigits(const char* name);
void orderSmartInfo(SmartInfo* records, int count);

// Read every device's text into records[0..count-1] (zero-filled by the caller), printing a
// dot for each incomplete one. Return 0, the exit status after the failure line they printed
// (11), or kSmartReadMalformed (the caller frees and ends with "Unknown Error.").
int getSmartInfo(SmartInfo* records, int count);  // also orders the records
int getNVMEList(SmartInfo* records, NVMENode* list, int count);  // also joins the drives

void printSmartInfo(const SmartInfo* record);
void printNVMEList(SmartInfo* records, int count);
// The line for a device whose text the agent was still writing, on standard error.
void printIncompleteSmartInfo(const SmartInfo* record);
char* readableFileSize(long long size);  // a new 16-byte text (the caller frees it)
const char* parseVendor(const char* model);

// ---- in-band commands ----
// The name of a device from its first text chunk: a new text (the caller frees it), or NULL
// when the read fails; a malformed chunk or one without a name ends the run (11).
char* getNVMEDeviceName(int device);
// A device's text in one pass of chunks (no retry, no completeness test): 0 and a new record
// (the caller deletes it), 1 and the failed chunk's completion code, or kSmartReadMalformed.
int readSmartRecord(int device, SmartInfo** record, BYTE* cCode);
BYTE setNVMELocateByKey(const BYTE* key, int keyLength, BYTE device);
BYTE setNVMEStopLocateByKey(const BYTE* key, int keyLength, BYTE device);
BYTE rescanByKey(const BYTE* key, int keyLength);
