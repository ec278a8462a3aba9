// The boot device table: names by index, nothing outside it, the platform-47 subset.
#include <gtest/gtest.h>

#include <string>

#include "generic_util_boot.h"

namespace {

// An index outside the table yields a null name and false flags, and the caller's bytes stay as
// they were.
TEST(BootDevices, NamesStopAtTheTableEnds)
{
    EXPECT_STREQ(bootDeviceName(0), "Default boot device");
    EXPECT_STREQ(bootDeviceName(4), "Bios");
    EXPECT_STREQ(bootDeviceName(14), "UEFI PXE");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int and
    // would spoil the list's element type.
    for (int index : {-1, kBootDeviceCount, 1000, -2147483647 - 1}) {
        EXPECT_EQ(bootDeviceName(index), nullptr) << index;
        BYTE flags = 0x11, selector = 0x22;
        EXPECT_FALSE(bootFlagsFor(index, &flags, &selector)) << index;
        EXPECT_EQ(flags, 0x11);
        EXPECT_EQ(selector, 0x22);
    }
}

TEST(BootDevices, Platform47HasLegacyBiosAndTheUefiEntries)
{
    std::string allowed;
    // Starts one below and ends one past the table, so a wrongly accepted bound would show up in
    // the text.
    for (int index = -1; index <= kBootDeviceCount; ++index)
        if (isPlatform47BootIndex(index)) allowed += std::to_string(index) + " ";
    EXPECT_EQ(allowed, "0 4 9 10 11 12 13 14 ");
}

}  // namespace
