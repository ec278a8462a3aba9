// The event decoder and the event printer: any 16-byte SEL record, any board name and
// processor count, any SDR store behind the sensor-name lookup.
//
// Input: 16 record bytes, a flags byte (bit 0 single processor, bits 1-3 the board
// family), 32 board-name bytes, then the SDR slots, 256 bytes each (the last one may be
// short). Missing bytes are zero.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "brelvox_sel.h"
#include "sdr_util.h"
#include "sel_util.h"

namespace {

constexpr size_t kRecordAt = 0;
constexpr size_t kFlagsAt = 16;
constexpr size_t kBoardAt = 17;
constexpr size_t kSlotsAt = kBoardAt + kBoardNameSize;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t head[kSlotsAt] = {};
    memcpy(head, data, size < sizeof head ? size : sizeof head);

    memcpy(selRecords[0], head + kRecordAt, kSelRecordSize);
    selRecordCount = 1;
    isOnlyOneCPU = head[kFlagsAt] & 1;
    boardType = (head[kFlagsAt] >> 1) & 7;
    memcpy(boardName, head + kBoardAt, kBoardNameSize);
    boardName[kBoardNameSize - 1] = '\0';
    // An empty name makes the detail text ask the BMC; without the superuser the
    // transport would end the process, so a name stands in there.
    if (boardName[0] == '\0' && getuid() != 0) boardName[0] = '?';

    memset(sdrRecords, 0, sizeof sdrRecords);
    size_t slots = 0;
    if (size > kSlotsAt) {
        size_t rest = size - kSlotsAt;
        slots = (rest + kSdrSlotSize - 1) / kSdrSlotSize;
        if (slots > size_t(kSdrSlots)) slots = kSdrSlots;
        for (size_t i = 0; i < slots; ++i) {
            size_t at = i * kSdrSlotSize;
            size_t n = rest - at < size_t(kSdrSlotSize) ? rest - at : size_t(kSdrSlotSize);
            memcpy(sdrRecords[i], data + kSlotsAt + at, n);
        }
    }
    sdrRecordCount = int(slots);
    isSDRLoadedFlag = 1;

    if (getuid() == 0) {
        printSELs(0);  // the platform query fails without a device: the full form
    } else {
        const BYTE* rec = selRecords[0];
        char type[kSelTypeTextSize] = {}, id[kSelEventIdSize] = {}, desc[kSelDescSize] = {};
        char name[256] = {};
        BYTE severity = 0;
        getSensorNameBySensorNumber(rec[11], name, sizeof name - 1);
        getEventDesc(rec[11], rec[10], rec[12], rec[13], rec[14], rec[15], type, &severity, id,
                     desc);
        printf("%s %s %s %s\n", name, type, id, desc);
    }
    fflush(stdout);
    return 0;
}
