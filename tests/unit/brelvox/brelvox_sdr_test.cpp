// Command-line values of -sdr: record IDs and version bytes.
#include <gtest/gtest.h>

#include "brelvox_sdr.h"

namespace {

// The whole word must be digits, and its length counts too: "00042" gives 42, but the nine digits
// of "000065535" are refused although their value is 65535.
TEST(ParseSDRRecordID, WholeDecimalNumbersUpToFFFFh)
{
    const struct {
        const char* word;
        bool accepted;
        int id;
    } rows[] = {
        {"0", true, 0},      {"1", true, 1},        {"65535", true, 65535}, {"00042", true, 42},
        {"65536", false, 0}, {"70000", false, 0},   {"-1", false, 0},       {"+1", false, 0},
        {"12abc", false, 0}, {"abc", false, 0},     {"", false, 0},         {" 1", false, 0},
        {"0x10", false, 0},  {"000065535", false, 0}, {"-help", false, 0},
    };
    for (const auto& row : rows) {
        // No row holds -7, so an accepted word whose ID was never stored fails the comparison.
        int id = -7;
        EXPECT_EQ(parseSDRRecordID(row.word, &id), row.accepted) << row.word;
        if (row.accepted) {
            EXPECT_EQ(id, row.id) << row.word;
        }
    }
}

// Looser than the record ID: leading space, a plus sign and trailing letters pass, so "12abc"
// gives 12. The range is checked on the full number, before it could be cut to a byte: 258 is
// refused rather than becoming 2.
TEST(ParseSDRVersionByte, DecimalIntegersFrom0To255)
{
    const struct {
        const char* word;
        bool accepted;
        int value;
    } rows[] = {
        {"0", true, 0},      {"10", true, 10},     {"255", true, 255},  {"12abc", true, 12},
        {" 7", true, 7},     {"+3", true, 3},      {"256", false, 0},   {"258", false, 0},
        {"-1", false, 0},    {"x", false, 0},      {"", false, 0},      {"-", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& row : rows) {
        int value = -7;
        EXPECT_EQ(parseSDRVersionByte(row.word, &value), row.accepted) << row.word;
        if (row.accepted) {
            EXPECT_EQ(value, row.value) << row.word;
        }
    }
}

}  // namespace
