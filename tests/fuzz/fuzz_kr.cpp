// The chassis controller's and the SBB midplane's answers: any text bytes through the text
// rules, any record into the report cells and the printed reports, any node-record answers
// (of any length) into their slots and the node printer.
//
// Input: byte 0 flags (bit 0 Nimbrel), byte 1 configuration ID, byte 2 BP location, byte 3
// node ID, byte 4 presence byte of the midplane; then the controller's record as the
// answers give it (chassis texts, node texts, numbers), then the midplane's node-record
// answers, each a length byte and its bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "generic_util.h"
#include "generic_util_sbb.h"
#include "kr_util.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // The next n bytes, zero beyond the input (a short answer leaves its slot zero).
    void take(BYTE* out, size_t n)
    {
        for (size_t i = 0; i < n; ++i) out[i] = at < size ? data[at++] : 0;
    }
};

void chassisText(Input& in, size_t width, BYTE* dest)
{
    BYTE raw[kKrTextWidth];
    in.take(raw, width);
    memset(dest, 'z', width + 1);
    decodeChassisText(raw, width, dest);
    if (raw[0] == 0xFF) {
        if (strcmp(reinterpret_cast<char*>(dest), "(Empty)") != 0) abort();
        return;
    }
    if (dest[width] != 0) abort();
    for (size_t i = 0; i < width; ++i) {
        BYTE want = (i > 0 && raw[i] == 0xFF) ? 0 : raw[i];
        if (dest[i] != want) abort();
    }
}

void nodeText(Input& in, BYTE* dest)
{
    BYTE raw[kKrTextWidth];
    in.take(raw, sizeof raw);
    decodeNodeText(raw, dest);
    for (size_t i = 0; i < kKrTextWidth; ++i) {
        if (dest[i] != (raw[i] == 0xFF ? 0 : raw[i])) abort();
    }
}

unsigned word16(const BYTE* b) { return b[0] | (unsigned(b[1]) << 8); }

// A power, current or temperature cell: empty when absent, N/A when off or without a
// reading, else the value.
void checkMeasured(const char* cell, bool present, bool on, bool noReading, double value,
                   const char* unit)
{
    if (!present) {
        if (cell[0]) abort();
        return;
    }
    if (!on || noReading) {
        if (strcmp(cell, "N/A") != 0) abort();
        return;
    }
    char* end = nullptr;
    double shown = strtod(cell, &end);
    if (strcmp(end, unit) != 0 || shown < value - 0.051 || shown > value + 0.051) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    if (size < 5) return 0;
    Input in{data, size, 5};
    isNimbrel = data[0] & 1;
    KorvaneMCU& k = korvaneMCU;
    k = KorvaneMCU{};
    k.configID = data[1];
    k.nodeSize = krNodeSize(k.configID);
    k.bpLocation = data[2];
    k.nodeID = data[3];
    in.take(&k.present, 1);
    in.take(k.nimbrelPresent, 2);
    in.take(&k.pson, 1);
    in.take(k.nimbrelNodePSOn, 3);
    chassisText(in, kKrSystemNameWidth, k.userDefineSystemName);
    BYTE* texts[] = {k.systemPN, k.systemSN, k.chassisPN, k.chassisSN, k.backplanePN, k.backplaneSN};
    for (BYTE* t : texts) chassisText(in, kKrTextWidth, t);
    in.take(k.mcuVersion, 2);
    in.take(k.chassisLocation, 5);
    in.take(k.bpnRevision, 2);
    for (int i = 0; i < k.nodeSize; ++i) {
        nodeText(in, k.nodePN[i]);
        nodeText(in, k.nodeSN[i]);
        in.take(k.ip[i], 4);
        in.take(k.ipV6[i], 16);
        in.take(k.power[i], 2);
        in.take(k.current[i], 2);
        in.take(&k.cpu1Temp[i], 1);
        in.take(&k.cpu2Temp[i], 1);
        in.take(&k.systemTemp[i], 1);

        bool present = displayPsonString(i)[0] != '\0';
        bool on = strcmp(displayPsonString(i), "Active") == 0;
        char cell[kIpv6TextSize];
        displayWatts(i, cell);
        checkMeasured(cell, present, on, word16(k.power[i]) == 0xFFFF, word16(k.power[i]), "W");
        displayCurrent(i, cell);
        checkMeasured(cell, present, on, word16(k.current[i]) == 0xFFFF, word16(k.current[i]) / 10.0, "A");
        const BYTE temps[] = {k.cpu1Temp[i], k.cpu2Temp[i], k.systemTemp[i]};
        void (*makers[])(int, char*) = {displayCPU1Temp, displayCPU2Temp, displaySystemTemp};
        for (int t = 0; t < 3; ++t) {
            makers[t](i, cell);
            checkMeasured(cell, present, on, temps[t] == 0 || temps[t] == 0xFF,
                          static_cast<signed char>(temps[t]), "C");
        }
        displayIP(i, cell);
        char ip[kIpTextSize];
        ip_record2ip_addr(k.ip[i], ip);
        if (strcmp(cell, present ? ip : "") != 0) abort();
    }
    printFormatedHeader();
    printNodeFormatedHeader();
    for (int i = 0; i < k.nodeSize; ++i) {
        printFormatedString(i);
        printNodeFormatedString(i);
    }
    printFieldString();
    printNodeIDString();

    // The midplane's node record, answer by answer.
    SBBNodeInfo info;
    memset(&info, 0, sizeof info);  // as readSBBNodeInfo starts
    for (int p = 0; p < sbbPieceCount(); ++p) {
        BYTE answer[kMaxResponseData];
        BYTE length = 0;
        in.take(&length, 1);
        length %= sizeof answer + 1;
        in.take(answer, length);
        storeSBBPiece(&info, p, answer, length);
    }
    if (info.partNumber[kSBBTextSize] || info.serialNumber[kSBBTextSize] ||
        info.biosVersion[kSBBBiosSize])
        abort();
    printSBBNode(data[4] & 1, data[4], info, reinterpret_cast<const char*>(k.systemSN));
    isNimbrel = 0;
    return 0;
}
