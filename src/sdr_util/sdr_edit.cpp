// SDR version get and set, and Delete SDR.
#include "sdr_edit.h"

#include <cstring>

#include "bvcommon.h"
#include "sdr_util.h"

namespace {

constexpr BYTE kCmdOemSdrVersion = 0x70;
constexpr BYTE kSdrVersionFunction = 0x0D;
constexpr BYTE kGet = 0x00;
constexpr BYTE kSet = 0x01;
constexpr BYTE kCmdDeleteSdr = 0x26;

}  // namespace

BYTE sdrVer[2];

BYTE getSDRVer()
{
    const BYTE data[] = {kSdrVersionFunction, kGet};
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdOemSdrVersion, data,
                                              sizeof data, buf, sizeof buf, &len);
    // On a failed request sdrVer keeps the version read before.
    if (cc != 0) return cc;
    // The length is checked before the copy, because buf is not initialised and a short answer
    // would put stray bytes into sdrVer.
    if (len != sizeof sdrVer) printUnknownErrorAndExit();
    memcpy(sdrVer, buf, sizeof sdrVer);
    return 0;
}

BYTE setSDRVer(BYTE majorVer, BYTE minorVer)
{
    const BYTE data[] = {kSdrVersionFunction, kSet, majorVer, minorVer};
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdOemSdrVersion, data, sizeof data);
}

BYTE deleteSDRRecord(int sdrRecord)
{
    // The delete request carries the reservation ID, so sdrReserveID must be refreshed before the
    // data below is built from it.
    BYTE cc = getReserveSDRID();
    if (cc != 0) return cc;
    // The record ID goes low byte first: 0x0123 is sent as 23 01.
    const BYTE data[] = {sdrReserveID[0], sdrReserveID[1], BYTE(sdrRecord & 0xFF),
                         BYTE((sdrRecord >> 8) & 0xFF)};
    return runIpmiCmdNoAnswer(kNetFnStorage, kCmdDeleteSdr, data, sizeof data);
}
