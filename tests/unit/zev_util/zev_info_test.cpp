// The agent's information text and the time texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "zev_util.h"

namespace {

using Bytes = std::basic_string<BYTE>;

Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// version;build;protocol;status; then the 4 time bytes and a closing byte
Bytes infoText(const std::string& items, const Bytes& time, BYTE closing = 0x00)
{
    Bytes raw = bytes(items) + time;
    raw.push_back(closing);
    return raw;
}

struct Parsed {
    bool malformed = true;
    bool isNULL = false;
    std::string version, build, protocol, status, startTime;
};

Parsed parse(const Bytes& raw)
{
    Parsed p;
    ZEVInfo* info = tryZevInfoFromRaw(raw.data(), int(raw.size()));
    if (!info) return p;
    p.malformed = false;
    p.isNULL = info->isNULL;
    p.version = info->version;
    p.build = info->build;
    p.protocol = info->protocol_version;
    p.status = info->status;
    p.startTime = info->startTime;
    free(info);
    return p;
}

const Bytes kEpoch = {0x00, 0x00, 0x00, 0x00};
// 2026-03-01 08:30:00 UTC = 1772353800 = 69A3F908h
const Bytes kMarch = {0x08, 0xF9, 0xA3, 0x69};

TEST(ZevInfoFromRaw, ItemsStatusAndStartTime)
{
    const struct {
        const char* name;
        Bytes raw;
        const char* version;
        const char* build;
        const char* protocol;
        const char* status;
        const char* startTime;
    } rows[] = {
        {"running", infoText("1.2.3;20260301;2;1;", kMarch), "1.2.3", "20260301", "2", "Running",
         "Sun Mar  1 08:30:00 2026"},
        {"stopped", infoText("1.2.3;b;2;2;", kEpoch), "1.2.3", "b", "2", "Stopped",
         "Thu Jan  1 00:00:00 1970"},
        {"paused", infoText("v;b;p;0;", kEpoch), "v", "b", "p", "Paused", "Thu Jan  1 00:00:00 1970"},
        {"status 3", infoText("v;b;p;3;", kEpoch), "v", "b", "p", "Unknown", "Thu Jan  1 00:00:00 1970"},
        {"status empty", infoText("v;b;p;;", kEpoch), "v", "b", "p", "Unknown", "Thu Jan  1 00:00:00 1970"},
        {"status word", infoText("v;b;p;1x;", kEpoch), "v", "b", "p", "Running", "Thu Jan  1 00:00:00 1970"},
        {"empty version", infoText(";b;p;1;", kEpoch), "", "b", "p", "Running", "Thu Jan  1 00:00:00 1970"},
        // separator bytes inside the start time do not split it
        {"3Bh in time", infoText("v;b;p;1;", {0x3B, 0x3B, 0x3B, 0x3B}), "v", "b", "p", "Running",
         "Thu Jun 28 14:12:11 2001"},
        {"last second", infoText("v;b;p;1;", {0xFF, 0xFF, 0xFF, 0xFF}), "v", "b", "p", "Running",
         "Sun Feb  7 06:28:15 2106"},
        {"past 2038", infoText("v;b;p;1;", {0x00, 0x00, 0x00, 0x80}), "v", "b", "p", "Running",
         "Tue Jan 19 03:14:08 2038"},
        // a token of exactly 32 bytes is kept whole
        {"32-byte version", infoText(std::string(32, 'V') + ";b;p;1;", kEpoch),
         "VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV", "b", "p", "Running", "Thu Jan  1 00:00:00 1970"},
        // a terminator inside an item ends its text there
        {"NUL in build", infoText(std::string("v;b\0x;p;1;", 10), kEpoch), "v", "b", "p", "Running",
         "Thu Jan  1 00:00:00 1970"},
        // the start time is the 4 bytes before the closing byte, whatever lies between
        {"extra bytes", bytes("v;b;p;1;junk") + kMarch + Bytes{0x7E}, "v", "b", "p", "Running",
         "Sun Mar  1 08:30:00 2026"},
    };
    for (const auto& row : rows) {
        Parsed p = parse(row.raw);
        ASSERT_FALSE(p.malformed) << row.name;
        EXPECT_FALSE(p.isNULL) << row.name;
        EXPECT_EQ(p.version, row.version) << row.name;
        EXPECT_EQ(p.build, row.build) << row.name;
        EXPECT_EQ(p.protocol, row.protocol) << row.name;
        EXPECT_EQ(p.status, row.status) << row.name;
        EXPECT_EQ(p.startTime, row.startTime) << row.name;
    }
}

TEST(ZevInfoFromRaw, FewerThanFourItemsLeaveTheRecordEmpty)
{
    for (const Bytes& raw : {infoText("v;b;p;", kEpoch), bytes("no separator here"),
                             bytes("v;b;p;1"), bytes("12345")}) {
        Parsed p = parse(raw);
        ASSERT_FALSE(p.malformed);
        EXPECT_TRUE(p.isNULL);
        EXPECT_EQ(p.version + p.build + p.protocol + p.status + p.startTime, "");
    }
}

TEST(ZevInfoFromRaw, ShortTextsAndLongItemsAreMalformed)
{
    const Bytes rows[] = {
        Bytes(), bytes(";"), bytes(";;;;"),            // 4 bytes or fewer
        infoText(std::string(33, 'V') + ";b;p;1;", kEpoch),  // a 33-byte item
        infoText("v;b;p;" + std::string(33, '1') + ";", kEpoch),
        infoText("v;b;" + std::string(200, 'p') + ";1;", kEpoch),
    };
    for (const Bytes& raw : rows) EXPECT_TRUE(parse(raw).malformed) << raw.size();
}

TEST(ZevInfoFromRaw, ALongItemAfterTheFourthIsPartOfTheTime)
{
    Parsed p = parse(bytes("v;b;p;1;" + std::string(100, 'x')) + kMarch + Bytes{0});
    ASSERT_FALSE(p.malformed);
    EXPECT_EQ(p.startTime, "Sun Mar  1 08:30:00 2026");
}

TEST(ZevInfoFromRaw, MalformedTextEndsTheRun)
{
    const BYTE raw[] = {';', ';', ';', ';'};
    EXPECT_EXIT(zevInfoFromRaw(raw, sizeof raw), ::testing::ExitedWithCode(11),
                "Please check ZEV status and refresh ZEV data.\n");
}

TEST(ZevNodes, LengthCountsTheNodesBehind)
{
    Node* head = static_cast<Node*>(calloc(1, sizeof(Node)));
    Node* a = static_cast<Node*>(calloc(1, sizeof(Node)));
    a->next = head;
    Node* b = static_cast<Node*>(calloc(1, sizeof(Node)));
    b->next = a;
    EXPECT_EQ(nodeLength(b), 2);
    EXPECT_EQ(nodeLength(head), 0);
    EXPECT_EQ(nodeLength(nullptr), 0);
    freeNode(b);  // the sanitizer build finds a leak if the list is not freed whole
}

}  // namespace
