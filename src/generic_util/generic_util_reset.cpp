// Cold reset and the factory-default requests.
#include "generic_util_reset.h"

#include "generic_util.h"

namespace {

// Sends the cold reset and the factory-default commands, and tells which family a platform code
// belongs to. The request functions hand a fixed function number, command and data to
// runIpmiCmdNoAnswer and pass its result back, some by way of another wrapper. The predicates send
// no such request themselves and the wrappers don't consult them, so choosing the right request is
// up to the caller.
constexpr BYTE kNetFnGroupExtension = 0x2E;
constexpr BYTE kCmdColdReset = 0x02;
constexpr BYTE kCmdFactoryDefault = 0x40;
constexpr BYTE kCmdFactoryDefaultAll = 0x41;
constexpr BYTE kCmdFactoryDefaultLan = 0x42;
constexpr BYTE kCmdFactoryDefaultOption = 0x48;
constexpr BYTE kCmdIpmi20Factory = 0xCC;

// The IPMI 2.0 boards' factory default: the OEM's IANA number, then the function.
constexpr BYTE kIpmi20FactoryData[] = {0x5E, 0x2B, 0x00, 0x0A, 0x01, 0xFF, 0x00, 0x00, 0x00};

struct CodeRange {
    BYTE first;
    BYTE last;
};

constexpr CodeRange kVendorFactoryCodes[] = {{3, 12}, {15, 25}};
// Leaves out 10, 11, 12 and 17 from the ranges above, exactly the codes in kAmiFactoryCodes, so
// the three tables have to change together.
constexpr CodeRange kVendorFactoryAllCodes[] = {{3, 9}, {15, 16}, {18, 25}};
constexpr BYTE kAmiFactoryCodes[] = {10, 11, 12, 17};

// Both ends of a range count: 9 matches {3, 9}, while 17 falls between {15, 16} and {18, 25} and
// gives false.
template <size_t N>
bool inRanges(const CodeRange (&ranges)[N], BYTE code)
{
    for (const CodeRange& r : ranges) {
        if (code >= r.first && code <= r.last) return true;
    }
    return false;
}

}  // namespace

BYTE coldReset()
{
    return runIpmiCmdNoAnswer(kNetFnApp, kCmdColdReset, nullptr, 0);
}

BYTE ipmi20PlusVenderFactory()
{
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdFactoryDefault, nullptr, 0);
}

BYTE ipmi20PlusVenderFactoryAll()
{
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdFactoryDefaultAll, nullptr, 0);
}

BYTE ipmi20PlusVenderFactoryLan()
{
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdFactoryDefaultLan, nullptr, 0);
}

BYTE ipmi20PlusVenderFactoryAllAMIK9()
{
    return ipmi20PlusVenderFactoryAll();
}

BYTE ipmi20PlusVenderFactoryLanAMIK9()
{
    // This byte alone sets the request apart from ipmi20PlusVenderFactoryAll, which sends the same
    // command without data.
    const BYTE data[] = {0x01};
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdFactoryDefaultAll, data, sizeof data);
}

BYTE ipmi20PlusFactory()
{
    return runIpmiCmdNoAnswer(kNetFnGroupExtension, kCmdIpmi20Factory, kIpmi20FactoryData,
                              sizeof kIpmi20FactoryData);
}

BYTE removeFactoryPasswordSetting(BYTE option)
{
    const BYTE data[] = {option};
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdFactoryDefaultOption, data, sizeof data);
}

BYTE removeFactoryPasswordSettingToWRENT()
{
    return ipmi20PlusVenderFactory();
}

bool takesVendorFactoryDefault()
{
    // checkLatestGUID is asked only when the code lies outside the ranges.
    return inRanges(kVendorFactoryCodes, version) || checkLatestGUID();
}

bool takesVendorFactoryDefaultAll()
{
    return inRanges(kVendorFactoryAllCodes, version) || checkLatestGUID();
}

bool isAmiFactoryPlatform()
{
    for (BYTE code : kAmiFactoryCodes) {
        if (code == version) return true;
    }
    return false;
}
