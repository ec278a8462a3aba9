// Detail texts that depend on the board and the processor count: the board families by
// name, the DIMM notation of each family (boardName set directly, so no request is sent),
// and the single-processor variants.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "sel_util.h"

namespace {

// Checks the text that getOEMSensorTypeDesc adds to an event description. classifyBoard is tested
// first, as its family number selects the DIMM notation; the Detail fixture then sets the globals
// boardName, boardType and isOnlyOneCPU directly, and its helper passes one event's bytes and the
// old description through the function. Those globals outlive a test, so the fixture resets them
// around each one.
struct Family {
    const char* name;
    int family;
};

TEST(BoardFamily, ByNameFirstRuleThatApplies)
{
    // Names can satisfy more than one rule: "W1RK9EP" contains both "W1R" (family 1) and "K9EP"
    // (family 2) and must give 2, so the order of the rules matters.
    const Family rows[] = {
        {"", 0},          {"X9DRi", 0},      {"X11W4", 6},      {"B11W3R", 6},
        {"W1R", 1},       {"W2X", 1},        {"W2K12", 6},      {"K11DPH", 6},
        {"J13SAE", 6},    {"Y12", 6},        {"K10ZAR", 5},     {"K10WUF", 4},
        {"K10WPE", 4},    {"K10WPZ", 3},     {"K10EPH", 3},     {"K9EGV", 2},
        {"K9EP", 2},      {"K9TN", 2},       {"K9TL", 1},       {"K9W", 1},
        {"W9R", 1},       {"W10R", 1},       {"K10QXX", 1},     {"W1RK9EP", 2},
    };
    for (const Family& r : rows) EXPECT_EQ(classifyBoard(r.name), r.family) << r.name;
}

class Detail : public ::testing::Test {
protected:
    void SetUp() override
    {
        isOnlyOneCPU = 0;
        boardType = 0;
    }
    void TearDown() override
    {
        // A name left behind would make later tests take the board as known.
        memset(boardName, 0, sizeof boardName);
        isOnlyOneCPU = 0;
        boardType = 0;
    }
    static std::string detail(BYTE st, BYTE sn, BYTE type, BYTE ed1, BYTE ed2, BYTE ed3,
                              const char* old = "")
    {
        char desc[kSelDescSize] = {};
        // The function edits the text in place, so the old description goes in first. The zeroed
        // buffer and the size less one keep it terminated.
        strncpy(desc, old, sizeof desc - 1);
        getOEMSensorTypeDesc(st, sn, type, ed1, ed2, ed3, desc);
        return desc;
    }
};

struct Notation {
    int family;
    BYTE ed2, ed3;
    const char* text;
};

// A board name is already known, so the family stored with it decides.
TEST_F(Detail, DimmLocationInTheNotationOfEachFamily)
{
    strcpy(boardName, "SOME BOARD");
    // For family 6, 1Ah 01h reads as high nibble 1 = A, low nibble Ah - 9 = 1, and processor 01h +
    // 1 = 2. Family 0 prints the nibbles as they are. With 05h in the last byte family 4 gives
    // CPU2 but family 5 gives CPU6.
    const Notation rows[] = {
        {0, 0x1A, 0x01, " @DIMM1A(CPU2)"},
        {1, 0x1A, 0x01, " @DIMME1(CPU2)"},
        {2, 0x1A, 0x01, " @DIMMD1(CPU2)"},
        {3, 0x5C, 0x01, " @DIMMA3(P2M2)"},
        {3, 0x2B, 0x00, " @DIMMB2(P1M1)"},
        {4, 0x1A, 0x05, " @DIMMA1(CPU2)"},
        {5, 0x1A, 0x05, " @DIMMA1(CPU6)"},
        {6, 0x1A, 0x01, " @DIMMA1(CPU2)"},
    };
    for (const Notation& r : rows) {
        boardType = r.family;
        EXPECT_EQ(detail(0x0C, 0x10, 0x6F, 0x01, r.ed2, r.ed3, "Memory error"),
                  std::string("Memory error") + r.text)
            << "family " << r.family;
    }
    boardType = 6;
    EXPECT_EQ(detail(0x0C, 0x10, 0x6F, 0x01, 0x00, 0x00, "x"), "x");  // no location
    // Type D3h appends a location even for zero bytes: the same arithmetic gives 40h + 0 = '@' and
    // 30h + 0 - 9 = 27h, the apostrophe.
    EXPECT_EQ(detail(0xD3, 0x10, 0x6F, 0x01, 0x00, 0x00, "x"), "x @DIMM@'(CPU1)");
}

TEST_F(Detail, SingleProcessorBoardsLeaveTheProcessorOut)
{
    EXPECT_EQ(detail(0xC9, 0x01, 0x6F, 0xD8, 0x01, 0x02, "t"), "t (CPU3)");
    // FFh stands for no processor and adds nothing, where 02h gave 02h + 1 = CPU3.
    EXPECT_EQ(detail(0xC9, 0x01, 0x6F, 0xD8, 0x01, 0xFF, "t"), "t");
    EXPECT_EQ(detail(0xCC, 0xFE, 0x6F, 0x07, 0x00, 0x45, "t"), "t. (P3-DIMMB2)");
    EXPECT_EQ(detail(0xCD, 0xFE, 0x6F, 0x01, 0x01, 0x0A, "t"), "t (P2-DIMMB3)");
    EXPECT_EQ(detail(0xCD, 0x01, 0x6F, 0x01, 0x01, 0x0A, "t"), "t");  // only sensor FEh
    // From here on the DIMM texts lose just their processor prefix, while the C9h suffix
    // disappears as a whole.
    isOnlyOneCPU = 1;
    EXPECT_EQ(detail(0xC9, 0x01, 0x6F, 0xD8, 0x01, 0x02, "t"), "t");
    EXPECT_EQ(detail(0xCC, 0xFE, 0x6F, 0x07, 0x00, 0x45, "t"), "t. (DIMMB2)");
    EXPECT_EQ(detail(0xCD, 0xFE, 0x6F, 0x01, 0x01, 0x0A, "t"), "t (DIMMB3)");
}

struct Case {
    BYTE st, sn, type, ed1, ed2, ed3;
    const char* old;
    const char* text;
};

// The cases the event fixture of the end-to-end tests does not reach.
TEST_F(Detail, RulesByDataBytes)
{
    // Many bytes hold two nibbles: B5h is cause 0Bh with previous state 5, 48h is socket 4 with
    // bank type 8, and 2Fh is SATA controller 15. The name of a bank type also depends on the
    // first byte: 8 is KTI with 04h and UPI with 03h. Most texts are appended, but types C2h, C5h
    // and D5h put theirs in front of the old description.
    const Case rows[] = {
        {0x2C, 0x01, 0x6F, 0x02, 0xB5, 0x00, "s",
         "s. Cause of State change: Reserved (0x0B), Previous state offset value: 0x05"},
        {0x2C, 0x01, 0x6F, 0x02, 0xF0, 0x00, "s",
         "s. Cause of State change: State Change, Cause Unknown, Previous state offset value: 0x00"},
        {0xC2, 0x01, 0x6F, 0xA0, 0x32, 0x09, "Fail", "Intel OAM UNKNOWN Fail"},
        {0xC2, 0x01, 0x6F, 0xA0, 0x31, 0x06, "Fail", "Retimer P1V8_PCIE_D_PG Fail"},
        {0xC5, 0x01, 0x70, 0x10, 0x03, 0x0B, "Normal",
         "System NIC in Slot 3, Health transition to Normal from "},
        {0xC5, 0x01, 0x6F, 0x10, 0x03, 0x0B, "Normal", "Normal"},  // only the OEM type
        {0xC4, 0x5F, 0x6F, 0xA0, 0x03, 0x42, "x", "x"},
        {0xD4, 0x01, 0x6F, 0x04, 0x00, 0x00, "e", "e, CPUSocket#0, BankType: None"},
        {0xD4, 0x01, 0x6F, 0x04, 0x08, 0x00, "e", "e, CPUSocket#0, BankType: KTI"},
        {0xD4, 0x01, 0x6F, 0x03, 0x48, 0x00, "e", "e, CPUSocket#4, BankType: UPI"},
        {0xD4, 0x01, 0x6F, 0x03, 0x0C, 0x00, "e", "e, CPUSocket#0, BankType: "},
        {0xD5, 0x01, 0x6F, 0xA2, 0xC5, 0x00, "FW", "Device3 FW"},
        {0xDC, 0x01, 0x6F, 0x31, 0x40, 0x00, "PCI-E installed", "PCI-E installed on CPU PCI-E Slot4"},
        {0xDC, 0x01, 0x6F, 0x41, 0x40, 0x00, "PCI-E installed", "PCI-E installed on PCH PCI-E Slot4"},
        {0xDC, 0x01, 0x6F, 0x50, 0x2F, 0x01, "HDD removed", "HDD removed on PCH HDD Slot1 on SATA controller 15"},
        {0xDC, 0x01, 0x6F, 0x50, 0x31, 0x01, "HDD removed", "HDD removed on PCH HDD Slot1 on Other controller 1"},
        {0xDC, 0x01, 0x6F, 0x60, 0x30, 0x00, "Device removed", "Device removed on VNQ3"},
        {0xDC, 0x01, 0x6F, 0x60, 0x80, 0x10, "Device removed", "Device removed on WEKL->Slot1"},
        {0xDC, 0x01, 0x6F, 0x60, 0x95, 0x00, "Device removed", "Device removed on Other OEM Slot->Slot5"},
        {0xDC, 0x01, 0x6F, 0xFF, 0x00, 0x00, "Other", "Other"},
        {0xEB, 0x01, 0x6F, 0x00, 0x07, 0x10, "L", "L, Reserved Cold Plate, has leakage"},
        {0xEB, 0x01, 0x6F, 0x01, 0x02, 0x03, "L", "L"},
        {0xD0, 0x01, 0x6F, 0xA8, 0x05, 0x00, "System NIC", "System NIC (5) IPv6 IP Change"},
        {0xD0, 0x01, 0x6F, 0xA0, 0x05, 0x00, "System NIC", "System NIC (5) IPv4 IP Change"},
        {0xD0, 0x01, 0x6F, 0xA2, 0x05, 0x00, "System NIC", "System NIC (5) Link Down"},
        {0x13, 0x01, 0x6F, 0x0A, 0x01, 0x02, "I", "I @Bus01(DevFn02)"},
        {0x13, 0x01, 0x6F, 0x06, 0x01, 0x02, "I", "I"},
        {0xC1, 0x01, 0x6F, 0x00, 0x00, 0x00, "MCE", "MCE -16"},
        {0x28, 0x01, 0x6F, 0x01, 0x03, 0x00, "x", "x"},  // only the OEM type 70h
        {0xC3, 0x01, 0x6F, 0x05, 0x01, 0x02, "M", "M"},
    };
    for (const Case& r : rows) {
        EXPECT_EQ(detail(r.st, r.sn, r.type, r.ed1, r.ed2, r.ed3, r.old), r.text)
            << std::hex << int(r.st) << " " << int(r.ed1) << " " << int(r.ed2);
    }
}

// A description cut at its 256 bytes, never overrun.
TEST_F(Detail, LongTextsAreCutAtTheDescription)
{
    std::string old(250, 'x');
    // 250 characters leave room for 5 of the new text before the terminator, hence " ED1:".
    std::string out = detail(0xCB, 0x01, 0x6F, 0x01, 0x02, 0x03, old.c_str());
    EXPECT_EQ(out.size(), kSelDescSize - 1);
    EXPECT_EQ(out.substr(250), " ED1:");
}

}  // namespace
