// Platform code from the System GUID: every classifier over the whole model-code table.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "brelvox.h"
#include "generic_util.h"

namespace {

// A plain aggregate, so Guid g{} zeroes all 16 bytes before the test sets the ones it needs.
struct Guid {
    BYTE b[16];
};

// Puts the two model characters in bytes 0 and 1 and the signature in bytes 2 to 5 without its
// terminating zero; the rest stays zero. maker('7', '4') starts 37h 34h 30h 31h 44h 51h.
Guid maker(char c0, char c1, const char* signature = "01DQ")
{
    Guid g{};
    g.b[0] = BYTE(c0);
    g.b[1] = BYTE(c1);
    memcpy(g.b + 2, signature, 4);
    return g;
}

// Turns a column number of kAtenTable into the character expected in byte 0, so column 10 is 'A'.
constexpr const char kColumns[] = "0123456789ABCDEF";

// The ATEN table as the firmware documentation lists it: rows are GUID byte 1, columns byte 0;
// "u" is 79h (unknown), "*" is 42 only with the "02DQ" signature.
constexpr const char* kAtenTable[] = {
    "0: u u u u u u u 15 u u u u 16 u 18 19",
    "1: 20 21 22 23 24 25 28 29 26 27 30 31 32 33 34 35",
    "2: 36 37 38 39 40 41 * 43 44 45 46 47 48 49 50 51",
    "3: 52 53 54 55 56 57 58 59 60 61 62 63 64 65 255 255",
    "4: 255 66 67 68 69 70 71 72 73 88 74 75 76 77 78 79",
    "5: 80 81 82 83 84 85 86 87 89 90 91 92 93 94 95 96",
    "6: 97 98 99 100 101 102 103 104 105 106 107 108 255 109 255 110",
};

}  // namespace

TEST(PlatformClassifier, AtenTableWithSignature)
{
    for (const char* row : kAtenTable) {
        // Skips the row label, its colon and the blank, leaving 16 cells for the stream to split.
        // The label itself is the character for byte 1.
        std::istringstream in(row + 3);
        char c1 = row[0];
        for (int column = 0; column < 16; ++column) {
            std::string cell;
            in >> cell;
            Guid g = maker(kColumns[column], c1);
            int expected = cell == "u" || cell == "*" ? 0x79 : std::stoi(cell);
            EXPECT_EQ(isATENGUID(g.b), expected) << kColumns[column] << c1;
            // This cell is checked twice: 79h with the default signature above, then 42 with the
            // other one. It is column 6 of row 2, the model "62".
            if (cell == "*") {
                Guid g2 = maker(kColumns[column], c1, "02DQ");
                EXPECT_EQ(isATENGUID(g2.b), 42);
            }
        }
    }
    // Beyond the table's last row the answer is 255 whatever byte 0 holds.
    for (char c1 : std::string("789ABCDEF")) {
        for (char c0 : std::string(kColumns)) {
            EXPECT_EQ(isATENGUID(maker(c0, c1).b), 255) << c0 << c1;
        }
    }
}

TEST(PlatformClassifier, AtenFallsBackToHexReading)
{
    // Lower-case letters are no table cells: "4a" reads 4Ah > 3Ah.
    EXPECT_EQ(isATENGUID(maker('a', '4').b), 255);
    // No signature and binary bytes: nothing.
    Guid binary{};
    // Bytes 80h to 8Fh are neither digits nor letters in ASCII, so they give no hex reading.
    for (int i = 0; i < 16; ++i) binary.b[i] = BYTE(0x80 + i);
    EXPECT_EQ(isATENGUID(binary.b), 0x79);
    // Model 0 4 with the signature: "10" > 0Fh and "40" > 3Ah.
    EXPECT_EQ(isATENGUID(maker('0', '4').b), 255);
    // Another signature whose bytes 3,2 read above 0Fh still decides by the model.
    EXPECT_EQ(isATENGUID(maker('7', '5', "02XY").b), 255);
    EXPECT_EQ(isATENGUID(maker('7', '1', "02XY").b), 0x79);
    EXPECT_EQ(isATENGUID(maker('7', '5', "00XY").b), 0x79);
}

// A classifier answers 79h for a model that is not its own, so at most one column of a row differs
// from 79h. The twelve models with '0' in byte 1 are exactly the "u" cells in row 0 of kAtenTable,
// which keeps the families and the ATEN codes apart.
TEST(PlatformClassifier, FamiliesBeforeAten)
{
    struct Row {
        char c0, c1;
        BYTE osa, peppercon, ami, renesas, openbmc;
    } rows[] = {
        {'0', '0', 0x79, 5, 0x79, 0x79, 0x79},   {'1', '0', 0x79, 6, 0x79, 0x79, 0x79},
        {'2', '0', 0x79, 9, 0x79, 0x79, 0x79},   {'3', '0', 0x79, 7, 0x79, 0x79, 0x79},
        {'8', '0', 0x79, 8, 0x79, 0x79, 0x79},   {'4', '0', 0x79, 0x79, 10, 0x79, 0x79},
        {'5', '0', 0x79, 0x79, 10, 0x79, 0x79},  {'6', '0', 0x79, 0x79, 11, 0x79, 0x79},
        {'9', '0', 0x79, 0x79, 12, 0x79, 0x79},  {'D', '0', 0x79, 0x79, 17, 0x79, 0x79},
        {'A', '0', 0x79, 0x79, 0x79, 13, 0x79},  {'B', '0', 0x79, 0x79, 0x79, 14, 0x79},
        {'7', '4', 0x79, 0x79, 0x79, 0x79, 72},  {'7', '1', 0x79, 0x79, 0x79, 0x79, 0x79},
    };
    for (const Row& r : rows) {
        Guid g = maker(r.c0, r.c1);
        EXPECT_EQ(isOSAGUID(g.b), r.osa) << r.c0 << r.c1;
        EXPECT_EQ(isPepperconGUID(g.b), r.peppercon) << r.c0 << r.c1;
        EXPECT_EQ(isAMIGUID(g.b), r.ami) << r.c0 << r.c1;
        EXPECT_EQ(isRenesasATENGUID(g.b), r.renesas) << r.c0 << r.c1;
        EXPECT_EQ(isOpenBMCGUID(g.b), r.openbmc) << r.c0 << r.c1;
    }
    // These two are recognised by binary leading bytes instead of a model in characters. The bytes
    // not listed are zero.
    const BYTE osa[16] = {0x20, 0x00, 0x0E, 0x40, 0x02, 0x7F, 0x78, 0x08};
    const BYTE peppercon[16] = {0x02, 0x00, 0x00, 0xFF, 0xFE, 0x00, 0x11};
    EXPECT_EQ(isOSAGUID(osa), 3);
    EXPECT_EQ(isPepperconGUID(peppercon), 4);
    EXPECT_EQ(isOSAGUID(peppercon), 0x79);
}

TEST(PlatformClassifier, OpenBmcCodesAgreeWithAten)
{
    // Each pair is byte 0 then byte 1, the reverse of the table's row and column: "74" is row 4,
    // column 7, code 72.
    const char* pairs[] = {"64", "74", "84", "75", "B5", "C5", "F5", "06", "36", "56", "66", "86", "96"};
    for (const char* p : pairs) {
        Guid g = maker(p[0], p[1]);
        BYTE code = isOpenBMCGUID(g.b);
        EXPECT_NE(code, 0x79) << p;
        EXPECT_EQ(code, isATENGUID(g.b)) << p;
        // isOpenBMC takes no argument and reads the global version, so the code has to be stored
        // before the call.
        version = code;
        EXPECT_TRUE(isOpenBMC()) << p;
    }
}

// The rows sit on the edges of the ranges: 26 and 107 count as latest while 25 and 108 do not, and
// 255 is accepted apart from them. The unknown code 79h is 121, above that range, and satisfies
// none of the predicates.
TEST(PlatformPredicates, ReadTheVersion)
{
    struct Row {
        BYTE version;
        bool latest, openbmc, v12v13;
    } rows[] = {
        {25, false, false, false}, {26, true, false, false}, {72, true, true, true},
        {71, true, true, true},    {87, true, true, true},   {73, true, true, false},
        {107, true, false, false}, {108, false, false, false}, {255, true, false, false},
        {2, false, false, false},  {0x79, false, false, false},
    };
    for (const Row& r : rows) {
        version = r.version;
        EXPECT_EQ(bool(checkLatestGUID()), r.latest) << int(r.version);
        EXPECT_EQ(bool(isOpenBMC()), r.openbmc) << int(r.version);
        EXPECT_EQ(bool(isV12V13()), r.v12v13) << int(r.version);
    }
}
