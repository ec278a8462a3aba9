// Address text converters: tables of accepted and refused texts, and the round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "generic_util.h"

namespace {

// The record is compared only in accepted rows; refused ones leave it empty.
struct Ipv4Row {
    const char* text;
    bool accepted;
    BYTE record[4];
};

// The text is split at the dots, empty parts are dropped, and the first four parts left must be
// digits with a value up to 255. So "1..2.3.4" gives 1, 2, 3, 4, while "192.168.1" has one part
// too few. Leading zeros do not count as octal: "010" is 10. Signs and spaces are refused, even
// after the last digit.
constexpr Ipv4Row kIpv4Rows[] = {
    {"192.168.1.123", true, {0xC0, 0xA8, 0x01, 0x7B}},
    {"0.0.0.0", true, {0, 0, 0, 0}},
    {"255.255.255.255", true, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"010.001.0002.00255", true, {10, 1, 2, 255}},  // leading zeros
    {"1.2.3.4.5", true, {1, 2, 3, 4}},              // parts after the fourth not read
    {"1.2.3.4.999", true, {1, 2, 3, 4}},
    {"1..2.3.4", true, {1, 2, 3, 4}},               // empty parts skipped
    {".1.2.3.4.", true, {1, 2, 3, 4}},
    {"192.168.1", false, {}},
    {"192.168.1.256", false, {}},
    {"1.2.3.4294967296", false, {}},                 // 2^32 does not wrap to 0
    {"1.2.3.00000000000000000000256", false, {}},
    {"", false, {}},
    {"....", false, {}},
    {"1.2.3.a", false, {}},
    {"1.2.3.-4", false, {}},
    {"+1.2.3.4", false, {}},
    {" 1.2.3.4", false, {}},
    {"1.2.3.4 ", false, {}},
    {"1,2,3,4", false, {}},
};

TEST(IpAddr2IpRecord, AcceptedAndRefusedTexts)
{
    for (const Ipv4Row& row : kIpv4Rows) {
        // The converter gets a writable copy and not the literal of the table. The 64 bytes must
        // hold the longest row.
        char text[64];
        strcpy(text, row.text);
        // EEh appears in no expected record, so a byte left unwritten in an accepted row is
        // noticed.
        BYTE record[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        int result = ip_addr2ip_record(text, record);
        EXPECT_EQ(result, row.accepted ? 0 : 1) << "text \"" << row.text << "\"";
        if (row.accepted && result == 0) {
            EXPECT_EQ(memcmp(record, row.record, 4), 0) << "text \"" << row.text << "\"";
        }
    }
}

TEST(IpRecord2IpAddr, PrintsDottedDecimal)
{
    struct Row {
        BYTE record[4];
        const char* text;
    } rows[] = {
        {{0xC0, 0xA8, 0x01, 0x7B}, "192.168.1.123"},
        {{0, 0, 0, 0}, "0.0.0.0"},
        {{255, 255, 255, 255}, "255.255.255.255"},
    };
    for (const Row& row : rows) {
        char text[kIpTextSize + 4];
        memset(text, '#', sizeof text);
        ip_record2ip_addr(row.record, text);
        EXPECT_STREQ(text, row.text);
        for (size_t i = kIpTextSize; i < sizeof text; ++i) EXPECT_EQ(text[i], '#');
    }
}

// No record column is needed, because every accepted row must give the bytes of kMac.
struct MacRow {
    const char* text;
    bool accepted;
};

constexpr BYTE kMac[6] = {0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

// The accepted rows have 12 or 17 characters: bare digits, or the length of six pairs with colons.
// A colon is skipped only between two pairs, and reading stops after twelve digits. In
// "02:1A:2B3C4D5E:FF" the digits up to 5E fill the six bytes and ":FF" only makes up the length.
constexpr MacRow kMacRows[] = {
    {"02:1A:2B:3C:4D:5E", true},
    {"02:1a:2b:3c:4d:5e", true},
    {"021A2B3C4D5E", true},
    {"021a2b3c4d5e", true},
    {"021A2B3C4D5E:::::", true},   // only the first twelve digits are read
    {"021A2B3C4D5EFFFFF", true},
    {"02:1A:2B3C4D5E:FF", true},   // colons only at their places, the rest not read
    {"02-1A-2B-3C-4D-5E", false},  // dashes
    {"0:21A:2B:3C:4D:5E", false},  // colon at position 1
    {"02:1A2B3C4D5", false},       // twelve characters, one colon, eleven digits
    {"02::1A2B3C4D5E:FF", false},  // colon right after a skipped one
    {"021A2B3C4D5E0", false},      // thirteen characters
    {"021A2B3C4D5", false},
    {"", false},
    {"02:1A:2B:3C:4D:5G", false},
    {"02:1A:2B:3C:4D:5E:", false},
    {"021A2B3C4D5 ", false},
};

TEST(MacAddr2MacRecord, AcceptedAndRefusedTexts)
{
    for (const MacRow& row : kMacRows) {
        // kMac has no zero byte, so a byte that was not stored makes the comparison fail.
        BYTE record[6] = {};
        int result = mac_addr2mac_record(row.text, record);
        EXPECT_EQ(result, row.accepted ? 0 : 1) << "text \"" << row.text << "\"";
        if (row.accepted && result == 0) {
            EXPECT_EQ(memcmp(record, kMac, 6), 0) << "text \"" << row.text << "\"";
        }
    }
}

TEST(MacRecord2MacAddr, PrintsUpperCaseWithColons)
{
    char text[kMacTextSize + 4];
    memset(text, '#', sizeof text);
    mac_record2mac_addr(kMac, text);
    EXPECT_STREQ(text, "02:1A:2B:3C:4D:5E");
    for (size_t i = kMacTextSize; i < sizeof text; ++i) EXPECT_EQ(text[i], '#');

    // Bytes above 7Fh must print as two digits without sign extension, and 00h and 01h must keep
    // their leading zero.
    const BYTE high[6] = {0xFF, 0xAB, 0x00, 0x01, 0xC0, 0xDE};
    mac_record2mac_addr(high, text);
    EXPECT_STREQ(text, "FF:AB:00:01:C0:DE");
}

constexpr BYTE kIpv6[16] = {0xFE, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x02, 0x1A, 0x2B, 0xFF, 0xFE, 0x3C, 0x4D, 0x5E};

struct Ipv6Row {
    const char* text;
    bool accepted;
};

// Eight groups of four hex digits with seven colons, 39 characters in all; neither "::" nor
// shortened groups are taken. Length alone does not decide: the row ending in "FE3C4D5E0" also has
// 39 characters but lacks the last colon. The row with "+E80" makes sure that a sign does not pass
// for a digit.
constexpr Ipv6Row kIpv6Rows[] = {
    {"FE80:0000:0000:0000:021A:2BFF:FE3C:4D5E", true},
    {"fe80:0000:0000:0000:021a:2bff:fe3c:4d5e", true},
    {"fE80:0000:0000:0000:021A:2bFF:Fe3C:4d5E", true},
    {"FE80::021A:2BFF:FE3C:4D5E", false},
    {"FE80:0:0:0:21A:2BFF:FE3C:4D5E", false},
    {" FE80:0000:0000:0000:021A:2BFF:FE3C:4D5E", false},
    {"FE80:0000:0000:0000:021A:2BFF:FE3C:4D5E ", false},
    {"FE80:0000:0000:0000:021A:2BFF:FE3C:4D5E:", false},
    {"FE80:0000:0000:0000:021A:2BFF:FE3C:4D5G", false},
    {"FE80-0000:0000:0000:021A:2BFF:FE3C:4D5E", false},
    {"FE80:0000:0000:0000:021A:2BFF:FE3C4D5E0", false},
    {"+E80:0000:0000:0000:021A:2BFF:FE3C:4D5E", false},
    {"", false},
};

TEST(Ipv6Addr2IpRecord, OnlyTheFullFormIsAccepted)
{
    for (const Ipv6Row& row : kIpv6Rows) {
        BYTE record[16] = {};
        int result = ipv6_addr2ip_record(row.text, record);
        EXPECT_EQ(result, row.accepted ? 0 : 1) << "text \"" << row.text << "\"";
        if (row.accepted && result == 0) {
            EXPECT_EQ(memcmp(record, kIpv6, 16), 0) << "text \"" << row.text << "\"";
        }
    }
}

TEST(Ipv6Record2Ipv6Addr, PrintsEightFullGroupsUpperCase)
{
    // Needs 39 characters and the closing zero; the '#' bytes behind them show any write beyond
    // that.
    char text[kIpv6TextSize + 4];
    memset(text, '#', sizeof text);
    EXPECT_EQ(ipv6_record2ipv6_addr(kIpv6, text), 0);
    EXPECT_STREQ(text, "FE80:0000:0000:0000:021A:2BFF:FE3C:4D5E");
    for (size_t i = kIpv6TextSize; i < sizeof text; ++i) EXPECT_EQ(text[i], '#');

    // Lower-case input prints back in upper case.
    BYTE record[16];
    // Must succeed before the record is printed, since the array has no start value.
    ASSERT_EQ(ipv6_addr2ip_record("fe80:0000:0000:0000:021a:2bff:fe3c:4d5e", record), 0);
    ipv6_record2ipv6_addr(record, text);
    EXPECT_STREQ(text, "FE80:0000:0000:0000:021A:2BFF:FE3C:4D5E");
}

// The check has no result to compare: a good length returns and a bad one ends the process.
// Getting past the call is the whole test. A leading space or plus sign is accepted.
TEST(Ipv6PrefixCheck, AcceptedLengthsReturn)
{
    for (const char* text : {"1", "64", "128", " 64", "+64", "0064"}) {
        ipv6PrefixCheck(text);  // returns
        SUCCEED() << text;
    }
}

// Each call runs in a child process, so its exit does not end the test run. The exit code must be
// 12 and the pattern must match all that was written to stderr. Nothing may follow the digits: "64
// " is refused although " 64" passes, and so is "0x40".
TEST(Ipv6PrefixCheckDeathTest, RefusedLengthsEndWith12)
{
    for (const char* text : {"0", "129", "64a", "", " ", "-1", "64 ", "99999999999999999999", "0x40"}) {
        EXPECT_EXIT(ipv6PrefixCheck(text), ::testing::ExitedWithCode(12), "^Prefix format error\\.\n$")
            << "text \"" << text << "\"";
    }
}

}  // namespace
