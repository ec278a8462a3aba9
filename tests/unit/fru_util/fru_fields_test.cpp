// The field setters' checks: the board date, the chassis type, text lengths, the DMI form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fru_util.h"

namespace {

// The three bytes hold the minutes since 1996/01/01 00:00, lowest byte first. They are compared
// only for Ok rows.
struct DateCase {
    const char* text;
    FruDateCheck check;
    BYTE bytes[3];
};

TEST(FruFields, BoardDate)
{
    // In the first row 90 AF 74 is 74AF90h = 7647120 minutes, which is 5310 days and 12 hours
    // after the start of 1996. The largest count, FFFFFFh, is 2027/11/24 20:15, so one minute
    // later is Range. A date that does not exist is Format even when its year is out of range as
    // well, as 1900/02/29 shows.
    const DateCase cases[] = {
        {"201007161200", FruDateCheck::Ok, {0x90, 0xAF, 0x74}},
        {"199601010000", FruDateCheck::Ok, {0x00, 0x00, 0x00}},
        {"199601010001", FruDateCheck::Ok, {0x01, 0x00, 0x00}},
        {"202711242015", FruDateCheck::Ok, {0xFF, 0xFF, 0xFF}},
        {"200002291200", FruDateCheck::Ok, {0xD0, 0x68, 0x21}},  // a leap day
        {"199512312359", FruDateCheck::Range, {}},
        {"202711242016", FruDateCheck::Range, {}},
        {"209912312359", FruDateCheck::Range, {}},
        {"201013011200", FruDateCheck::Format, {}},  // month 13
        {"201000011200", FruDateCheck::Format, {}},
        {"201002291200", FruDateCheck::Format, {}},  // no leap year
        {"190002291200", FruDateCheck::Format, {}},
        {"201004311200", FruDateCheck::Format, {}},
        {"201007162400", FruDateCheck::Format, {}},
        {"201007161260", FruDateCheck::Format, {}},
        {"2010071612", FruDateCheck::Format, {}},
        {"", FruDateCheck::Format, {}},
        {"20100716120a", FruDateCheck::Format, {}},
        {" 01007161200", FruDateCheck::Format, {}},
        {"-01007161200", FruDateCheck::Format, {}},
    };
    for (const DateCase& c : cases) {
        // No expected byte is AAh, so a byte that was not written shows up in the comparison.
        BYTE bytes[3] = {0xAA, 0xAA, 0xAA};
        EXPECT_EQ(fruDateToBytes(c.text, bytes), c.check) << c.text;
        if (c.check == FruDateCheck::Ok) {
            EXPECT_EQ(bytes[0], c.bytes[0]) << c.text;
            EXPECT_EQ(bytes[1], c.bytes[1]) << c.text;
            EXPECT_EQ(bytes[2], c.bytes[2]) << c.text;
        }
    }
}

// A refused text gives -1, which no byte value can equal.
struct TypeCase {
    const char* text;
    int type;
};

TEST(FruFields, ChassisType)
{
    // The text is read as hex with or without 0x: "17" is 17h and the leading zero of "017" does
    // not make it octal. "100" is 256 and no longer fits a byte.
    const TypeCase cases[] = {{"17", 0x17}, {"0x1c", 0x1C}, {"0X1C", 0x1C}, {"ff", 0xFF}, {"0", 0},
                              {"017", 0x17}, {"1FF", -1},   {"100", -1},    {"", -1},    {"0x", -1},
                              {"xyz", -1},  {"17h", -1},   {" 17", -1},    {"-1", -1}};
    for (const TypeCase& c : cases) EXPECT_EQ(parseChassisType(c.text), c.type) << c.text;
}

TEST(FruFields, CodesInAnyCase)
{
    for (const char* code : {"CT", "ct", "Cp", "BDT", "bdt", "PPM", "pat"}) EXPECT_TRUE(isFRUFieldCode(code)) << code;
    for (const char* code : {"", "C", "CTX", "list", "ver", "BD"}) EXPECT_FALSE(isFRUFieldCode(code)) << code;
}

TEST(FruFields, TextLengthAndPresence)
{
    // The model is global and keeps what earlier tests set. Parsing a header without areas resets
    // the texts and the area flags.
    const BYTE headerOnly[] = {0x01, 0, 0, 0, 0, 0, 0, 0xFF};
    ASSERT_TRUE(tryParseFRUData(headerOnly, sizeof headerOnly, 0));
    EXPECT_EQ(setFRUField("ps", std::string(63, 'x').c_str()), 0);
    EXPECT_EQ(hasProduct, 1);
    // The type/length byte is C0h plus the length in its low six bits. 63 gives FFh, the largest
    // possible, so 64 characters cannot be stored and are refused with 12.
    EXPECT_EQ(product.serial_raw.typeLength, 0xC0 + 63);
    testing::internal::CaptureStderr();
    EXPECT_EQ(setFRUField("PV", std::string(64, 'x').c_str()), 12);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Product Vision over 63 characters.\n");
    EXPECT_EQ(std::string(product.version), "");
}

// In the DMI form an empty chassis type or date is not an error: the call returns 0, keeps both
// fields and marks all three areas present, though it still prints the date format message.
TEST(FruFields, EmptyDmiChassisTypeAndDateKeepTheFields)
{
    const BYTE headerOnly[] = {0x01, 0, 0, 0, 0, 0, 0, 0xFF};
    ASSERT_TRUE(tryParseFRUData(headerOnly, sizeof headerOnly, 0));
    // Must differ from 02h, the type a reset gives, or the check below could not tell a kept type
    // from a default one.
    chassis.type = 0x17;
    const BYTE date[3] = {1, 2, 3};
    memcpy(board.mfg_date_time, date, 3);
    char empty[] = "";
    char* values[14];
    // The loop variable is a reference to the pointer, so the array itself is filled; all entries
    // share one empty string.
    for (char*& v : values) v = empty;
    testing::internal::CaptureStdout();
    EXPECT_EQ(writeDMIToFRU(values), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Date/Time format error\nFormat: YYYYMMDDhhmm  ex:201007161200 (2010/07/16 12:00)\n");
    EXPECT_EQ(chassis.type, 0x17);
    EXPECT_EQ(board.mfg_date_time[2], 3);
    EXPECT_EQ(hasChassis + hasBoard + hasProduct, 3);
    // The single-field form refuses them.
    testing::internal::CaptureStdout();
    EXPECT_EQ(setFRUField("CT", ""), 12);
    EXPECT_EQ(setFRUField("BDT", ""), 12);
    testing::internal::GetCapturedStdout();
}

}  // namespace
