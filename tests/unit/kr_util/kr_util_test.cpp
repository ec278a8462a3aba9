// The chassis controller's rules: texts as read, node registers, the commit of each model,
// the configuration table, node labels and the report cells.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "generic_util.h"
#include "kr_util.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes padded(const char* text, size_t width, BYTE pad)
{
    Bytes b(width, pad);
    memcpy(b.data(), text, strlen(text));
    return b;
}

TEST(KrChassisText, FFhEndsTheTextAndALeadingFFhIsEmpty)
{
    struct Row {
        Bytes raw;
        size_t width;
        const char* text;
    } rows[] = {
        {padded("ABC", 24, 0xFF), 24, "ABC"},
        {padded("", 24, 0xFF), 24, "(Empty)"},
        {padded("\xFF" "ABC", 24, 0x00), 24, "(Empty)"},
        {padded("ABCDEFGHIJKLMNOPQRSTUVWX", 24, 0x00), 24, "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {padded("ABCDEFGHIJKLMNOPQRST", 20, 0x00), 20, "ABCDEFGHIJKLMNOPQRST"},
        {padded("A\xFF" "B", 20, 0x00), 20, "A"},
    };
    for (const Row& r : rows) {
        BYTE dest[kKrTextWidth + 1];
        memset(dest, 'z', sizeof dest);
        decodeChassisText(r.raw.data(), r.width, dest);
        EXPECT_STREQ(reinterpret_cast<const char*>(dest), r.text) << r.text;
    }
}

TEST(KrNodeText, EveryFFhBecomesZero)
{
    Bytes raw = padded("\xFF" "AB", 24, 0xFF);
    BYTE dest[kKrTextWidth];
    decodeNodeText(raw.data(), dest);
    Bytes expected(24, 0x00);
    expected[1] = 'A';
    expected[2] = 'B';
    EXPECT_EQ(Bytes(dest, dest + 24), expected);
}

TEST(KrNodeRegister, BlocksOf64BytesWrapAt256)
{
    EXPECT_EQ(nodeRegister(0, 0x00), 0x00);
    EXPECT_EQ(nodeRegister(2, 0x18), 0x98);
    EXPECT_EQ(nodeRegister(3, 0x3A), 0xFA);
    EXPECT_EQ(nodeRegister(5, 0x00), 0x40);  // index 4 and up share the blocks of 0-3
    EXPECT_EQ(nodeRegister(11, 0x30), 0xF0);
}

TEST(KrCommit, ByModel)
{
    struct Row {
        BYTE model;
        BYTE start;
        bool has;
        BYTE reg, value;
        unsigned pauseMs;
    } rows[] = {
        {0xA6, 0x41, true, 0x3F, 0x0B, 0},    {0xA7, 0x29, true, 0x3F, 0x0B, 0},
        {0xA8, 0x61, true, 0x3F, 0x0B, 0},    {0xB2, 0x81, true, 0x3F, 0x0B, 0},
        {0xC0, 0xA1, true, 0x3F, 0x0B, 0},    {0xB1, 0xC1, true, 0x3F, 0x01, 0},
        {0xB3, 0xE1, true, 0x3F, 0x0A, 1500}, {0xA5, 0x41, true, 0x40, 0x40, 0},
        {0xA5, 0x29, true, 0x28, 0x28, 0},    {0x00, 0x41, false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        BYTE commit[2] = {};
        unsigned pause = 99;
        ASSERT_EQ(korvaneCommit(r.model, r.start, commit, &pause), r.has) << int(r.model);
        EXPECT_EQ(pause, r.pauseMs) << int(r.model);
        if (!r.has) continue;
        EXPECT_EQ(commit[0], r.reg) << int(r.model);
        EXPECT_EQ(commit[1], r.value) << int(r.model);
    }
}

TEST(KrConfiguration, NodeSizeAndSlots)
{
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 2}, {5, 2}, {33, 2}, {4, 4}, {6, 4}, {65, 4},
                            {7, 3}, {8, 8}, {10, 10}, {12, 12}, {0, 0}, {9, 0}, {255, 0}};
    for (const auto& s : sizes) EXPECT_EQ(krNodeSize(s[0]), s[1]) << s[0];
    EXPECT_EQ(krSlotNode(2, 1), 2);
    EXPECT_EQ(krSlotNode(33, 1), 2);
    EXPECT_EQ(krSlotNode(5, 0), 0);
    EXPECT_EQ(krSlotNode(3, 1), 1);
    EXPECT_EQ(krSlotNode(4, 3), 3);
}

std::string text(const KRLabel& l)
{
    return l.letter ? std::string(1, char('A' + l.value - 1)) : std::to_string(l.value);
}

TEST(KrLabels, SlotAndNodeLabelsByConfigurationAndSide)
{
    struct Row {
        int config;
        BYTE bp;
        const char* slots;  // the labels of slots 0 .. nodeSize-1
        int nodeID;
        const char* node;
    } rows[] = {
        {8, 0x01, "12345678", 3, "3"},
        {12, 0x00, "123456789101112", 12, "12"},
        {33, 0x01, "CD", 1, "C"},
        {65, 0x01, "EFGH", 2, "F"},
        {33, 0x10, "AB", 2, "B"},
        {65, 0x00, "ABCD", 4, "D"},
        {1, 0x01, "2", 1, "2"},
        {2, 0x01, "34", 2, "4"},
        {4, 0x01, "5678", 1, "5"},
        {7, 0x01, "012", 2, "2"},  // another size on the right: the slot index itself
        {4, 0x10, "1234", 3, "3"},
        {4, 0x00, "ABCD", 3, "C"},
        {99, 0x10, "", 1, "1"},
    };
    for (const Row& r : rows) {
        int size = krNodeSize(r.config);
        std::string slots;
        for (int i = 0; i < size; ++i) slots += text(krSlotLabel(r.config, r.bp, size, i));
        EXPECT_EQ(slots, r.slots) << r.config << "/" << int(r.bp);
        EXPECT_EQ(text(krNodeLabel(r.config, r.bp, size, r.nodeID)), r.node)
            << r.config << "/" << int(r.bp);
    }
}

struct Cells {
    std::string power, ip, watts, current, cpu1, cpu2, system;
};

Cells cellsOf(int slot)
{
    Cells c;
    char buf[kIpv6TextSize];
    c.power = displayPsonString(slot);
    displayIP(slot, buf);
    c.ip = buf;
    displayWatts(slot, buf);
    c.watts = buf;
    displayCurrent(slot, buf);
    c.current = buf;
    displayCPU1Temp(slot, buf);
    c.cpu1 = buf;
    displayCPU2Temp(slot, buf);
    c.cpu2 = buf;
    displaySystemTemp(slot, buf);
    c.system = buf;
    return c;
}

class KrCells : public ::testing::Test {
protected:
    void SetUp() override
    {
        korvaneMCU = KorvaneMCU{};
        isNimbrel = 0;
        korvaneMCU.configID = 4;
        korvaneMCU.nodeSize = 4;
        const BYTE ip[4] = {10, 0, 0, 7};
        for (int i = 0; i < 4; ++i) memcpy(korvaneMCU.ip[i], ip, 4);
    }
    void TearDown() override
    {
        korvaneMCU = KorvaneMCU{};
        isNimbrel = 0;
    }
};

TEST_F(KrCells, PresentPoweredAndNot)
{
    korvaneMCU.present = 0x07;  // slots 0-2
    korvaneMCU.pson = 0x01;     // slot 0
    korvaneMCU.power[0][0] = 0xE8;
    korvaneMCU.power[0][1] = 0x03;
    korvaneMCU.current[0][0] = 0x7B;
    korvaneMCU.cpu1Temp[0] = 0xC8;
    korvaneMCU.cpu2Temp[0] = 0x00;
    korvaneMCU.systemTemp[0] = 0x7F;
    Cells on = cellsOf(0);
    EXPECT_EQ(on.power, "Active");
    EXPECT_EQ(on.ip, "10.0.0.7");
    EXPECT_EQ(on.watts, "1000W");
    EXPECT_EQ(on.current, "12.3A");
    EXPECT_EQ(on.cpu1, "-56C");
    EXPECT_EQ(on.cpu2, "N/A");
    EXPECT_EQ(on.system, "127C");
    Cells off = cellsOf(1);
    EXPECT_EQ(off.power, "Inactive");
    EXPECT_EQ(off.ip, "10.0.0.7");
    EXPECT_EQ(off.watts + off.current + off.cpu1 + off.cpu2 + off.system, "N/AN/AN/AN/AN/A");
    Cells absent = cellsOf(3);
    EXPECT_EQ(absent.power + absent.ip + absent.watts + absent.current + absent.cpu1, "");
}

TEST_F(KrCells, NoReadingAndWidestValues)
{
    korvaneMCU.present = korvaneMCU.pson = 0x01;
    korvaneMCU.power[0][0] = korvaneMCU.power[0][1] = 0xFF;
    korvaneMCU.current[0][0] = 0xFE;
    korvaneMCU.current[0][1] = 0xFF;  // 6553.4 A: the widest current still fits its cell
    korvaneMCU.cpu1Temp[0] = 0xFF;
    korvaneMCU.cpu2Temp[0] = 0x80;
    Cells c = cellsOf(0);
    EXPECT_EQ(c.watts, "N/A");
    EXPECT_EQ(c.current, "6553.4A");
    EXPECT_EQ(c.cpu1, "N/A");
    EXPECT_EQ(c.cpu2, "-128C");
}

TEST_F(KrCells, PresenceBitsOfTwoNodeChassisAndNimbrel)
{
    korvaneMCU.configID = 2;
    korvaneMCU.present = 0x04;  // bit 2: slot 1 of configuration 2
    korvaneMCU.pson = 0x04;
    EXPECT_STREQ(displayPsonString(0), "");
    EXPECT_STREQ(displayPsonString(1), "Active");
    isNimbrel = 1;
    korvaneMCU.configID = 12;
    korvaneMCU.nimbrelPresent[0] = 0x00;
    korvaneMCU.nimbrelPresent[1] = 0x08;  // slot 11
    korvaneMCU.nimbrelNodePSOn[1] = 0x00;
    EXPECT_STREQ(displayPsonString(11), "Inactive");
    EXPECT_STREQ(displayPsonString(10), "");
}

TEST_F(KrCells, BPLocationText)
{
    struct Row {
        int config;
        BYTE bp;
        const char* text;
    } rows[] = {
        {4, 0x10, "Left"}, {4, 0x01, "Right"}, {4, 0x00, "N/A (00h)"},
        {4, 0xFF, "N/A (FFh)"}, {8, 0x10, "10h"}, {12, 0x01, "01h"},
    };
    for (const Row& r : rows) {
        korvaneMCU.configID = r.config;
        korvaneMCU.bpLocation = r.bp;
        char buf[16];
        displayBPLocation(buf);
        EXPECT_STREQ(buf, r.text);
    }
}

}  // namespace
