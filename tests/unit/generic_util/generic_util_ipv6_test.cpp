// The slot number typed for -ipv6 add / remove.
#include <gtest/gtest.h>

#include "generic_util_ipv6.h"

TEST(ReadIPv6Index, TakesOnlyWholeNonNegativeDecimals)
{
    struct Row {
        const char* text;
        int expected;
    } rows[] = {
        {"0", 0},
        {"1", 1},
        {"007", 7},
        {"255", 255},
        {"256", 256},
        {"99999999999999999999", 256},  // no overflow: beyond every slot
        {"", -1},
        {"x", -1},
        {"1x", -1},
        {"-1", -1},
        {"+1", -1},
        {" 1", -1},
        {"1 ", -1},
        {"0x1", -1},
        {"1.0", -1},
    };
    for (const Row& row : rows) EXPECT_EQ(readIPv6Index(row.text), row.expected) << row.text;
}
