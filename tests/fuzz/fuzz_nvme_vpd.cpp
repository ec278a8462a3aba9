// The out-of-band NVMe answers: a slot's VPD, the group bitmaps of the three layouts and the
// card metadata, decoded from any bytes. Every field must hold the bytes of its positions,
// the texts only those bytes or the terminators the trimming puts in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "nvme_util.h"

namespace {

void check(bool ok)
{
    if (!ok) abort();
}

void checkText(const BYTE* raw, size_t at, const BYTE* field, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        BYTE b = raw[at + i];
        BYTE next = raw[at + i + 1];
        bool cut = b == ' ' && (next == ' ' || next == 0 || i == size - 1);
        check(field[i] == (cut ? 0 : b));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The get leaves the answer in a zero-filled buffer of this size.
    BYTE raw[kNvmeReplySize] = {};
    const size_t n = size < sizeof raw ? size : sizeof raw;
    if (n) memcpy(raw, data, n);

    BYTE locate[kNvmeBitmapSize];
    BYTE present[kNvmeBitmapSize];
    for (int i = 0; i < kNvmeBitmapSize; ++i) {
        locate[i] = raw[200 + i];
        present[i] = raw[210 + i];
    }
    BYTE slot = raw[250] % kNvmeMaxSlots;
    VPD* v = vdpFromRaw(slot, locate, present, raw);
    check(v->slot == slot && v->totalDataLength == raw[0]);
    check(memcmp(v->classCode, raw + 1, 3) == 0 && v->id[0] == raw[5] && v->id[1] == raw[4]);
    checkText(raw, 6, v->serialNumber, kNvmeSerialSize);
    checkText(raw, 26, v->modelNumber, kNvmeModelSize);
    check(v->pciePort0MaxLinkSpeed == raw[66] && v->pciePort1MaxLinkWidth == raw[69]);
    check(v->iniPower == raw[70] && v->maxPower == raw[73] && v->ssdTemp == raw[103]);
    check(isLocated(v) == ((locate[slot / 8] >> (slot % 8)) & 1));
    check(vpdIsPresented(v) == ((present[slot / 8] >> (slot % 8)) & 1));
    check(indexLinkSpeed(v->pciePort0MaxLinkSpeed)[0] != 0);
    check(indexLinkWidth(v->pciePort0MaxLinkWidth)[0] != 0);

    for (int layout = 0; layout < 3; ++layout) {
        nonGroup = layout == 2;
        nvmeExtended = layout == 1;
        AOCGroupInfo* g = aocGroupInfoFromRaw(raw);
        for (int i = 0; i < kNvmeBitmapSize; ++i) {
            BYTE loc = 0, pre = 0;
            if (nonGroup) {
                loc = raw[2 + i];
                pre = raw[10 + i];
            } else if (i < 2) {
                loc = raw[2 + i];
                pre = raw[4 + i];
            } else if (i < 4 && nvmeExtended) {
                loc = raw[15 + i];
                pre = raw[17 + i];
            }
            check(g->locateStatus[i] == loc && g->ssdPresentStatus[i] == pre);
        }
        g->vpds[0] = v;
        // A match is a present slot whose serial reads as the text.
        slotSize = 1;
        char serial[kNvmeSerialSize + 1] = {};
        memcpy(serial, v->serialNumber, kNvmeSerialSize);
        VPD* m = getMatchVPD(g, serial);
        check(m == nullptr || (m == v && vpdIsPresented(v) && serial[0] != 0));
        g->vpds[0] = nullptr;
        delete g;
    }
    nonGroup = nvmeExtended = 0;

    NVMEAOCInfo* card = nvmeAOCInfoFromRaw(raw[251], raw);
    check(card->aoc == raw[251] && card->isCardPresented == raw[1]);
    check(memcmp(card->firmwareInfo, raw + 6, sizeof card->firmwareInfo) == 0);
    check(checkIfCardPresentedFromRawData(raw) == (raw[1] == 1));
    int slots = slotsOfCardModel(raw[6], raw[7]);
    check(slots == 4 || slots == 8 || slots == 12 || slots == 24);
    delete card;
    delete v;
    return 0;
}
