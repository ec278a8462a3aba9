// Revision texts and the decoders of the revision answers: tables of answers and what they
// give, the short answers among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generic_util_version.h"

namespace {

using Bytes = std::vector<BYTE>;

// Wraps the bytes with their length, so an empty vector stands for an answer without data. A
// temporary passed here lives until the end of the calling expression, which covers the decoder
// reading it.
Reply replyOf(const Bytes& b)
{
    return Reply(b.data(), b.size());
}

// Get Device ID answers: device 20h, revision, firmware 1.73 (or as given), then the rest.
Bytes deviceId(BYTE revision, BYTE major, BYTE minor, size_t length)
{
    // Fifteen bytes in full. The tests rely on byte 11 being 05h, byte 13 being 02h and byte 14
    // being 01h, which tell the parts of the revision text apart.
    Bytes b = {0x20, revision, major, minor, 0x02, 0xBF, 0xD2, 0x04, 0x00, 0x34, 0x12,
               0x05, 0x00, 0x02, 0x01};
    // Cuts the answer to the length under test; a length above 15 would add zero bytes.
    b.resize(length);
    return b;
}

// The length decides how many parts appear: major and minor need 4 bytes, the third part 12, and a
// fourth part 14 in the multi-LAN family or 15 otherwise. Below 4 bytes the text is empty. The
// numbers are shown as their hex digits, so 73h reads "73", and 82h without bit 7 gives "02".
TEST(SummaryRevisionText, FormByLengthAndFamily)
{
    struct Row {
        Bytes answer;
        bool multiLan;
        const char* text;
    } rows[] = {
        {deviceId(0x01, 0x01, 0x73, 15), false, "01.73.05"},
        {deviceId(0x03, 0x01, 0x73, 15), false, "01.73.05.01"},  // bit 1: byte 14 too
        {deviceId(0x03, 0x01, 0x73, 14), false, "01.73.05"},
        {deviceId(0x01, 0x01, 0x73, 12), false, "01.73.05"},
        {deviceId(0x01, 0x01, 0x73, 11), false, "01.73"},
        {deviceId(0x01, 0x01, 0x73, 4), false, "01.73"},
        {deviceId(0x01, 0x01, 0x73, 3), false, ""},
        {Bytes{}, false, ""},
        // the multi-LAN family: byte 13 as the fourth part when the answer holds it
        {deviceId(0x01, 0x01, 0x73, 15), true, "01.73.05.02"},
        {deviceId(0x01, 0x01, 0x73, 14), true, "01.73.05.02"},
        {deviceId(0x03, 0x01, 0x73, 13), true, "01.73.05"},
        {deviceId(0x01, 0x01, 0x73, 4), true, "01.73"},
        // an update in progress (bit 7) does not change the number
        {deviceId(0x01, 0x82, 0x10, 15), false, "02.10.05"},
        {deviceId(0x01, 0x82, 0x10, 15), true, "02.10.05.02"},
    };
    for (const Row& row : rows) {
        // The old text shows that a short answer clears the buffer instead of leaving it alone.
        char text[kRevisionTextSize] = "stale";
        summaryRevisionText(replyOf(row.answer), row.multiLan, text, sizeof text);
        EXPECT_STREQ(text, row.text) << row.answer.size() << " bytes, multiLan " << row.multiLan;
    }
}

// Text that does not parse as year, month and day passes through unchanged. One-digit months and
// days get a leading zero, while a short year is padded with blanks to four places.
TEST(BuildTimeText, YearMonthDayBecomesMonthDayYear)
{
    struct Row {
        const char* received;
        const char* shown;
    } rows[] = {
        {"2024-03-09", "03/09/2024"},
        {"2025-11-04", "11/04/2025"},
        {"2024-3-9", "03/09/2024"},
        {"24-03-09", "03/09/  24"},
        {"20240309AB", "20240309AB"},  // the year takes four digits, then no '-'
        {"2024/03/09", "2024/03/09"},
        {"BUILD-0042", "BUILD-0042"},
        {"2024-03", "2024-03"},
        {"", ""},
    };
    for (const Row& row : rows) {
        char text[kBuildTimeTextSize];
        buildTimeText(row.received, text, sizeof text);
        EXPECT_STREQ(text, row.shown) << "received \"" << row.received << "\"";
    }
}

TEST(DecodeOtherSystemMACAddresses, CountAgainstTheAnswer)
{
    // Builds a count byte followed by six bytes per address, 1 + 6n in all. The last byte of a
    // record is its index, which lets the test check that the final address landed in its own
    // slot.
    auto records = [](int n) {
        Bytes b = {BYTE(n)};
        for (int i = 0; i < n; ++i) b.insert(b.end(), {0x3C, 0xEC, 0xEF, 0x12, 0x35, BYTE(i)});
        return b;
    };
    // Announces two addresses, which need 13 bytes, but holds 12.
    Bytes shortOfOne = records(2);
    shortOfOne.pop_back();
    // Complete at 79 bytes, so its count alone is the reason for refusing it.
    Bytes thirteen = records(13);
    struct Row {
        Bytes answer;
        bool wellFormed;
        int n;
    } rows[] = {
        {Bytes{}, true, 0},    // no answer bytes: no further address
        {Bytes{0x00}, true, 0},
        {records(2), true, 2},
        {records(12), true, 12},
        {[&] { Bytes b = records(1); b.push_back(0xAA); return b; }(), true, 1},
        {shortOfOne, false, 0},  // fewer bytes than the addresses announced
        {Bytes{0x01}, false, 0},
        {thirteen, false, 0},    // more than a board has
    };
    for (const Row& row : rows) {
        BYTE out[kMaxOtherSystemMacs][kMacRecordSize] = {};
        // Starting from -1 shows that the decoder sets the count to 0 even when it refuses the
        // answer.
        int n = -1;
        EXPECT_EQ(decodeOtherSystemMACAddresses(replyOf(row.answer), out, kMaxOtherSystemMacs, &n),
                  row.wellFormed)
            << row.answer.size() << " bytes";
        EXPECT_EQ(n, row.n) << row.answer.size() << " bytes";
        if (row.wellFormed && n > 0) {
            EXPECT_EQ(out[n - 1][5], BYTE(n - 1));
        }
    }
}

TEST(DecodeRevisionAnswers, TheBytesTheirRequestsDefine)
{
    BYTE count = 0;
    // FBh is 11111011 in binary; its low three bits are 011, which is 3. The count sits in the
    // fourth byte, so three bytes are too few.
    EXPECT_TRUE(decodeMacCount(replyOf({0x00, 0x00, 0x00, 0xFB}), &count));
    EXPECT_EQ(count, 3);  // bits 2..0 only
    EXPECT_FALSE(decodeMacCount(replyOf({0x00, 0x00, 0x00}), &count));

    char bios[kBiosVersionSize];
    // 31 characters are the longest version accepted; 32 are refused rather than cut. An empty
    // answer is valid and gives an empty text.
    EXPECT_TRUE(decodeBIOSVersion(replyOf(Bytes(31, 'A')), bios));
    EXPECT_EQ(std::string(bios), std::string(31, 'A'));
    EXPECT_FALSE(decodeBIOSVersion(replyOf(Bytes(32, 'A')), bios));
    EXPECT_TRUE(decodeBIOSVersion(replyOf({}), bios));
    EXPECT_STREQ(bios, "");

    uint32_t parts[3] = {};
    // Three 32-bit numbers, least significant byte first: 78h 56h 34h 12h is 12345678h. Eleven
    // bytes leave the last number incomplete and are refused.
    EXPECT_TRUE(decodeOEMFirmwareRevision(
        replyOf({0x01, 0, 0, 0, 0x0C, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}), parts));
    EXPECT_EQ(parts[0], 1u);
    EXPECT_EQ(parts[1], 12u);
    EXPECT_EQ(parts[2], 0x12345678u);
    EXPECT_FALSE(decodeOEMFirmwareRevision(replyOf(Bytes(11, 0)), parts));

    char build[kBuildTextSize];
    // The build text follows 20 other bytes and takes ten characters, so the answer needs 30
    // bytes; removing one makes it fail.
    Bytes firmware(20, 0x00);
    for (char c : std::string("2025-11-04")) firmware.push_back(BYTE(c));
    EXPECT_TRUE(decodeFirmwareBuild(replyOf(firmware), build));
    EXPECT_STREQ(build, "2025-11-04");
    firmware.pop_back();
    EXPECT_FALSE(decodeFirmwareBuild(replyOf(firmware), build));

    BYTE cpld[kCpldBytes] = {};
    // The bytes are stored in reverse: the last one received goes to cpld[0] and the first to
    // cpld[2].
    EXPECT_TRUE(decodeHw1CPLD(replyOf({0x05, 0x02, 0x01}), cpld));
    EXPECT_EQ(cpld[0], 0x01);
    EXPECT_EQ(cpld[2], 0x05);
    EXPECT_FALSE(decodeHw1CPLD(replyOf({0x05, 0x02}), cpld));
}

}  // namespace
