// The Node Manager requests to the ME (through the bridge) and the two OEM power and
// temperature readings that the BMC answers itself, each into its reply buffer.
#include <cstring>

#include "bvcommon.h"
#include "nm_util.h"

namespace {

constexpr BYTE kNetFnSensor = 0x04;
constexpr BYTE kNetFnIntelNM = 0x2E;
constexpr BYTE kCmdGetDeviceID = 0x01;
constexpr BYTE kCmdColdReset = 0x02;
constexpr BYTE kCmdGetSelfTest = 0x04;
constexpr BYTE kCmdGetSELTime = 0x48;
constexpr BYTE kCmdListImages = 0xA8;
constexpr BYTE kCmdMaxCPUState = 0xD3;
constexpr BYTE kCmdNumberOfCPUStates = 0xD4;
constexpr BYTE kCmdForceMode = 0xDF;
constexpr BYTE kCmdHostCPUData = 0xEA;
constexpr BYTE kCmdOemPowerTemp = 0xE2;
constexpr BYTE kModeUpdate = 0x01;
constexpr BYTE kModeDefaults = 0x02;
constexpr size_t kStateAt = 4;  // the first byte after the manufacturer ID
constexpr DWORD kHostCPUDataWhole = 24;  // through the second processor discovery data

// One request to the ME into buf (reply from byte 1 on). The answer, counted as the bridge
// counts it, must fit buf and hold the `need` bytes the caller reads.
BYTE meRequest(BYTE netFn, BYTE cmd, const BYTE* data, int dataLength, BYTE* buf, size_t size,
               size_t need, DWORD* length = nullptr)
{
    memset(buf, 0, size);
    DWORD len = 0;
    BYTE cc = runNMCmd(netFn, cmd, data, dataLength, buf, size, &len);
    if (cc == 0 && (len > size || len < need)) printUnknownErrorAndExit();
    if (length) *length = len;
    return cc;
}

// The Intel Node Manager request data: the manufacturer ID and one more byte.
BYTE intelRequest(BYTE cmd, BYTE last, BYTE* buf, size_t size, size_t need, DWORD* len = nullptr)
{
    const BYTE data[4] = {0x57, 0x01, 0x00, last};
    return meRequest(kNetFnIntelNM, cmd, data, sizeof data, buf, size, need, len);
}

// The BMC's own OEM reading (30h/E2h) into buf from byte 0.
BYTE oemReading(BYTE what, BYTE* buf, size_t size, size_t need)
{
    const BYTE data[3] = {what, 0x00, 0x00};
    return readWholeAnswer(kNetFnOem, kCmdOemPowerTemp, data, sizeof data, buf, size, need);
}

// A P-state and a T-state value (the two bytes after the manufacturer ID) into place `at`
// of pState and tState.
BYTE readCPUStates(BYTE cmd, int at)
{
    BYTE buf[kResponseBufSize];
    BYTE cc = intelRequest(cmd, 0x00, buf, sizeof buf, kStateAt + 2);
    if (cc == 0) {
        pState[at] = buf[kStateAt];
        tState[at] = buf[kStateAt + 1];
    }
    return cc;
}

}  // namespace

BYTE nmDeviceID[kNmDeviceIDSize];
BYTE nmVersion = 0;
BYTE hostCPUData[kHostCPUDataSize];
DWORD hostCPUDataLength = 0;
BYTE pState[2];
BYTE tState[2];
BYTE nmSELTime[kNmSELTimeSize];
BYTE nmListImagesInfo[kNmImageInfoSize];
BYTE nmSelfTestData[kNmSelfTestSize];
BYTE oemPower[kOemPowerSize];
BYTE oemTemp[kOemTempSize];

const char* const platform[25] = {
    "Tylersburg", "Bromolow", "Romley", "Denlow", "Brickland", "Grantley", "Grangeville",
    "Groveport Self Boot", "Groveport Leverage Boot", "Greenlow", "Purley", "Harrisonville",
    "Purley-EPO", "Monte Vista", "Bakerville", "Whitley-Ice Lake", "Mehlow", "Idaville",
    "Jacobsville", "Whitley-Cooper Lake", "unknown", "unknown", "unknown", "Tatlow",
    "EagleStream",
};

BYTE getDeviceID()
{
    // the device block reads bytes 1 to 15
    BYTE cc = meRequest(kNetFnApp, kCmdGetDeviceID, nullptr, 0, nmDeviceID, sizeof nmDeviceID,
                        kNmDeviceIDSize);
    if (cc == 0) nmVersion = nmDeviceID[12] & 0x0F;
    return cc;
}

BYTE getHostCPUData()
{
    // The flags byte at least; with valid discovery data, everything up to their end.
    BYTE cc = intelRequest(kCmdHostCPUData, 0x00, hostCPUData, sizeof hostCPUData, 5,
                           &hostCPUDataLength);
    if (cc == 0 && (hostCPUData[4] & 0x10) && hostCPUDataLength < kHostCPUDataWhole)
        printUnknownErrorAndExit();
    return cc;
}

BYTE getMaxCPUState() { return readCPUStates(kCmdMaxCPUState, 0); }

BYTE getNumberOfCPUStates() { return readCPUStates(kCmdNumberOfCPUStates, 1); }

BYTE getSELTime()
{
    return meRequest(kNetFnStorage, kCmdGetSELTime, nullptr, 0, nmSELTime, sizeof nmSELTime, 5);
}

BYTE listImagesInfo(BYTE image)
{
    return intelRequest(kCmdListImages, image, nmListImagesInfo, sizeof nmListImagesInfo,
                        kNmImageInfoSize);
}

BYTE nmReset()
{
    BYTE buf[kResponseBufSize];
    return meRequest(kNetFnApp, kCmdColdReset, nullptr, 0, buf, sizeof buf, 0);
}

BYTE nmReset2Default()
{
    BYTE buf[kResponseBufSize];
    return intelRequest(kCmdForceMode, kModeDefaults, buf, sizeof buf, 0);
}

BYTE nmUpdateMode()
{
    BYTE buf[kResponseBufSize];
    return intelRequest(kCmdForceMode, kModeUpdate, buf, sizeof buf, 0);
}

BYTE nmSelfTest()
{
    return meRequest(kNetFnApp, kCmdGetSelfTest, nullptr, 0, nmSelfTestData,
                     sizeof nmSelfTestData, kNmSelfTestSize);
}

BYTE oemGetPower() { return oemReading(0x00, oemPower, sizeof oemPower, 3); }

BYTE oemGetTemp() { return oemReading(0x10, oemTemp, sizeof oemTemp, 2); }

BYTE getTjMax(BYTE cpu)
{
    const BYTE sensor = BYTE(0x30 + cpu);
    BYTE buf[kResponseBufSize];
    BYTE cc = meRequest(kNetFnSensor, 0x2D, &sensor, 1, buf, sizeof buf, 2);
    if (cc == 0 && cpu < kTjMaxSockets) tjMax[cpu] = buf[1];
    return cc;
}

BYTE sendRawPECI(BYTE cpu)
{
    // RdPkgConfig of index 16 (temperature target) from the PECI client of the socket
    const BYTE data[11] = {0x57, 0x01, 0x00, BYTE(0x30 + cpu), 0x05, 0x05,
                           0xA1, 0x00, 0x10, 0x00, 0x00};
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnIntelNM, 0x40, data, sizeof data,
                                              buf, sizeof buf, &len);
    if (cc != 0) return cc;
    if (len < 7) printUnknownErrorAndExit();
    if (cpu < kTjMaxSockets) tjMax[cpu] = buf[6];
    return cc;
}
