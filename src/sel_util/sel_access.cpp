// The SEL operations: information, allocation information, reservation, the walk that
// reads every entry, and the clear.
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "reply.h"
#include "sel_util.h"

namespace {

// Reads the BMC's event log into selRecords and clears it, keeping the answers in globals that
// later calls depend on. getSELInfo has to run before getSELs, which takes its count from selInfo,
// and getReserveSELID before getSELs or clearAllSEL, which send the bytes of selReserveID. The
// walk follows the next identifier given in each answer instead of counting identifiers up.
constexpr BYTE kCmdGetSelInfo = 0x40;
constexpr BYTE kCmdGetSelAllocationInfo = 0x41;
constexpr BYTE kCmdReserveSel = 0x42;
constexpr BYTE kCmdGetSelEntry = 0x43;
constexpr BYTE kCmdClearSel = 0x47;
constexpr BYTE kCcReservationCancelled = 0xC5;
constexpr int kMaxSendsPerEntry = 4;
constexpr size_t kNextIdSize = 2;

}  // namespace

BYTE selInfo[kSelInfoSize];
BYTE selAllocationInfo[kSelAllocationInfoSize];
BYTE selReserveID[2];
BYTE selRecords[kSelMaxRecords][kSelRecordSize];
int selRecordCount = 0;

BYTE getSELInfo()
{
    return readWholeAnswer(kNetFnStorage, kCmdGetSelInfo, selInfo, sizeof selInfo);
}

BYTE getSELAllocationInfo()
{
    return readWholeAnswer(kNetFnStorage, kCmdGetSelAllocationInfo, selAllocationInfo,
                           sizeof selAllocationInfo);
}

BYTE getReserveSELID()
{
    return readWholeAnswer(kNetFnStorage, kCmdReserveSel, selReserveID, sizeof selReserveID);
}

// Low byte first: 0x2C and 0x01 give 44 + 256 = 300.
int getSELRecordCount() { return selInfo[1] + 256 * selInfo[2]; }

BYTE getSELs()
{
    int count = getSELRecordCount();
    selRecordCount = 0;
    if (count == 0) return 0;
    if (count > kSelMaxRecords) count = kSelMaxRecords;

    // reservation, record identifier (low byte first), offset 0, the whole record
    BYTE request[6] = {selReserveID[0], selReserveID[1], 0x00, 0x00, 0x00, 0xFF};
    for (int i = 0; i < count; ++i) {
        BYTE buf[kResponseBufSize];
        DWORD len = 0;
        BYTE cc = 0;
        // After C5h a new reservation goes into the request and the same entry is asked for again,
        // at most four sends in all. A fourth C5h, or another failure at any send, is returned to
        // the caller.
        for (int send = 1;; ++send) {
            cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnStorage, kCmdGetSelEntry, request,
                                                 sizeof request, buf, sizeof buf, &len);
            if (cc != kCcReservationCancelled || send == kMaxSendsPerEntry) break;
            BYTE reserved = getReserveSELID();
            if (reserved != 0) {
                printGetErrorMessage("reserve SEL", reserved);
                exit(kExitBmcFailed);
            }
            request[0] = selReserveID[0];
            request[1] = selReserveID[1];
        }
        if (cc != 0) return cc;

        Reply reply(buf, sizeof buf, len);
        if (!reply.bytes(kNextIdSize, kSelRecordSize, selRecords[i])) printUnknownErrorAndExit();
        // Updated after each stored entry, so a failure later in the walk still leaves a count
        // that matches the entries read.
        selRecordCount = i + 1;
        request[2] = buf[0];
        request[3] = buf[1];
        // FFFFh: that was the last entry, whatever the count said.
        if (buf[0] == 0xFF && buf[1] == 0xFF) break;
    }
    return 0;
}

BYTE clearAllSEL()
{
    // reservation, "CLR", initiate erase
    const BYTE data[6] = {selReserveID[0], selReserveID[1], 0x43, 0x4C, 0x52, 0xAA};
    return runIpmiCmdNoAnswer(kNetFnStorage, kCmdClearSel, data, sizeof data);
}
