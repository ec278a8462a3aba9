// The SDR repository: information, reservation, the record walk into the store, the
// record accessors and the sensor-name lookup.
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "reply.h"
#include "sdr_util.h"
#include "sel_util.h"

namespace {

constexpr BYTE kCmdGetSdrRepositoryInfo = 0x20;
constexpr BYTE kCmdReserveSdr = 0x22;
constexpr BYTE kCmdGetSdr = 0x23;
constexpr BYTE kCcReservationCancelled = 0xC5;

constexpr int kPieceSize = 8;            // bytes asked for per Get SDR
constexpr int kHeaderSize = 5;           // record ID, version, type, length
constexpr int kFirstPieceAttempts = 11;  // sends of a record's first piece
constexpr int kPieceRetries = 10;        // resends shared by the other pieces of a record
constexpr int kReserveAttempts = 10;     // failed reservations before the walk gives up
constexpr unsigned kReserveRetryMs = 1000;
constexpr unsigned kResendMs = 500;

constexpr size_t kFullNameLengthAt = 47;
constexpr size_t kFullNameAt = 48;
constexpr size_t kCompactNameLengthAt = 31;
constexpr size_t kCompactNameAt = 32;
constexpr size_t kNameBufSize = 256;

// A fresh reservation, retried once a second; gives up with the last code.
BYTE reserveForRecord()
{
    BYTE cc = 0;
    for (int attempt = 1; attempt <= kReserveAttempts; ++attempt) {
        cc = getReserveSDRID();
        if (cc == 0) return 0;
        bv_sleep(kReserveRetryMs);
    }
    return cc;
}

bool isRetried(BYTE cc) { return cc == kCcReservationCancelled || cc == kCcDriverFailure; }

bool isSensorRecord(BYTE type) { return type == kSdrFullSensor || type == kSdrCompactSensor; }

// Where the name of a sensor record of that type lies in its slot.
void nameField(const BYTE* slot, size_t* at, int* length)
{
    if (slot[3] == kSdrFullSensor) {
        *at = kFullNameAt;
        *length = slot[kFullNameLengthAt] & 0x3F;
    } else {
        *at = kCompactNameAt;
        *length = slot[kCompactNameLengthAt] & 0x3F;
    }
}

// Copies up to `length` name bytes from the slot, never past its end.
void copyName(const BYTE* slot, size_t at, int length, char* out)
{
    size_t n = size_t(length);
    if (n > kSdrSlotSize - at) n = kSdrSlotSize - at;
    memcpy(out, slot + at, n);
}

}  // namespace

BYTE sdrRepositry[kSdrRepositoryInfoSize];
int sdrRecordCount = 0;
BYTE sdrReserveID[2];
BYTE sdrRecords[kSdrSlots][kSdrSlotSize];
int isSDRLoadedFlag = 0;

BYTE getSDRRepositoryInfo()
{
    BYTE cc =
        readWholeAnswer(kNetFnStorage, kCmdGetSdrRepositoryInfo, sdrRepositry, sizeof sdrRepositry);
    if (cc == 0) sdrRecordCount = sdrRepositry[1] + 256 * sdrRepositry[2];
    return cc;
}

BYTE getReserveSDRID()
{
    return readWholeAnswer(kNetFnStorage, kCmdReserveSdr, sdrReserveID, sizeof sdrReserveID);
}

BYTE getSDRPiece(unsigned id, BYTE offset, BYTE count, BYTE* buf, size_t bufSize, DWORD* len)
{
    const BYTE data[6] = {sdrReserveID[0], sdrReserveID[1], BYTE(id & 0xFF), BYTE(id >> 8),
                          offset, count};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnStorage, kCmdGetSdr, data, sizeof data,
                                           buf, bufSize, len);
}

BYTE getSDRs()
{
    if (sdrRecordCount <= 0) return 0;
    unsigned nextId = 0x0000;
    for (int index = 0; index < sdrRecordCount && index < kSdrSlots; ++index) {
        BYTE cc = reserveForRecord();
        if (cc != 0) return cc;

        // The first piece: the header and the first bytes of the record.
        BYTE buf[kResponseBufSize];
        DWORD len = 0;
        for (int attempt = 1;; ++attempt) {
            cc = getSDRPiece(nextId, 0, kPieceSize, buf, sizeof buf, &len);
            if (cc == 0) break;
            if (!isRetried(cc) || attempt == kFirstPieceAttempts) return cc;
            bv_sleep(kResendMs);
            cc = reserveForRecord();
            if (cc != 0) return cc;
        }
        Reply first(buf, sizeof buf, len);
        unsigned thisId = nextId;
        // next record ID and at least the header
        if (!first.word16(0, &nextId) || !first.has(2 + kHeaderSize)) printUnknownErrorAndExit();
        BYTE type = buf[2 + 3];

        if (isSensorRecord(type)) {
            BYTE* slot = sdrRecords[index];
            if (!first.bytes(2, kPieceSize, slot)) printUnknownErrorAndExit();
            // The whole record, as far as the slot holds it.
            int total = slot[4] + kHeaderSize;
            if (total > kSdrSlotSize) total = kSdrSlotSize;
            int retries = 0;
            for (int at = kPieceSize; at < total;) {
                BYTE count = BYTE(total - at < kPieceSize ? total - at : kPieceSize);
                cc = getSDRPiece(thisId, BYTE(at), count, buf, sizeof buf, &len);
                if (cc != 0) {
                    if (!isRetried(cc) || retries == kPieceRetries) return cc;
                    ++retries;
                    bv_sleep(kResendMs);
                    cc = reserveForRecord();
                    if (cc != 0) return cc;
                    continue;
                }
                Reply piece(buf, sizeof buf, len);
                if (!piece.bytes(2, count, slot + at)) printUnknownErrorAndExit();
                at += count;
            }

            char name[kNameBufSize] = {};
            size_t nameAt = 0;
            int nameLength = 0;
            nameField(slot, &nameAt, &nameLength);
            copyName(slot, nameAt, nameLength, name);
            if (strstr(name, "CPU Temp")) isOnlyOneCPU = 1;
        }
        if (nextId == 0xFFFF) break;
    }
    return 0;
}

BYTE getRecordType(BYTE index) { return sdrRecords[index][3]; }
int getRecordID(BYTE index) { return sdrRecords[index][0] | (sdrRecords[index][1] << 8); }
BYTE getSensorNumber(BYTE index) { return sdrRecords[index][7]; }
BYTE getSensorType(BYTE index) { return sdrRecords[index][12]; }
BYTE getReadingType(BYTE index) { return sdrRecords[index][13]; }
int getSensorIDStringLength(BYTE index) { return sdrRecords[index][kFullNameLengthAt] & 0x3F; }
int getSensorIDType2StringLength(BYTE index)
{
    return sdrRecords[index][kCompactNameLengthAt] & 0x3F;
}

void getSensorIDString(BYTE index, int length, char* sensorName)
{
    if (length > 0) copyName(sdrRecords[index], kFullNameAt, length, sensorName);
}

void getSensorIDType2String(BYTE index, int length, char* sensorName)
{
    if (length > 0) copyName(sdrRecords[index], kCompactNameAt, length, sensorName);
}

void getSensorNameBySensorNumber(BYTE sensorNumber, char* sensorName, size_t sensorNameLength)
{
    if (!isSDRLoadedFlag) {
        getSDRRepositoryInfo();
        getSDRs();
        isSDRLoadedFlag = 1;
    }
    // The first sensor record with that number; slots of other records hold nothing.
    for (int i = 0; i < sdrRecordCount && i < kSdrSlots; ++i) {
        const BYTE* slot = sdrRecords[i];
        if (!isSensorRecord(slot[3]) || slot[7] != sensorNumber) continue;
        size_t at = 0;
        int length = 0;
        nameField(slot, &at, &length);
        if (size_t(length) > sensorNameLength) printUnknownErrorAndExit();
        copyName(slot, at, length, sensorName);
        return;
    }
}
