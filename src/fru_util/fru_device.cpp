// The BMC's FRU inventory device: area information, the whole-area read, piece writes,
// the maker's write-protect switch and the FRU version.
#include <cstdio>
#include <cstring>

#include "bvcommon.h"
#include "fru_util.h"
#include "reply.h"

// Exchanges FRU data with the BMC, handing back a completion code from each request, where 0 means
// success. getFRUInventoryAreaInfo has to run before any read or write: it sets the command bytes
// and the area information from which the unit size, the capacity and the device offsets are
// worked out. Reads and writes then walk the area in small pieces and stop at the first failing
// code. A reply of the wrong shape ends the process instead of returning a code.
BYTE fruNetFu;
BYTE fruGetInventoryCmd;
BYTE fruReadFRUCmd;
BYTE fruWriteFRUCmd;
BYTE fruFlag;
// Size low byte, size high byte, then a byte whose bit 0 marks word access.
BYTE fruInventoryAreaInfo[3];
BYTE fruVer[2];
BYTE fruWriteBuffer[kFruImageMax];
size_t fruWriteBufferLength;

namespace {

constexpr BYTE kCmdWriteProtect = 0x06;  // OEM: [00h] protection off, [01h] on
constexpr BYTE kCmdOemVersion = 0x70;    // OEM: [0Eh, 00h] get, [0Eh, 01h, major, minor] set
constexpr BYTE kFruVersionSelector = 0x0E;
constexpr size_t kReadPiece = 16;   // bytes per Read FRU Data
constexpr size_t kWritePiece = 8;   // bytes per Write FRU Data

size_t unitBytes()
{
    return isFRUWordAccess() ? 2 : 1;
}

// The size in device units, low byte first: 00h 02h gives 512 units, which is 1024 bytes on a
// word-accessed device.
size_t inventorySize()
{
    return fruInventoryAreaInfo[0] + 256u * fruInventoryAreaInfo[1];
}

}  // namespace

void loadFRUSourceSetting()
{
    fruNetFu = kNetFnStorage;
    fruGetInventoryCmd = 0x10;
    fruReadFRUCmd = 0x11;
    fruWriteFRUCmd = 0x12;
}

// Clears fruWriteBuffer as a side effect, so it must not be called between packing an image and
// writing it.
BYTE getFRUInventoryAreaInfo()
{
    loadFRUSourceSetting();
    memset(fruWriteBuffer, 0, sizeof fruWriteBuffer);
    const BYTE data[] = {fruFlag};
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, fruNetFu, fruGetInventoryCmd, data, sizeof data,
                                              buf, sizeof buf, &len);
    if (cc != 0) return cc;
    Reply reply(buf, sizeof buf, len);
    if (reply.size() != sizeof fruInventoryAreaInfo) printUnknownErrorAndExit();
    reply.bytes(0, sizeof fruInventoryAreaInfo, fruInventoryAreaInfo);
    return 0;
}

bool isFRUWordAccess()
{
    return (fruInventoryAreaInfo[2] & 0x01) != 0;
}

size_t getFRUCapacity()
{
    return inventorySize() * unitBytes();
}

// fruData must hold getFRUCapacity() bytes. *fruDataLength is set before the first request, so on
// a non-zero return it gives the full capacity and not the bytes read.
BYTE readFRUbySegment(BYTE* fruData, int* fruDataLength)
{
    const size_t unit = unitBytes();
    const size_t size = getFRUCapacity();
    *fruDataLength = static_cast<int>(size);
    size_t offset = 0;
    while (offset < size) {
        size_t want = size - offset < kReadPiece ? size - offset : kReadPiece;
        size_t at = offset / unit;
        // Offset and count go out in device units: at byte 32 of a word-accessed device, a 16-byte
        // piece is requested as offset 16, count 8.
        const BYTE data[] = {fruFlag, BYTE(at & 0xFF), BYTE(at >> 8), BYTE(want / unit)};
        BYTE buf[kResponseBufSize];
        DWORD len = 0;
        BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, fruNetFu, fruReadFRUCmd, data, sizeof data, buf,
                                                  sizeof buf, &len);
        if (cc != 0) return cc;
        // A count byte, then as many units as it says: never more than asked for, never none
        // (a short piece is read on from where it ended).
        Reply reply(buf, sizeof buf, len);
        BYTE count = 0;
        if (!reply.byte(0, &count)) printUnknownErrorAndExit();
        size_t got = count * unit;
        // Refusing a zero count keeps the loop moving, and refusing more than was asked for keeps
        // the copy inside fruData.
        if (count == 0 || got > want || reply.size() != 1 + got) printUnknownErrorAndExit();
        reply.bytes(1, got, fruData + offset);
        offset += got;
    }
    return 0;
}

BYTE writeFRUbySegment(BYTE ls, BYTE ms, const BYTE* fruData, BYTE length, int* written)
{
    BYTE data[3 + kWritePiece];
    if (written) *written = -1;
    if (length > kWritePiece) return kCcDriverFailure;
    data[0] = fruFlag;
    data[1] = ls;
    data[2] = ms;
    memcpy(data + 3, fruData, length);
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, fruNetFu, fruWriteFRUCmd, data, 3 + length, buf,
                                              sizeof buf, &len);
    // The answer's one byte is how much the device took, in its units.
    Reply reply(buf, sizeof buf, len);
    BYTE count = 0;
    if (cc == 0 && written && reply.size() == 1 && reply.byte(0, &count)) *written = count;
    return cc;
}

bool writeFRUImage(const BYTE* image, size_t length, FruWriteStop* stop)
{
    const size_t unit = unitBytes();
    *stop = FruWriteStop{};
    for (size_t offset = 0; offset < length; offset += kWritePiece) {
        size_t n = length - offset < kWritePiece ? length - offset : kWritePiece;
        size_t at = offset / unit;
        int written = -1;
        BYTE cc = writeFRUbySegment(BYTE(at & 0xFF), BYTE(at >> 8), image + offset, BYTE(n), &written);
        // A piece counts as written only as far as the BMC says it took it.
        if (cc != 0 || written < 0 || size_t(written) * unit != n) {
            stop->cc = cc;
            stop->reached = offset;
            stop->sent = n;
            stop->taken = written < 0 ? -1 : long(written) * long(unit);
            return false;
        }
    }
    stop->reached = length;
    return true;
}

BYTE unlockFRU()
{
    const BYTE data[] = {0x00};
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdWriteProtect, data, sizeof data);
}

BYTE lockFRU()
{
    const BYTE data[] = {0x01};
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdWriteProtect, data, sizeof data);
}

BYTE getFRUVer()
{
    const BYTE data[] = {kFruVersionSelector, 0x00};
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdOemVersion, data, sizeof data, buf,
                                              sizeof buf, &len);
    if (cc != 0) return cc;
    Reply reply(buf, sizeof buf, len);
    // One or two bytes are accepted as well as none; more would not fit fruVer.
    if (reply.size() > sizeof fruVer) printUnknownErrorAndExit();
    reply.bytes(0, reply.size(), fruVer);
    return 0;
}

BYTE setFRUVer(BYTE majorVer, BYTE minorVer)
{
    const BYTE data[] = {kFruVersionSelector, 0x01, majorVer, minorVer};
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdOemVersion, data, sizeof data);
}

void printFRUInventoryAreaInfo()
{
    printf("FRU size :%d %s\n", static_cast<int>(inventorySize()), isFRUWordAccess() ? "words" : "bytes");
}
