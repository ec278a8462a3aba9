// The board table's lookup rule (first matching row wins) on a table of our own, and the
// shipped table's emptiness.
#include <cstring>

#include <gtest/gtest.h>

#include "sel_util.h"

namespace {

// Looks up board names by their two ID bytes in a small table with a repeated key, then confirms
// that the shipped table has nothing to find.
constexpr board_oem_id kRows[] = {
    {0x09, 0x1A, "FIRST"},
    {0x09, 0x1B, "OTHER"},
    {0x09, 0x1A, "SECOND"},
    {0x00, 0x01, "A NAME OF THIRTY-ONE CHARACTERS"},
};
// The count is written by hand and must follow kRows.
const BoardTable kTable = {kRows, 4};

TEST(BoardTable, FirstMatchingRowWinsAndNoMatchLeavesTheName)
{
    char name[kBoardNameSize] = "KEPT";
    // The preset name shows that a failed lookup writes nothing.
    EXPECT_FALSE(lookupBoardName(kTable, 0x1A, 0x09, name, sizeof name));  // bytes swapped
    EXPECT_STREQ(name, "KEPT");
    EXPECT_TRUE(lookupBoardName(kTable, 0x09, 0x1A, name, sizeof name));
    EXPECT_STREQ(name, "FIRST");
    EXPECT_TRUE(lookupBoardName(kTable, 0x00, 0x01, name, sizeof name));
    EXPECT_STREQ(name, "A NAME OF THIRTY-ONE CHARACTERS");
    // Exactly "OTHER" plus its terminator, so a name that just fits must arrive whole.
    char small[6];
    EXPECT_TRUE(lookupBoardName(kTable, 0x09, 0x1B, small, sizeof small));
    EXPECT_STREQ(small, "OTHER");
    EXPECT_TRUE(lookupBoardName(kTable, 0x09, 0x1A, small, sizeof small));
    EXPECT_STREQ(small, "FIRST");
}

TEST(BoardTable, TheShippedTableHasNoRows)
{
    char name[kBoardNameSize] = "";
    EXPECT_EQ(bv_board_id.count, 0);
    EXPECT_FALSE(lookupBoardName(bv_board_id, 0x09, 0x81, name, sizeof name));
    EXPECT_STREQ(name, "");
}

}  // namespace
