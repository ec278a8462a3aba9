// The out-of-band records: VPD decoding, card models, slot bitmaps, the serial match and the
// layout that the board and the slot count give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nvme_util.h"

namespace {

// A VPD as the chunked get leaves it: position 0 the length, the fields at their positions.
struct RawVpd {
    // Zero-filled, so a byte that the constructor doesn't set reads as 0, and a serial or model
    // shorter than its field is followed by zeros.
    BYTE bytes[kNvmeReplySize] = {};
    // The serial has bytes 6 to 25 and the model bytes 26 to 65. Neither copy takes a terminator
    // or checks the length, so the caller must pass at most 20 and 40 characters.
    RawVpd(const char* serial, const char* model) {
        bytes[0] = 104;
        bytes[1] = 0x01, bytes[2] = 0x08, bytes[3] = 0x02;
        // Stored in the opposite order to the record: vdpFromRaw has to turn 4Dh 14h into id[0] =
        // 14h and id[1] = 4Dh.
        bytes[4] = 0x4D, bytes[5] = 0x14;
        memcpy(bytes + 6, serial, strlen(serial));
        memcpy(bytes + 26, model, strlen(model));
        bytes[66] = 4, bytes[67] = 4, bytes[68] = 3, bytes[69] = 2;
        bytes[70] = 12, bytes[73] = 25, bytes[103] = 38;
    }
};

// The search for the end is bounded by the field size, because a serial that fills all its bytes
// has no terminator and a plain string constructor would read on into the next field.
std::string text(const BYTE* field, size_t size)
{
    return std::string(reinterpret_cast<const char*>(field),
                       strnlen(reinterpret_cast<const char*>(field), size));
}

TEST(VdpFromRaw, FieldsAtTheirPositions)
{
    RawVpd raw("SN1                 ", "MODEL X                                 ");
    // 04h is bit 2 and 06h is bits 1 and 2, so slot 2 is both located and present. The record gets
    // these answers from the bitmaps; the raw image has no such flags.
    BYTE locate[kNvmeBitmapSize] = {0x04};
    BYTE present[kNvmeBitmapSize] = {0x06};
    VPD* v = vdpFromRaw(2, locate, present, raw.bytes);
    EXPECT_EQ(v->slot, 2);
    EXPECT_EQ(v->totalDataLength, 104);
    EXPECT_EQ(v->classCode[0], 0x01);
    EXPECT_EQ(v->classCode[2], 0x02);
    EXPECT_EQ(v->id[0], 0x14);  // swapped
    EXPECT_EQ(v->id[1], 0x4D);
    EXPECT_EQ(text(v->serialNumber, kNvmeSerialSize), "SN1");
    EXPECT_EQ(text(v->modelNumber, kNvmeModelSize), "MODEL X");
    EXPECT_EQ(v->pciePort0MaxLinkSpeed, 4);
    EXPECT_EQ(v->pciePort1MaxLinkWidth, 2);
    EXPECT_EQ(v->iniPower, 12);
    EXPECT_EQ(v->maxPower, 25);
    EXPECT_EQ(v->ssdTemp, 38);
    EXPECT_TRUE(isLocated(v));
    EXPECT_TRUE(vpdIsPresented(v));
    delete v;
}

TEST(VdpFromRaw, TextsEndAtTrailingOrDoubleSpaces)
{
    // One space inside a serial belongs to it, but two in a row end it, so "AB  12" becomes "AB"
    // while "AB 12" stays whole. The empty row leaves the field all zeros.
    const struct {
        const char* serial;
        const char* shown;
    } rows[] = {
        {"AB12                ", "AB12"},
        {"AB  12              ", "AB"},
        {"AB 12               ", "AB 12"},
        {"12345678901234567890", "12345678901234567890"},  // all 20 bytes, no terminator
        {"1234567890123456789 ", "1234567890123456789"},   // a space in the last byte
        {"", ""},
    };
    // No bit is set, so these texts are decoded for a slot that is neither located nor present.
    BYTE bits[kNvmeBitmapSize] = {};
    for (const auto& row : rows) {
        RawVpd raw(row.serial, "M");
        VPD* v = vdpFromRaw(0, bits, bits, raw.bytes);
        EXPECT_EQ(text(v->serialNumber, kNvmeSerialSize), row.shown) << row.serial;
        delete v;
    }
}

TEST(SlotsOfCardModel, TheModelTable)
{
    // Both bytes count: 29h alone gives 8, 4 or 12 slots depending on the second byte. The pairs
    // 00h 00h and FFh FFh at the two ends give 12.
    const struct {
        BYTE m0, m1;
        int slots;
    } rows[] = {
        {0x13, 0x04, 8},  {0x29, 0x19, 8},  {0x29, 0x20, 4},  {0x29, 0x21, 12}, {0x30, 0x02, 24},
        {0x30, 0x15, 24}, {0x30, 0x03, 12}, {0x3D, 0x00, 24}, {0x3E, 0x00, 24}, {0x3E, 0x01, 12},
        {0x54, 0x10, 24}, {0x00, 0x00, 12}, {0xFF, 0xFF, 12},
    };
    // The casts make the bytes print as numbers in a failure message, not as characters.
    for (const auto& row : rows)
        EXPECT_EQ(slotsOfCardModel(row.m0, row.m1), row.slots) << int(row.m0) << " " << int(row.m1);
}

TEST(SlotBit, BitSOfByteSDiv8AndNothingPastTheBitmap)
{
    // Slot s is bit s % 8 of byte s / 8: slot 15 is bit 7 of byte 1 and slot 63 is bit 7 of byte
    // 7, hence the two 80h values.
    BYTE bitmap[kNvmeBitmapSize] = {0x01, 0x80, 0, 0, 0, 0, 0, 0x80};
    EXPECT_TRUE(slotBit(bitmap, 0));
    EXPECT_FALSE(slotBit(bitmap, 1));
    EXPECT_TRUE(slotBit(bitmap, 15));
    EXPECT_TRUE(slotBit(bitmap, 63));
    // Slots 64 and 255 would fall in bytes 8 and 31, and -1 before the first byte. They have to
    // answer false like an empty slot.
    EXPECT_FALSE(slotBit(bitmap, 64));
    EXPECT_FALSE(slotBit(bitmap, 255));
    EXPECT_FALSE(slotBit(bitmap, -1));
}

// A group with drives in slots 0 and 2 (slot 1 holds a VPD but no drive).
struct Group {
    // Value-initialized, so the entries of vpds after the first three are null and the destructor
    // can delete the whole array.
    AOCGroupInfo g{};
    Group(const char* s0, const char* s1, const char* s2) {
        // 05h is bits 0 and 2. The same bitmap serves for the locate and the present argument.
        BYTE present[kNvmeBitmapSize] = {0x05};
        const char* serials[] = {s0, s1, s2};
        for (int k = 0; k < 3; ++k) {
            RawVpd raw(serials[k], "M");
            g.vpds[k] = vdpFromRaw(BYTE(k), present, present, raw.bytes);
        }
    }
    // The group owns its records, so a VPD returned by getMatchVPD is only borrowed and a test
    // must not delete it.
    ~Group() {
        for (VPD* v : g.vpds) delete v;
    }
};

TEST(GetMatchVPD, PresentSlotsByWholeSerial)
{
    // slotSize is a global that setNvmeLayout also changes, so the match tests set it themselves
    // and don't depend on the order of the tests. Four covers the three filled slots.
    slotSize = 4;
    Group group("S4YONA0M", "GHOST", "ABC");
    // "S4Y0NA0M" finds the stored "S4YONA0M" because the letter at position 3 may stand for a
    // zero, but "S4Y0NAOM" differs at position 6 as well and finds nothing. "GHOST" is stored, yet
    // its slot isn't present. "AB" and "ABCD" show that neither a prefix nor a longer text
    // matches.
    const struct {
        const char* serial;
        int slot;  // -1: none
    } rows[] = {
        {"ABC", 2},       {"S4YONA0M", 0}, {"S4Y0NA0M", 0}, {"GHOST", -1},
        {"AB", -1},       {"ABCD", -1},    {"", -1},        {"S4Y0NAOM", -1},
    };
    for (const auto& row : rows) {
        VPD* v = getMatchVPD(&group.g, row.serial);
        EXPECT_EQ(v ? v->slot : -1, row.slot) << row.serial;
        EXPECT_EQ(isMatchSerialNumber(&group.g, row.serial), row.slot >= 0) << row.serial;
    }
    EXPECT_EQ(getMatchVPD(nullptr, "ABC"), nullptr);
}

TEST(GetMatchVPD, TheLetterOOnlyInItsPlace)
{
    slotSize = 4;
    // "O" at position 3 stands for a zero only with "S" at 0 and "N" at 4.
    Group group("T4YONA0M", "X", "S4YOMA0M");
    // The stored serial has its letter at position 3 but begins with "T", so it isn't taken for a
    // zero. In the next check the "M" at position 4 rules it out.
    EXPECT_EQ(getMatchVPD(&group.g, "T4Y0NA0M"), nullptr);
    EXPECT_EQ(getMatchVPD(&group.g, "S4Y0MA0M"), nullptr);
    EXPECT_NE(getMatchVPD(&group.g, "S4YOMA0M"), nullptr);
}

TEST(SetNvmeLayout, BoardAndSlotCount)
{
    // The board name is compared whole: "K11Rug" turns 12 slots into 8 groups of 4 with grouping
    // by CPU, while "K11Rugged" gets the ordinary layout.
    const struct {
        int slots;
        BOOL flat;
        const char* board;
        int aoc, groups, slotsAfter;
        BOOL extended, cpu;
    } rows[] = {
        {4, 0, "", 4, 4, 4, 0, 0},
        {12, 0, "", 4, 4, 12, 0, 0},
        {24, 0, "", 4, 4, 24, 1, 0},
        {6, 1, "", 1, 1, 6, 0, 0},
        {12, 0, "K11Rug", 1, 8, 4, 0, 1},
        {12, 0, "K11Rugged", 4, 4, 12, 0, 0},
    };
    for (const auto& row : rows) {
        // Cleared for each row, so the extended flag that the 24-slot row sets can't carry over
        // into the next one.
        nvmeExtended = groupingWithCPU = 0;
        // nonGroup is an input here: it is set before the call and selects the flat layout of one
        // card and one group.
        nonGroup = row.flat;
        setNvmeLayout(row.slots, row.board);
        EXPECT_EQ(aocSize, row.aoc) << row.slots << row.board;
        EXPECT_EQ(groupSize, row.groups) << row.slots << row.board;
        EXPECT_EQ(slotSize, row.slotsAfter) << row.slots << row.board;
        EXPECT_EQ(nvmeExtended, row.extended) << row.slots << row.board;
        EXPECT_EQ(groupingWithCPU, row.cpu) << row.slots << row.board;
    }
    // These globals also steer aocGroupInfoFromRaw, so they go back to 0 for whatever test runs
    // next.
    nvmeExtended = groupingWithCPU = nonGroup = 0;
}

TEST(AocGroupInfoFromRaw, BitmapsOfTheThreeLayouts)
{
    BYTE raw[kNvmeReplySize] = {};
    // Each byte tells its own position: a B1h in the result came from byte 17, since A0h + 17 is
    // B1h.
    for (int i = 0; i < 26; ++i) raw[i] = BYTE(0xA0 + i);
    nonGroup = 0, nvmeExtended = 0;
    AOCGroupInfo* g = aocGroupInfoFromRaw(raw);
    EXPECT_EQ(g->locateStatus[0], 0xA2);
    EXPECT_EQ(g->locateStatus[1], 0xA3);
    // The basic layout fills two bytes of each bitmap, from bytes 2-3 and 4-5, and the rest must
    // stay 0.
    EXPECT_EQ(g->locateStatus[2], 0x00);
    EXPECT_EQ(g->ssdPresentStatus[0], 0xA4);
    EXPECT_EQ(g->ssdPresentStatus[3], 0x00);
    delete g;
    nvmeExtended = 1;
    g = aocGroupInfoFromRaw(raw);
    EXPECT_EQ(g->locateStatus[2], 0xB1);  // bytes 17-18
    EXPECT_EQ(g->locateStatus[3], 0xB2);
    EXPECT_EQ(g->ssdPresentStatus[2], 0xB3);  // bytes 19-20
    EXPECT_EQ(g->ssdPresentStatus[4], 0x00);
    delete g;
    // nvmeExtended is still 1 here, so this also shows that the flat layout wins when both flags
    // are set.
    nonGroup = 1;
    g = aocGroupInfoFromRaw(raw);
    EXPECT_EQ(g->locateStatus[0], 0xA2);  // summary bytes 2-9 and 10-17
    EXPECT_EQ(g->locateStatus[7], 0xA9);
    EXPECT_EQ(g->ssdPresentStatus[0], 0xAA);
    EXPECT_EQ(g->ssdPresentStatus[7], 0xB1);
    delete g;
    nonGroup = nvmeExtended = 0;
}

TEST(LinkTexts, SpeedAndWidthCodes)
{
    // Codes 1 and 5 are the ends of the known speeds, and 0 and 6 lie just outside them.
    EXPECT_STREQ(indexLinkSpeed(1), "2.5 GT/s");
    EXPECT_STREQ(indexLinkSpeed(5), "32.0 GT/s");
    EXPECT_STREQ(indexLinkSpeed(0), "N/A");
    EXPECT_STREQ(indexLinkSpeed(6), "N/A");
    EXPECT_STREQ(indexLinkWidth(8), "x8");
    EXPECT_STREQ(indexLinkWidth(3), "Unknown");
    // Even 16 is unknown, so the width text comes from a fixed set of codes and not from putting
    // an "x" before the number.
    EXPECT_STREQ(indexLinkWidth(16), "Unknown");
}

TEST(NvmeNodeList, AnEmptyListIsOneNodeWithoutACard)
{
    // An empty list is still a node that has to be freed; the null card is what makes its length
    // 0.
    NVMENode* empty = new NVMENode{nullptr, nullptr};
    EXPECT_EQ(nvmeNodeLength(empty), 0);
    EXPECT_EQ(getNVMENodeByIndex(empty, 0), nullptr);
    freeNVMENode(empty);
    NVMENode* two = new NVMENode{new NVMEAOCInfo{}, new NVMENode{new NVMEAOCInfo{}, nullptr}};
    // Marks the second card, so the check on index 1 can tell it from the first, whose aoc is 0.
    two->next->nvmeAOCInfo->aoc = 2;
    EXPECT_EQ(nvmeNodeLength(two), 2);
    EXPECT_EQ(getNVMENodeByIndex(two, 1)->nvmeAOCInfo->aoc, 2);
    EXPECT_EQ(getNVMENodeByIndex(two, 2), nullptr);
    EXPECT_EQ(getNVMENodeByIndex(two, -1), nullptr);
    freeNVMENode(two);
    EXPECT_EQ(nvmeNodeLength(nullptr), 0);
}

}  // namespace
