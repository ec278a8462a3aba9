// Command-line values of -nvme: card, group and slot numbers.
#include <gtest/gtest.h>

#include "brelvox_nvme.h"

namespace {

TEST(ParseNvmeSlotNumber, WholeDecimalNumbersNeverWrapped)
{
    const struct {
        const char* word;
        bool accepted;
        int value;
    } rows[] = {
        {"0", true, 0},      {"7", true, 7},       {"031", true, 31},     {"256", true, 256},
        {"257", true, 257},  {"99999", true, 99999}, {"4294967297", true, 100000},
        {"", false, 0},      {"x", false, 0},      {"1a", false, 0},      {"-1", false, 0},
        {"+1", false, 0},    {" 1", false, 0},     {"1 ", false, 0},      {"0x1", false, 0},
    };
    for (const auto& row : rows) {
        int value = -7;
        EXPECT_EQ(parseNvmeSlotNumber(row.word, &value), row.accepted) << row.word;
        if (row.accepted) {
            EXPECT_EQ(value, row.value) << row.word;
        }
    }
}

}  // namespace
