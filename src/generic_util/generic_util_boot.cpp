// Boot device table and the boot-then-reset / boot-then-shutdown requests.
#include "generic_util_boot.h"

#include "reply.h"

namespace {

// A boot request runs from an index through the table to two chassis commands. bootThen asks
// bootFlagsFor for the two bytes of the device, sends them as boot options and only then sends the
// reset or shutdown. Two table rows need an extra query to the BMC, made at the time of the
// request. Nothing is kept between calls.
constexpr BYTE kNetFnChassis = 0x00;
constexpr BYTE kCmdChassisControl = 0x02;
constexpr BYTE kCmdSetSystemBootOptions = 0x08;
constexpr BYTE kCmdBootOrder = 0x70;
constexpr BYTE kBootOrderFunction = 0x70;
constexpr BYTE kParamBootFlags = 0x05;
constexpr BYTE kControlHardReset = 0x03;
constexpr BYTE kControlSoftShutdown = 0x05;
constexpr BYTE kCcInvalidField = 0xCC;

constexpr BYTE kLegacy = 0x80;  // boot flags valid
constexpr BYTE kUefi = 0xA0;    // boot flags valid, EFI boot

// The two UEFI entries whose selector depends on the boot order: the first selector when
// the BMC reports boot order 2 or above, the second otherwise.
struct BootOrderSelectors {
    BYTE fromOrder2;
    BYTE otherwise;
};

// When byBootOrder is true, selector is ignored and one of the two values in order is sent
// instead; otherwise order is ignored.
struct BootDevice {
    const char* name;
    BYTE flags;
    BYTE selector;
    bool byBootOrder;
    BootOrderSelectors order;
};

// The position of a row is its public index, which kPlatform47Indexes also uses, so inserting or
// moving a row changes what callers get. Too many rows do not compile, but a missing one would
// leave a last entry with a null name.
constexpr BootDevice kBootDevices[kBootDeviceCount] = {
    {"Default boot device", kLegacy, 0x00, false, {}},
    {"PXE", kLegacy, 0x04, false, {}},
    {"Hard-drive", kLegacy, 0x08, false, {}},
    {"CD/DVD", kLegacy, 0x14, false, {}},
    {"Bios", kLegacy, 0x18, false, {}},
    {"USB KEY", kLegacy, 0x24, false, {}},
    {"USB HDD", kLegacy, 0x2C, false, {}},
    {"USB Floppy", kLegacy, 0x1C, false, {}},
    {"USB CD/DVD", kLegacy, 0x20, false, {}},
    {"UEFI Hard-drive", kUefi, 0x00, true, {0x08, 0x24}},
    {"UEFI CD/DVD", kUefi, 0x14, false, {}},
    {"UEFI USB KEY", kUefi, 0x00, true, {0x24, 0x08}},
    {"UEFI USB HDD", kUefi, 0x2C, false, {}},
    {"UEFI USB CD/DVD", kUefi, 0x20, false, {}},
    {"UEFI PXE", kUefi, 0x04, false, {}},
};

constexpr int kPlatform47Indexes[] = {0, 4, 9, 10, 11, 12, 13, 14};

const BootDevice* bootDevice(int index)
{
    if (index < 0 || index >= kBootDeviceCount) return nullptr;
    return &kBootDevices[index];
}

// A failed query counts as an order below 2.
bool bootOrderFrom2()
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    if (getCompatibilityBootOrder(buf, sizeof buf, &len) != 0) return false;
    BYTE order = 0;
    return Reply(buf, sizeof buf, len).byte(0, &order) && order >= 2;
}

BYTE bootThen(int index, BYTE control)
{
    BYTE flags = 0;
    BYTE selector = 0;
    if (!bootFlagsFor(index, &flags, &selector)) return kCcInvalidField;
    // The parameter number comes first, then its five data bytes. PXE sends 05h 80h 04h 00h 00h
    // 00h; bit 6 of the flags is clear, so the choice holds for the next boot only.
    const BYTE options[] = {kParamBootFlags, flags, selector, 0x00, 0x00, 0x00};
    BYTE cc = runIpmiCmdNoAnswer(kNetFnChassis, kCmdSetSystemBootOptions, options, sizeof options);
    // Stopping here keeps the host running; a reset now would restart it without the chosen device
    // being set.
    if (cc != 0) return cc;
    const BYTE data[] = {control};
    return runIpmiCmdNoAnswer(kNetFnChassis, kCmdChassisControl, data, sizeof data);
}

}  // namespace

const char* bootDeviceName(int index)
{
    const BootDevice* device = bootDevice(index);
    return device ? device->name : nullptr;
}

// An index outside the table simply matches nothing and gives false, so no range check is needed
// before the call.
bool isPlatform47BootIndex(int index)
{
    for (int allowed : kPlatform47Indexes) {
        if (allowed == index) return true;
    }
    return false;
}

BYTE getCompatibilityBootOrder(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {kBootOrderFunction};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdBootOrder, data, sizeof data,
                                           respBuf, respBufSize, respLength);
}

// Both outputs stay untouched when the index is refused. Calling this for index 9 or 11 costs a
// BMC request each time: index 9 gives A0h with 08h for boot order 2, and with 24h for order 1 or
// a failed query.
bool bootFlagsFor(int index, BYTE* flags, BYTE* selector)
{
    const BootDevice* device = bootDevice(index);
    if (!device) return false;
    *flags = device->flags;
    if (device->byBootOrder) {
        *selector = bootOrderFrom2() ? device->order.fromOrder2 : device->order.otherwise;
    } else {
        *selector = device->selector;
    }
    return true;
}

// Success means that the BMC accepted both commands, not that the host has started from the
// device.
BYTE rebootFromDevice(int index)
{
    return bootThen(index, kControlHardReset);
}

BYTE softShutDown(int index)
{
    return bootThen(index, kControlSoftShutdown);
}
