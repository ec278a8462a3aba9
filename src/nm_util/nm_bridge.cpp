// The bridge to the Management Engine: its IPMB address from the Node Manager record of
// the SDR repository, and one request at a time addressed to it.
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "nm_util.h"
#include "reply.h"
#include "sdr_util.h"

namespace {

constexpr BYTE kCcReservationCancelled = 0xC5;
constexpr BYTE kCcCannotReturn = 0xCA;  // fewer bytes in the record than asked for
constexpr BYTE kCcInsufficientPrivilege = 0xD4;
constexpr BYTE kRecordTypeOem = 0xC0;
constexpr BYTE kNodeManagerSubtype = 0x0D;
constexpr BYTE kIntelId[3] = {0x57, 0x01, 0x00};
constexpr BYTE kBytesPerRecord = 0x20;
constexpr unsigned kLastRecordID = 0xFFFF;
constexpr unsigned kReReserveMs = 2000;
// A repository that keeps cancelling the reservation is given up after this many new ones.
constexpr int kMaxReReservations = 10;

// Offsets in the Get SDR answer (next record ID first, then the record).
constexpr size_t kTypeAt = 5;
constexpr size_t kLengthAt = 6;
constexpr BYTE kHeaderSize = 5;
constexpr size_t kManufacturerAt = 7;
constexpr size_t kSlaveAt = 12;
constexpr size_t kChannelAt = 13;

// One record's first bytes. A BMC that will not return more bytes than the record holds
// (CAh) is asked for its header, then for the record up to that length.
BYTE getRecordStart(unsigned id, BYTE* buf, size_t size, DWORD* len)
{
    BYTE cc = getSDRPiece(id, 0, kBytesPerRecord, buf, size, len);
    if (cc != kCcCannotReturn) return cc;
    cc = getSDRPiece(id, 0, kHeaderSize, buf, size, len);
    if (cc != 0) return cc;
    BYTE length = 0;
    if (!Reply(buf, size, *len).byte(kLengthAt, &length)) printUnknownErrorAndExit();
    unsigned whole = unsigned(length) + kHeaderSize;
    return getSDRPiece(id, 0, BYTE(whole < kBytesPerRecord ? whole : kBytesPerRecord), buf, size,
                       len);
}

}  // namespace

NmRecord examineNMRecord(const BYTE* answer, size_t length, unsigned* nextID)
{
    Reply r(answer, length);
    if (!r.word16(0, nextID) || !r.has(kTypeAt + 1)) return NmRecord::Malformed;
    // Intel's Node Manager discovery record; other OEM records are not the ME's.
    BYTE head[4];
    if (answer[kTypeAt] != kRecordTypeOem || !r.bytes(kManufacturerAt, sizeof head, head) ||
        memcmp(head, kIntelId, sizeof kIntelId) != 0 || head[3] != kNodeManagerSubtype)
        return NmRecord::Other;
    // The record by its own length: bytes an answer carries past the record's end are not
    // the record's.
    BYTE recordLength = 0;
    r.byte(kLengthAt, &recordLength);
    size_t whole = 2 + kHeaderSize + size_t(recordLength);
    return whole == kNmDataSize && length >= whole ? NmRecord::NodeManager : NmRecord::WrongSize;
}

BYTE nmSlaveAddress = 0;
BYTE nmChannel = 0;
BYTE nmData[kNmDataSize];
const char* const nmErrorMessage[6] = {
    "Send NM message command error.\n",
    "Get NM message flag error.\n",
    "Get NM message error.\n",
    "repository info",
    "reserve SDR",
    "Slave address and channel of ME device is not found.\n",
};

BYTE detectNM()
{
    BYTE cc = getSDRRepositoryInfo();
    if (cc == kCcInsufficientPrivilege) {
        printGetErrorMessage("SDR repository information", cc);
        return cc;
    }
    if (cc != 0) return kNmRepositoryInfoFailed;
    if (getReserveSDRID() != 0) return kNmReserveFailed;

    unsigned id = 0x0000;
    int reReservations = 0;
    for (int count = 0; count < sdrRecordCount;) {
        BYTE buf[kResponseBufSize];
        DWORD len = 0;
        cc = getRecordStart(id, buf, sizeof buf, &len);
        if (cc == kCcReservationCancelled) {
            if (++reReservations > kMaxReReservations) return cc;
            bv_sleep(kReReserveMs);
            if (getReserveSDRID() != 0) return kNmReserveFailed;
            continue;  // the same record again
        }
        if (cc != 0) return cc;

        unsigned next = 0;
        NmRecord record = examineNMRecord(buf, len < sizeof buf ? size_t(len) : sizeof buf, &next);
        if (record == NmRecord::Malformed || record == NmRecord::WrongSize)
            printUnknownErrorAndExit();
        if (record == NmRecord::NodeManager) {
            memcpy(nmData, buf, kNmDataSize);
            nmSlaveAddress = buf[kSlaveAt];
            nmChannel = buf[kChannelAt];
            return kNmFound;
        }
        ++count;
        if (next == kLastRecordID) break;
        id = next;
    }
    return kNmNotFound;
}

BYTE runNMCmd(BYTE netFn, BYTE cmd, const BYTE* data, int dataLength, BYTE* respBuf,
              size_t respBufSize, DWORD* respLength)
{
    *respLength = 0;
    BYTE savedTarget = ipmb_target_addr;
    ipmb_target_addr = nmSlaveAddress;
    ipmb_switch = 1;
    BYTE answer[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, netFn, cmd, data, dataLength, answer,
                                              sizeof answer, &len);
    ipmb_target_addr = savedTarget;
    ipmb_switch = 0;
    if (cc == 0 && len > 0) {
        *respLength = len + 1;
        // behind the leading byte, as far as the caller's buffer goes
        if (respBuf && respBufSize > 1) {
            size_t n = len < respBufSize - 1 ? size_t(len) : respBufSize - 1;
            memcpy(respBuf + 1, answer, n);
        }
    }
    return cc;
}
