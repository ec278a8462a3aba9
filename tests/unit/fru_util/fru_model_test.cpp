// The FRU parser: bounds, the text of a field, custom bytes, the internal-use and
// multi-record areas, the list form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fru_util.h"

namespace {

using Image = std::vector<BYTE>;

// A header naming the areas at the given 8-byte offsets, with its checksum.
Image header(BYTE internalAt, BYTE chassisAt, BYTE boardAt, BYTE productAt, BYTE multiAt)
{
    // The checksum is appended last, so that all eight bytes sum to zero modulo 256. With only the
    // chassis area at 1 the sum is 01h + 01h = 02h and the checksum FEh.
    Image h = {0x01, internalAt, chassisAt, boardAt, productAt, multiAt, 0x00};
    unsigned sum = 0;
    for (BYTE b : h) sum += b;
    h.push_back(BYTE(-sum & 0xFF));
    return h;
}

// The first image is taken by value, so joining leaves the caller's copy unchanged.
Image cat(Image a, const Image& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A chassis area: version, length, type, the bytes given, C1h, fill and checksum.
Image chassisArea(BYTE type, const Image& fields)
{
    // The second byte is the length in units of 8 bytes, left 0 here because it is known only
    // after the fill.
    Image a = cat({0x01, 0x00, type}, fields);
    a.push_back(kFruEndOfFields);
    while ((a.size() + 1) % 8) a.push_back(0);
    // One is added for the checksum still to come. Four field bytes give 3 + 4 + 1 = 8, filled up
    // to 15, so the length is 16 / 8 = 2. It must be set before the sum is taken, since the sum
    // covers it.
    a[1] = BYTE((a.size() + 1) / 8);
    unsigned sum = 0;
    for (BYTE b : a) sum += b;
    a.push_back(BYTE(-sum & 0xFF));
    return a;
}

// Leaves its result in the global model, which the next call overwrites. With print 0 it only
// fills the model; with 1 it also writes the list to stdout.
bool parse(const Image& image, BYTE print = 0)
{
    return tryParseFRUData(image.data(), image.size(), print);
}

TEST(FruParser, FieldsKeepTheirBytesAndTheirTextStopsAtZero)
{
    // part: 8-bit "A" 00h "C" (length 3); serial: 6-bit, 3 bytes
    Image image = cat(header(0, 1, 0, 0, 0), chassisArea(0x17, {0xC3, 'A', 0x00, 'C', 0x83, 0x21, 0x18, 0x49}));
    ASSERT_TRUE(parse(image));
    EXPECT_EQ(hasChassis, 1);
    EXPECT_EQ(std::string(chassis.part), "A");
    // The length counts stored bytes and not the text: 3 here, although the text "A" ends at the
    // 00h. Code that copies the field must use the raw data with this length.
    EXPECT_EQ(chassis.part_len, 3);
    EXPECT_EQ(chassis.part_raw.typeLength, 0xC3);
    EXPECT_EQ(chassis.part_raw.data[2], 'C');
    EXPECT_EQ(chassis.serial_raw.typeLength, 0x83);
    EXPECT_EQ(chassis.serial_raw.data[2], 0x49);
    EXPECT_EQ(chassis.custom_len, 0);
    EXPECT_EQ(chassis.area_ver, 0x01);
}

TEST(FruParser, CustomFieldsAreTakenWholeByTheirTypeLengthBytes)
{
    struct Row {
        const char* what;
        Image custom;  // after the two fixed fields, before the end marker
        bool parses;
    };
    Image big;  // 40 fields of 49 bytes: 1960 custom bytes, as an area of 255 units holds them
    for (int i = 0; i < 40; ++i) {
        big.push_back(0xF0);
        big.insert(big.end(), 48, BYTE('A' + i % 26));
    }
    const Row rows[] = {
        {"none", {}, true},
        {"a C1h inside a field is data", {0xC3, 'X', 0xC1, 'Y', 0xC2, 'Z', '9'}, true},
        {"more than 128 bytes", big, true},
        {"a field that runs into the end marker", {0xC3, 'X', 'Y'}, false},
    };
    for (const Row& row : rows) {
        Image image = cat(header(0, 1, 0, 0, 0), chassisArea(0x01, cat({0xC0, 0xC0}, row.custom)));
        EXPECT_EQ(parse(image), row.parses) << row.what;
        if (row.parses) {
            EXPECT_EQ(Image(chassis.custom, chassis.custom + chassis.custom_len),
                      Image(reinterpret_cast<const BYTE*>(row.custom.data()),
                            reinterpret_cast<const BYTE*>(row.custom.data()) + row.custom.size()))
                << row.what;
        }
    }
}

TEST(FruParser, BoundsAreTheImagesRealLength)
{
    // C1h is byte 15 of this image. The cuts of 8 to 14 bytes all end before it, and the cut of 8
    // leaves a header that names an area with no bytes at all.
    Image image = cat(header(0, 1, 0, 0, 0), chassisArea(0x17, {0xC2, 'A', 'B', 0xC0}));
    ASSERT_TRUE(parse(image));
    // Any cut before the end marker runs out of data.
    for (size_t cut = 8; cut < 15; ++cut) {
        Image shorter(image.begin(), image.begin() + long(cut));
        EXPECT_FALSE(parse(shorter)) << cut;
    }
}

TEST(FruParser, HeaderAloneGivesTheResetModel)
{
    // Fills the model first, so that the second parse has something to clear.
    ASSERT_TRUE(parse(cat(header(0, 1, 0, 0, 0), chassisArea(0x17, {0xC1, 'X', 0xC0}))));
    ASSERT_TRUE(parse(header(0, 0, 0, 0, 0)));
    EXPECT_EQ(chassis.type, 0x02);
    EXPECT_EQ(std::string(chassis.part), "");
    EXPECT_EQ(hasChassis + hasBoard + hasProduct + hasInternal + hasMulti, 0);
}

TEST(FruParser, ByteZeroNotOneIsParsedWhenNotPrinting)
{
    Image image = cat(header(0, 1, 0, 0, 0), chassisArea(0x17, {0xC2, 'A', 'B', 0xC0}));
    // This also takes 1 from the header's sum, so the checksum no longer holds either; the silent
    // parse accepts the image all the same.
    image[0] = 0x00;
    ASSERT_TRUE(parse(image, 0));
    EXPECT_EQ(std::string(chassis.part), "AB");
    testing::internal::CaptureStdout();
    // The return value is true even though only the error line was printed, so a caller cannot
    // learn of this case from the result.
    ASSERT_TRUE(parse(image, 1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FRU data error!\n");
}

TEST(FruParser, InternalUseAreaWholeAndItsSecondEightBytes)
{
    // The bytes run from 10h to 27h, so each value tells its position: byte 23 must be 27h.
    Image internalArea(24);
    for (size_t i = 0; i < internalArea.size(); ++i) internalArea[i] = BYTE(0x10 + i);
    Image chassisAt4 = cat(cat(header(1, 4, 0, 0, 0), internalArea), chassisArea(0x17, {0xC0, 0xC0}));
    // A mark set before the parse: if it is still there afterwards, useData2 was not written.
    memset(internal.useData2, 0xEE, sizeof internal.useData2);
    ASSERT_TRUE(parse(chassisAt4));
    // The length comes from the next area in the header: the chassis area at 4 x 8 = 32 less the
    // start at 8 gives 24.
    EXPECT_EQ(internal.areaLength, 24u);
    EXPECT_EQ(internal.areaData[23], 0x27);
    EXPECT_EQ(internal.useData[7], 0x17);
    EXPECT_EQ(internal.useData2[0], 0xEE);  // no area 16 bytes after it

    Image internal16(internalArea.begin(), internalArea.begin() + 16);
    // With the chassis area at byte 24, exactly 16 bytes after the internal-use area starts, the
    // second eight bytes (18h to 1Fh) do go into useData2.
    Image chassisAt3 = cat(cat(header(1, 3, 0, 0, 0), internal16), chassisArea(0x17, {0xC0, 0xC0}));
    ASSERT_TRUE(parse(chassisAt3));
    EXPECT_EQ(internal.areaLength, 16u);
    EXPECT_EQ(internal.useData2[0], 0x18);
    EXPECT_EQ(internal.useData2[7], 0x1F);
}

TEST(FruParser, MultiRecordsKeepEveryDataByte)
{
    Image recordData(200);
    for (size_t i = 0; i < recordData.size(); ++i) recordData[i] = BYTE(i);
    // A record has a header of five bytes, the third being the data length. In the second byte the
    // bit 80h marks the last record, so the 02h here says that another one follows.
    Image image = cat(header(0, 0, 0, 0, 1), {0xC0, 0x02, 200, 0x00, 0x00});
    image = cat(image, recordData);
    image = cat(image, {0xC1, 0x82, 2, 0x00, 0x00, 0xAB, 0xCD});
    ASSERT_TRUE(parse(image));
    ASSERT_EQ(fru_area_multi_len, 2);
    EXPECT_EQ(multi[0].rec_len, 200);
    EXPECT_EQ(multi[0].data[199], 199);
    EXPECT_EQ(multi[1].data[1], 0xCD);
    // Without the last-record bit the list runs out of data.
    image[image.size() - 6] = 0x02;
    EXPECT_FALSE(parse(image));
}

TEST(FruParser, ThirtyTwoRecordsWithoutTheLastBitAreMalformed)
{
    // Record 33 carries the last-record bit, so the list does end properly; it fails because the
    // model takes no more than 32 records.
    Image image = header(0, 0, 0, 0, 1);
    for (int i = 0; i < 33; ++i) image = cat(image, {0xC0, BYTE(i == 32 ? 0x82 : 0x02), 0, 0, 0});
    EXPECT_FALSE(parse(image));
    // Keeps the header and 32 records of five bytes. The byte set next, 8 + 155 + 1, is the second
    // one of record 32, which now ends the list within the limit.
    image.resize(8 + 32 * 5);
    image[8 + 31 * 5 + 1] = 0x82;
    EXPECT_TRUE(parse(image));
    EXPECT_EQ(fru_area_multi_len, 32);
}

TEST(FruParser, ListForm)
{
    // 25h has no name, so the list shows the fallback together with the code itself.
    Image image = cat(header(0, 1, 0, 0, 0), chassisArea(0x25, {0xC2, 'A', 'B', 0xC0}));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(parse(image, 1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Chassis Type (CT)               = Unspecified(25h)\n"
              "Chassis Part Number (CP)        = AB\n"
              "Chassis Serial Number (CS)      = \n");
}

struct ChassisTypeCase {
    int code;
    const char* name;
};

TEST(FruParser, ChassisTypeNames)
{
    // The argument is an int, so values outside the named codes, negative ones included, must give
    // the fallback and not reach past the names.
    const ChassisTypeCase cases[] = {{0x00, "Unspecified"}, {0x01, "Other"},      {0x17, "Rack Mount Chassis"},
                                     {0x25, "Unspecified"}, {0x27, "Blade"},      {0x28, "Unspecified"},
                                     {0x30, "Unspecified"}, {-1, "Unspecified"}, {0xFF, "Unspecified"}};
    for (const ChassisTypeCase& c : cases) EXPECT_STREQ(getChassisType(c.code), c.name) << c.code;
}

struct DateTextCase {
    BYTE bytes[3];
    const char* text;
};

TEST(FruParser, MfgDateText)
{
    // The reverse of fruDateToBytes. FFFFFFh is 16777215 minutes = 11650 days and 1215 minutes,
    // which is 20:15. The count holds no seconds, so they print as 00.
    const DateTextCase cases[] = {
        {{0x00, 0x00, 0x00}, "1996/01/01 00:00:00"},
        {{0x90, 0xAF, 0x74}, "2010/07/16 12:00:00"},
        {{0xFF, 0xFF, 0xFF}, "2027/11/24 20:15:00"},
    };
    for (const DateTextCase& c : cases) {
        // The size has to cover 19 characters and the closing zero.
        char text[kMfgDateTextSize];
        getMfgDateTime(text, c.bytes);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace
