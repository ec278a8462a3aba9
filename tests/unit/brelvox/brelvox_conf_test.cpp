// The option code of the general file commands.
#include <gtest/gtest.h>

#include "brelvox_conf.h"

namespace {

TEST(FileOptionCode, HexadecimalLowByte)
{
    struct Row {
        const char* text;
        BYTE code;
    } rows[] = {
        {"16", 0x16}, {"0x16", 0x16}, {"0X16", 0x16}, {"1ff", 0xFF}, {"a", 0x0A}, {"Ab", 0xAB},
        // reading stops at the first character that is no hexadecimal digit
        {"7z3", 0x07}, {"zz", 0x00}, {"", 0x00}, {"0x", 0x00}, {" 5", 0x00}, {"-1", 0x00},
        // a number beyond any integer still has its low byte
        {"123456789abcdef0123456789abcdef01", 0x01},
    };
    for (const Row& r : rows) EXPECT_EQ(fileOptionCode(r.text), r.code) << r.text;
}

}  // namespace
