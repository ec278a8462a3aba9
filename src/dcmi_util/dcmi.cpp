// The DCMI requests: each clears dcmiInfo and keeps its reply data there.
#include <cstring>

#include "bvcommon.h"
#include "dcmi_util.h"

namespace {

constexpr BYTE kNetFnDcmi = 0x2C;
constexpr BYTE kGroupDcmi = 0xDC;
constexpr BYTE kCmdCapabilities = 0x01;
constexpr BYTE kCmdPowerReading = 0x02;
constexpr BYTE kCmdGetIdString = 0x09;
constexpr BYTE kCmdSetIdString = 0x0A;
constexpr BYTE kSystemPowerStatistics = 0x01;
constexpr size_t kPowerReadingSize = 18;  // through the power reading state at byte 17
constexpr size_t kIdStringAt = 2;         // after the group and the total length

// The bytes the printer of each capability parameter reads (group byte included).
constexpr size_t kCapabilityNeed[5] = {0, 7, 8, 6, 7};

// One DCMI request; its reply data into dcmiInfo, which must hold them and at least `need`.
BYTE dcmiRequest(BYTE cmd, const BYTE* data, int dataLength, size_t need, DWORD* length)
{
    memset(dcmiInfo, 0, sizeof dcmiInfo);
    return readWholeAnswer(kNetFnDcmi, cmd, data, dataLength, dcmiInfo, sizeof dcmiInfo, need,
                           length);
}

}  // namespace

BYTE dcmiInfo[kDcmiInfoSize];
char dcmiIdString[kDcmiIdStringMax + 1];
size_t dcmiIdStringLength = 0;

BYTE getCapabilities(BYTE parameter)
{
    const BYTE data[2] = {kGroupDcmi, parameter};
    size_t need = parameter < 5 ? kCapabilityNeed[parameter] : 0;
    return dcmiRequest(kCmdCapabilities, data, sizeof data, need, nullptr);
}

BYTE getPowerReading()
{
    const BYTE data[4] = {kGroupDcmi, kSystemPowerStatistics, 0x00, 0x00};
    return dcmiRequest(kCmdPowerReading, data, sizeof data, kPowerReadingSize, nullptr);
}

BYTE getControllerIDString()
{
    memset(dcmiIdString, 0, sizeof dcmiIdString);
    dcmiIdStringLength = 0;
    size_t total = 0;
    for (size_t offset = 0; offset == 0 || offset < total; offset += kDcmiIdPiece) {
        const BYTE data[3] = {kGroupDcmi, BYTE(offset), BYTE(kDcmiIdPiece)};
        DWORD len = 0;
        BYTE cc = dcmiRequest(kCmdGetIdString, data, sizeof data, kIdStringAt, &len);
        if (cc != 0) return cc;
        if (offset == 0) {
            total = dcmiInfo[1];
            if (total > kDcmiIdStringMax) printUnknownErrorAndExit();
        }
        size_t piece = total - offset < kDcmiIdPiece ? total - offset : kDcmiIdPiece;
        if (len < kIdStringAt + piece) printUnknownErrorAndExit();
        memcpy(dcmiIdString + offset, dcmiInfo + kIdStringAt, piece);
    }
    dcmiIdStringLength = total;
    return 0;
}

BYTE setControllerIDString(const char* text)
{
    size_t n = strlen(text);
    if (n > kDcmiIdPiece) n = kDcmiIdPiece;
    BYTE data[3 + kDcmiIdPiece] = {kGroupDcmi, 0x00, BYTE(kDcmiIdPiece)};
    memcpy(data + 3, text, n);
    BYTE cc = dcmiRequest(kCmdSetIdString, data, sizeof data, 0, nullptr);
    if (cc != 0 || n < kDcmiIdPiece) return cc;
    // Sixteen characters leave no room for the terminator: it goes behind them.
    const BYTE end[4] = {kGroupDcmi, BYTE(kDcmiIdPiece), 0x01, 0x00};
    return dcmiRequest(kCmdSetIdString, end, sizeof end, 0, nullptr);
}
