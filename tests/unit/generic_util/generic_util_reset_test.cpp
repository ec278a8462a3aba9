// Which factory-default request each platform code takes.
#include <gtest/gtest.h>

#include "generic_util.h"
#include "generic_util_reset.h"

namespace {

// Expected answers for one platform code. In these rows vendorAll and ami are never both true, and
// vendor is true exactly when one of them is.
struct Row {
    BYTE code;
    bool vendor;     // -fd -d: 30h/40h
    bool vendorAll;  // -fdl / -fde: 30h/42h / 30h/41h
    bool ami;        // -fdl / -fde: 30h/41h without / with 01h
};

// Codes are taken from both sides of a change: 2 and 3, 9 and 10, 12 and 13, 14 and 15, 107 and
// 108. Code 17 takes the ami form between two neighbours that do not.
constexpr Row kRows[] = {
    {0, false, false, false},    {2, false, false, false},   {3, true, true, false},
    {9, true, true, false},      {10, true, false, true},    {11, true, false, true},
    {12, true, false, true},     {13, false, false, false},  {14, false, false, false},
    {15, true, true, false},     {16, true, true, false},    {17, true, false, true},
    {18, true, true, false},     {25, true, true, false},    {26, true, true, false},
    {72, true, true, false},     {107, true, true, false},   {108, false, false, false},
    {110, false, false, false},  {0x79, false, false, false}, {255, true, true, false},
};

TEST(FactoryDefaultPlatforms, EachCodeTakesItsRequest)
{
    // The predicates read this global, so it is put back for tests that run later in the process.
    BYTE saved = version;
    for (const Row& row : kRows) {
        version = row.code;
        EXPECT_EQ(takesVendorFactoryDefault(), row.vendor) << int(row.code);
        EXPECT_EQ(takesVendorFactoryDefaultAll(), row.vendorAll) << int(row.code);
        EXPECT_EQ(isAmiFactoryPlatform(), row.ami) << int(row.code);
    }
    version = saved;
}

}  // namespace
