// The host agent's device texts: parsing, device numbers, the order of the records, the
// capacity and vendor texts and the chunk reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "nvme_util.h"

namespace {

// Items are "index:value" parted by semicolons, 0 to 18 without a gap, so here the written index
// and the real position agree.
const char kFull[] =
    "0:nvme1;1:0;2:35 C;3:100%;4:10%;5:1%;6:11;7:22;8:33;9:44;10:55;11:66;12:77;13:88;14:99;"
    "15:3;16:INTEL SSDPE2KX010T8;17:976762584;18:S1";

TEST(SmartInfoFromStr, ItemsByPosition)
{
    // The caller owns the returned record and deletes it. The parse leaves vpd null, as the text
    // has nothing to fill it with.
    SmartInfo* r = smartInfoFromStr(kFull);
    EXPECT_STREQ(r->name, "nvme1");
    EXPECT_STREQ(r->temperature, "35 C");
    EXPECT_STREQ(r->dataUnitsRead, "11");
    EXPECT_STREQ(r->errorEntries, "3");
    EXPECT_STREQ(r->vendor, "INTEL SSDPE2KX010T8");
    EXPECT_EQ(r->capacity, 976762584LL);
    EXPECT_STREQ(r->serialNumber, "S1");
    EXPECT_EQ(r->vpd, nullptr);
    delete r;
}

TEST(SmartInfoFromStr, OddItems)
{
    // Position alone decides the field. In the first row "18:c" is the third item left after the
    // empty ones are skipped, so the serial stays empty. In the "x:nvme2:tail" row the value ends
    // at the second colon.
    const struct {
        const char* text;
        const char* name;
        const char* critical;
        const char* serial;
        long long capacity;
    } rows[] = {
        // empty items are skipped: positions move up
        {"0:a;;1:b;;;18:c", "a", "b", "", 0},
        // an item without a value leaves its field empty; the index text is not read
        {"0;7:x", "", "x", "", 0},
        {"x:nvme2:tail;1:", "nvme2", "", "", 0},
        // the value is cut to 31 characters
        {"0:0123456789012345678901234567890123456789", "0123456789012345678901234567890123456789", "",
         "", 0},
        // position 17 read as a decimal number, 18 taken whole and nothing after it
        {"0:a;1:;2:;3:;4:;5:;6:;7:;8:;9:;10:;11:;12:;13:;14:;15:;16:;17:12x;18:SER;19:more", "a",
         "", "SER", 12},
        {"", "", "", "", 0},
    };
    for (const auto& row : rows) {
        SmartInfo* r = smartInfoFromStr(row.text);
        std::string name = r->name;
        // The table holds the uncut name, and the cut to 31 characters is applied here to every
        // row; shorter names pass through unchanged.
        EXPECT_EQ(name, std::string(row.name).substr(0, 31)) << row.text;
        EXPECT_STREQ(r->criticalWarning, row.critical) << row.text;
        EXPECT_STREQ(r->serialNumber, row.serial) << row.text;
        EXPECT_EQ(r->capacity, row.capacity) << row.text;
        delete r;
    }
}

TEST(SmartInfoFromStr, LongestValuesKeepTheirTerminator)
{
    // Both values are longer than a field can hold, 40 and 64 characters against 31, so each copy
    // has to stop early to leave room for the terminator.
    std::string text = "0:" + std::string(40, 'n') + ";18:" + std::string(64, 's');
    SmartInfo* r = smartInfoFromStr(text.c_str());
    // Comparing whole strings checks the length too: without a terminator the text would run on
    // past the end of the field.
    EXPECT_EQ(std::string(r->name), std::string(31, 'n'));
    EXPECT_EQ(std::string(r->criticalWarning), std::string(31, 's'));  // it is item 1
    delete r;
}

TEST(IsCompleteSmartText, NeedsTheSerialItem)
{
    EXPECT_TRUE(isCompleteSmartText(kFull));
    // Ends at item 17, as a text cut off before the serial would.
    EXPECT_FALSE(isCompleteSmartText("0:nvme1;1:0;17:5"));
    // A serial item at the very start doesn't make a complete text either.
    EXPECT_FALSE(isCompleteSmartText("18:S"));
}

TEST(NvmeDeviceNumber, LastOneOrTwoCharacters)
{
    // The number comes from the last two characters at most, so "nvme123" gives 23 although it has
    // 3 trailing digits. For "nvme1x" those characters are "1x", which read as 1, while the digit
    // count is 0 because the name doesn't end in a digit.
    const struct {
        const char* name;
        int number;
        int digits;
    } rows[] = {
        {"nvme1", 1, 1},   {"nvme12", 12, 2}, {"nvme0", 0, 1},  {"a1", 1, 1},    {"nvmea1", 1, 1},
        {"nvme", 0, 0},    {"", 0, 0},        {"7", 7, 1},      {"nvme123", 23, 3}, {"nvme1x", 1, 0},
        {"nvme05", 5, 2},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(nvmeDeviceNumber(row.name), row.number) << row.name;
        EXPECT_EQ(nvmeTrailingDigits(row.name), row.digits) << row.name;
    }
}

TEST(OrderSmartInfo, ByDeviceNumber)
{
    // Sorting these as text would put "nvme10" before "nvme2"; the order has to follow
    // nvmeDeviceNumber.
    const char* names[] = {"nvme10", "nvme2", "nvme1", "nvme0"};
    SmartInfo records[4] = {};
    for (int i = 0; i < 4; ++i) snprintf(records[i].name, sizeof records[i].name, "%s", names[i]);
    orderSmartInfo(records, 4);
    EXPECT_STREQ(records[0].name, "nvme0");
    EXPECT_STREQ(records[1].name, "nvme1");
    EXPECT_STREQ(records[2].name, "nvme2");
    EXPECT_STREQ(records[3].name, "nvme10");
}

TEST(ReadableFileSize, StepsOf1024UpToTB)
{
    // The input is in KB, so 1536 is 1.5 MB and 976762584 / 1024 / 1024 is 931.5 GB. TB is the
    // last unit: 2^40 KB stays "1024.0 TB", and the largest input, close to 2^63, gives 2^33 TB
    // without overflowing.
    const struct {
        long long kb;
        const char* text;
    } rows[] = {
        {2048, "2.0 MB"},          {1536, "1.5 MB"},    {1023, "1023.0 KB"},
        {0, "0.0 KB"},             {1024, "1.0 MB"},    {976762584, "931.5 GB"},
        {1073741824, "1.0 TB"},    {1099511627776LL, "1024.0 TB"},
        {9223372036854775807LL, "8589934592.0 TB"},
    };
    for (const auto& row : rows) {
        char* text = readableFileSize(row.kb);
        EXPECT_STREQ(text, row.text) << row.kb;
        // The text is heap memory handed to the caller and is released with free, not delete.
        free(text);
    }
}

TEST(ParseVendor, IntelSamsungOrTheModel)
{
    // The vendor name is found anywhere in the model, as in "XINTELX", but only in capitals.
    // Without a match the model itself comes back, even when it is empty.
    EXPECT_STREQ(parseVendor("INTEL SSDPE2KX010T8"), "INTEL");
    EXPECT_STREQ(parseVendor("XINTELX"), "INTEL");
    EXPECT_STREQ(parseVendor("SAMSUNG MZQL2960"), "SAMSUNG");
    EXPECT_STREQ(parseVendor("intel lower"), "intel lower");
    EXPECT_STREQ(parseVendor("WDC SN640"), "WDC SN640");
    EXPECT_STREQ(parseVendor(""), "");
}

TEST(SmartChunkFromReply, CountByteAndText)
{
    // Byte 6 is the count, here 3, and the text starts at byte 7.
    const BYTE whole[] = {0x11, 0x10, 0x05, 0x00, 0x00, 0x00, 0x03, 'a', 'b', 'c'};
    const BYTE* text = nullptr;
    // Starts at a value no count can have, so the 3 below must have been written by the call.
    int n = -1;
    EXPECT_TRUE(smartChunkFromReply(Reply(whole, sizeof whole), &text, &n));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(text[2], 'c');
    // One byte short: the count still says 3 but only two characters follow, so the reply is
    // refused.
    EXPECT_FALSE(smartChunkFromReply(Reply(whole, sizeof whole - 1), &text, &n));
    // Six bytes end before the count, and seven have the count but none of the text it promises.
    EXPECT_FALSE(smartChunkFromReply(Reply(whole, 6), &text, &n));
    EXPECT_FALSE(smartChunkFromReply(Reply(whole, 7), &text, &n));
    // A count of 0 is a valid empty chunk, which a caller can tell from a broken reply by the
    // return value.
    const BYTE empty[] = {0x11, 0x10, 0x05, 0x00, 0x20, 0x00, 0x00};
    EXPECT_TRUE(smartChunkFromReply(Reply(empty, sizeof empty), &text, &n));
    EXPECT_EQ(n, 0);
}

}  // namespace
