// The numbers of -autodischarge and -discharge.
#include <gtest/gtest.h>

#include "brelvox_pmbus.h"

namespace {

TEST(BrelvoxPMBus, batteryNumbers)
{
    const struct {
        const char* word;
        BatteryNumber result;
        int value;
    } rows[] = {
        {"1", BatteryNumber::Ok, 1},          {"4", BatteryNumber::Ok, 4},
        {"+3", BatteryNumber::Ok, 3},         {"04", BatteryNumber::Ok, 4},
        {"0", BatteryNumber::OutOfRange, 0},  {"5", BatteryNumber::OutOfRange, 0},
        {"-1", BatteryNumber::OutOfRange, 0}, {"99999999999999999999", BatteryNumber::OutOfRange, 0},
        {"2x", BatteryNumber::None, 0},       {"x", BatteryNumber::None, 0},
        {"", BatteryNumber::None, 0},         {" 2", BatteryNumber::None, 0},
        {"2 ", BatteryNumber::None, 0},       {"-", BatteryNumber::None, 0},
        {"0x2", BatteryNumber::None, 0},
    };
    for (const auto& r : rows) {
        int v = 0;
        EXPECT_EQ(parseBatteryNumber(r.word, 1, 4, &v), r.result) << '"' << r.word << '"';
        if (r.result == BatteryNumber::Ok) {
            EXPECT_EQ(v, r.value) << r.word;
        }
    }
}

}  // namespace
