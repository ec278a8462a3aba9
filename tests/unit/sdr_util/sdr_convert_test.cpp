// Sensor reading conversion: the IPMI formula over a table of records and raw values
// (factors, data formats, linearisations), the availability of a reading and the
// thresholds the readable mask names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sdr_convert.h"
#include "sdr_util.h"

namespace {

// Checks sensor decoding against record bytes packed by hand. A Record states the factors as plain
// numbers, makeSlot packs them into the bit layout of a store slot, conversionFactors unpacks that
// slot and convertRaw turns a raw byte into a value, so a slip in the unpacking or in the
// arithmetic shows as a wrong number. decodeThresholds runs on the same factors, while unit names
// and availability have tables of their own. Slots and readings are locals, so no test depends on
// another.
struct Record {
    // The tables use designated initialisers, which C++ accepts in declaration order alone, so
    // reordering these members breaks the rows below.
    int m = 1;
    int b = 0;
    int bExp = 0;
    int rExp = 0;
    BYTE linearization = 0;
    BYTE format = 0;  // analog data format, bits 7:6 of the units byte
    BYTE type = kSdrFullSensor;
};

// A store slot holding a sensor record with these factors.
void makeSlot(const Record& r, BYTE* slot)
{
    memset(slot, 0, kSdrSlotSize);
    slot[3] = r.type;
    slot[4] = 59;
    slot[kSdrUnits1At] = BYTE(r.format << 6);
    slot[kSdrLinearizationAt] = r.linearization;
    slot[kSdrMAt] = BYTE(r.m & 0xFF);
    // M is a 10-bit two's complement number whose bits 9:8 sit on top of this byte: -2 is stored
    // as FEh and then C0h | 15h = D5h.
    slot[kSdrMAt + 1] = BYTE(((r.m >> 8) & 0x03) << 6 | 0x15);  // tolerance bits must not count
    slot[kSdrBAt] = BYTE(r.b & 0xFF);
    slot[kSdrBAt + 1] = BYTE(((r.b >> 8) & 0x03) << 6 | 0x2A);  // accuracy bits must not count
    // Two signed nibbles, R exponent high and B exponent low: rExp -2 with bExp 0 gives E0h.
    slot[kSdrExponentsAt] = BYTE((r.rExp & 0x0F) << 4 | (r.bExp & 0x0F));
}

struct ConversionRow {
    const char* what;
    Record record;
    BYTE raw;
    double expected;
};

// Worked through (M * raw + B * 10^bExp) * 10^rExp: M 2, raw 200 and R exponent -2 give 400 / 100
// = 4.0, and B 3 with B exponent 2 and raw 1 gives 1 + 300 = 301. C8h as two's complement is 200 -
// 256 = -56. The linearisation is applied last, to that result.
const ConversionRow kConversions[] = {
    {"temperature, M 1", {}, 41, 41.0},
    {"voltage, M 2, R exp -2", {.m = 2, .rExp = -2}, 200, 4.0},
    {"raw 0 with B -5, R exp -1", {.b = -5, .rExp = -1}, 0, -0.5},
    {"raw 0 with B 3", {.b = 3}, 0, 3.0},
    {"B exponent 2", {.b = 3, .bExp = 2}, 1, 301.0},
    {"M -2 (bits 9:8 11b, FEh)", {.m = -2}, 10, -20.0},
    {"B -512 (bits 9:8 10b, 00h)", {.b = -512}, 12, -500.0},
    {"largest M and B", {.m = 511, .b = 511, .bExp = 7}, 255, 255 * 511 + 511e7},
    {"unsigned 200", {}, 200, 200.0},
    {"two's complement C8h", {.format = 2}, 0xC8, -56.0},
    {"two's complement F6h, R exp -2", {.rExp = -2, .format = 2}, 0xF6, -0.10},
    {"one's complement FEh", {.format = 1}, 0xFE, -1.0},
    {"one's complement FFh (minus zero)", {.format = 1}, 0xFF, 0.0},
    {"one's complement 7Fh", {.format = 1}, 0x7F, 127.0},
    {"no analog reading: unsigned", {.format = 3}, 0xC8, 200.0},
    {"ln", {.linearization = 1}, 1, 0.0},
    {"log10", {.linearization = 2}, 100, 2.0},
    {"log2", {.linearization = 3}, 8, 3.0},
    {"e^y", {.linearization = 4}, 2, 7.38905609893065},
    {"10^y", {.linearization = 5}, 2, 100.0},
    {"2^y", {.linearization = 6}, 5, 32.0},
    {"1/y", {.linearization = 7}, 4, 0.25},
    {"y^2", {.linearization = 8}, 12, 144.0},
    {"y^3", {.linearization = 9}, 3, 27.0},
    {"square root", {.linearization = 10}, 49, 7.0},
    {"cube root", {.linearization = 11}, 27, 3.0},
    {"code 12: unchanged", {.linearization = 12}, 27, 27.0},
    {"OEM code 70h: unchanged", {.linearization = 0x70}, 27, 27.0},
    {"compact record: no factors", {.m = 2, .b = 7, .bExp = 1, .rExp = -1, .linearization = 7,
                                    .format = 2, .type = kSdrCompactSensor}, 0xC8, 200.0},
};

TEST(ConvertRaw, FollowsTheIpmiFormula)
{
    for (const ConversionRow& row : kConversions) {
        BYTE slot[kSdrSlotSize];
        makeSlot(row.record, slot);
        // The tolerance grows with the expected value: 1e-9 around 0.0, but about 5 for the
        // largest row, 5,110,130,305.
        EXPECT_NEAR(convertRaw(conversionFactors(slot), row.raw), row.expected,
                    1e-9 * (1 + std::fabs(row.expected)))
            << row.what;
    }
}

TEST(ConvertRaw, ResultsOutsideTheRealsPassOn)
{
    BYTE slot[kSdrSlotSize];
    makeSlot({.b = 0, .linearization = 7}, slot);
    EXPECT_TRUE(std::isinf(convertRaw(conversionFactors(slot), 0)));  // 1/0
    makeSlot({.b = -1, .linearization = 1}, slot);
    // NaN is unequal even to itself, so it needs isnan and not a comparison.
    EXPECT_TRUE(std::isnan(convertRaw(conversionFactors(slot), 0)));  // ln(-1)
    makeSlot({.linearization = 2}, slot);
    EXPECT_EQ(convertRaw(conversionFactors(slot), 0), -INFINITY);     // log10(0)
}

TEST(ConversionFactors, ReadFromTheirBits)
{
    BYTE slot[kSdrSlotSize];
    // Packs to M bytes FEh D5h, B bytes 00h AAh and exponent byte 78h, with -8 and 7 at the two
    // ends of a signed nibble.
    makeSlot({.m = -2, .b = -512, .bExp = -8, .rExp = 7, .linearization = 0x7F, .format = 1}, slot);
    ConversionFactors f = conversionFactors(slot);
    EXPECT_EQ(f.m, -2);
    EXPECT_EQ(f.b, -512);
    EXPECT_EQ(f.bExp, -8);
    EXPECT_EQ(f.rExp, 7);
    EXPECT_EQ(f.linearization, 0x7F);
    EXPECT_EQ(f.format, DataFormat::OnesComplement);
}

TEST(BaseUnitText, NamesTheListedUnits)
{
    // Code 0 has a text, a single space, which differs from the null of a code without a name.
    const struct {
        BYTE code;
        const char* text;
    } rows[] = {{0, " "}, {1, "C"}, {2, "F"}, {3, "K"}, {4, "V"}, {5, "Amps"}, {6, "Watts"},
                {18, "RPM"}, {7, nullptr}, {19, nullptr}, {255, nullptr}};
    for (const auto& row : rows) {
        const char* text = baseUnitText(row.code);
        if (!row.text) {
            EXPECT_EQ(text, nullptr) << int(row.code);
        } else {
            EXPECT_STREQ(text, row.text) << int(row.code);
        }
    }
}

TEST(ReadingAvailable, OnlyASuccessfulReadingThatIsThere)
{
    // Three conditions must hold together: completion code 0, bit 5 of the flags clear (E0h is C0h
    // with it set) and a raw byte other than FFh. Raw 0 is a valid reading.
    const struct {
        const char* what;
        BYTE cc;
        BYTE reading;
        BYTE flags;
        bool available;
    } rows[] = {
        {"read", 0x00, 0x29, 0xC0, true},
        {"raw 0", 0x00, 0x00, 0xC0, true},
        {"sensor not present", 0xCB, 0x29, 0xC0, false},
        {"other failure", 0xD5, 0x29, 0xC0, false},
        {"driver failure", 0xFF, 0x29, 0xC0, false},
        {"flagged unavailable", 0x00, 0x29, 0xE0, false},
        {"FFh reading", 0x00, 0xFF, 0xC0, false},
    };
    for (const auto& row : rows) {
        SensorReading r;
        r.cc = row.cc;
        r.bytes[0] = row.reading;
        r.bytes[1] = row.flags;
        r.length = 4;
        EXPECT_EQ(readingAvailable(r), row.available) << row.what;
    }
}

TEST(DecodeThresholds, OnlyTheReadableOnes)
{
    BYTE slot[kSdrSlotSize];
    makeSlot({.b = -5, .rExp = -1}, slot);  // raw 0 would be -0.5
    ConversionFactors f = conversionFactors(slot);
    // The first byte is the mask and threshold i follows in byte i + 1. 12h has bits 1 and 4 set,
    // so 100 gives (100 - 5) / 10 = 9.5 and 130 gives 12.5; the others must be 0.0, not the -0.5
    // of a converted zero.
    const BYTE answer[kThresholdAnswerSize] = {0x12, 0, 100, 0, 0, 130, 0};  // LC and UC readable
    double th[kThresholdCount];
    decodeThresholds(f, answer, th);
    const double expected[kThresholdCount] = {0.0, 9.5, 0.0, 0.0, 12.5, 0.0};
    for (int i = 0; i < kThresholdCount; ++i) EXPECT_DOUBLE_EQ(th[i], expected[i]) << i;

    const BYTE all[kThresholdAnswerSize] = {0xFF, 0, 0, 0, 0, 0, 0};  // bits 7:6 reserved
    // th still holds the first results, so this call must overwrite the whole array.
    decodeThresholds(f, all, th);
    for (int i = 0; i < kThresholdCount; ++i) EXPECT_DOUBLE_EQ(th[i], -0.5) << i;
}

}  // namespace
