// The PMBus conversions and the report texts, against values worked out by hand from the
// PMBus data formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pmbus_util.h"

namespace {

struct LinearCase {
    // The 16-bit word as read. In 87FDh the top five bits, 10000, are -16, and the mantissa 7FDh
    // is 2045 - 2048 = -3.
    unsigned word;
    double value;
};

// Exponent bits 15..11 (signed, -16 to 15), mantissa bits 10..0 (signed, -1024 to 1023).
constexpr LinearCase kLinear[] = {
    // Mantissa -3 (7FDh) under every exponent.
    {0x87FD, -3.0 / 65536},  // N = -16
    {0x8FFD, -3.0 / 32768},  // N = -15
    {0x97FD, -3.0 / 16384},  // N = -14
    {0x9FFD, -3.0 / 8192},  // N = -13
    {0xA7FD, -3.0 / 4096},  // N = -12
    {0xAFFD, -3.0 / 2048},  // N = -11
    {0xB7FD, -3.0 / 1024},  // N = -10
    {0xBFFD, -3.0 / 512},  // N = -9
    {0xC7FD, -3.0 / 256},  // N = -8
    {0xCFFD, -3.0 / 128},  // N = -7
    {0xD7FD, -3.0 / 64},  // N = -6
    {0xDFFD, -3.0 / 32},  // N = -5
    {0xE7FD, -3.0 / 16},  // N = -4
    {0xEFFD, -3.0 / 8},  // N = -3
    {0xF7FD, -3.0 / 4},  // N = -2
    {0xFFFD, -3.0 / 2},  // N = -1
    {0x07FD, -3.0 * 1},  // N = 0
    {0x0FFD, -3.0 * 2},  // N = 1
    {0x17FD, -3.0 * 4},  // N = 2
    {0x1FFD, -3.0 * 8},  // N = 3
    {0x27FD, -3.0 * 16},  // N = 4
    {0x2FFD, -3.0 * 32},  // N = 5
    {0x37FD, -3.0 * 64},  // N = 6
    {0x3FFD, -3.0 * 128},  // N = 7
    {0x47FD, -3.0 * 256},  // N = 8
    {0x4FFD, -3.0 * 512},  // N = 9
    {0x57FD, -3.0 * 1024},  // N = 10
    {0x5FFD, -3.0 * 2048},  // N = 11
    {0x67FD, -3.0 * 4096},  // N = 12
    {0x6FFD, -3.0 * 8192},  // N = 13
    {0x77FD, -3.0 * 16384},  // N = 14
    {0x7FFD, -3.0 * 32768},  // N = 15
    // The mantissa's ends and signs.
    {0x0000, 0.0},
    {0x0001, 1.0},
    {0x03FF, 1023.0},
    {0x0400, -1024.0},
    {0x07FF, -1.0},
    {0x7BFF, 1023.0 * 32768},
    {0x7C00, -1024.0 * 32768},
    {0x83FF, 1023.0 / 65536},
    {0x8400, -1024.0 / 65536},
    {0xF801, 0.5},
    {0xFFFF, -0.5},
    // Readings of real supplies.
    {0xF9C8, 228.0},      // 456 x 2^-1
    {0xEA6A, 77.25},      // 618 x 2^-3
    {0xD2A3, 10.546875},  // 675 x 2^-6
    {0xE028, 2.5},        // 40 x 2^-4
    {0xEFF8, -1.0},       // -8 x 2^-3
};

TEST(PMBusConvert, linearDataFormat)
{
    // Each expected value is a small integer times a power of two and so exact in binary; a
    // mismatch is a decoding error, not rounding.
    for (const LinearCase& c : kLinear) EXPECT_DOUBLE_EQ(linearDataFormat(c.word), c.value) << std::hex << c.word;
}

struct VOutCase {
    // The top three bits choose the format and the low five are a signed exponent: 17h is format 0
    // with 23 - 32 = -9, so the word 1800h is 6144 / 512 = 12 V.
    BYTE mode;
    unsigned word;
    // Whether the mode yields a voltage at all; if not, volts is just a filler.
    bool available;
    double volts;
};

constexpr VOutCase kVOut[] = {
    {0x17, 0x1800, true, 12.0},             // exponent -9
    {0x17, 0x17F0, true, 6128.0 / 512},
    {0x00, 0xF9C8, true, 228.0},            // mode 0: the word is LINEAR11
    {0x10, 0x0001, true, 1.0 / 65536},      // exponent -16
    {0x1F, 0x0004, true, 2.0},              // exponent -1
    {0x18, 0xFFFF, true, 65535.0 / 256},    // the word is unsigned
    {0x01, 0x0003, true, 6.0},
    {0x0F, 0x0001, true, 32768.0},
    // VID (001), direct (010) and the reserved modes have no linear exponent.
    {0x20, 0x1800, false, 0},
    {0x37, 0x1800, false, 0},
    {0x40, 0x1800, false, 0},
    {0x57, 0x1800, false, 0},
    {0x80, 0x1800, false, 0},
    {0xF7, 0x1800, false, 0},
};

TEST(PMBusConvert, outputVoltageByVOutMode)
{
    for (const VOutCase& c : kVOut) {
        double v = -1;
        EXPECT_EQ(outputVoltage(c.mode, c.word, &v), c.available) << std::hex << int(c.mode);
        // The output is compared only on success, since a caller may not rely on it after a false
        // return.
        if (c.available) {
            EXPECT_DOUBLE_EQ(v, c.volts) << std::hex << int(c.mode) << " " << c.word;
        }
    }
}

TEST(PMBusConvert, cutAndTexts)
{
    char text[kPmTextSize];
    // Halves in Celsius go to the even number: 2.5 gives 2 and 31.5 gives 32. Fahrenheit is worked
    // out from the uncut reading: 1.8 x 2.5 + 32.5 is 37, while the rounded 2 would have given 36.
    const struct {
        double celsius;
        const char* text;
    } temperatures[] = {{2.5, "2C/37F"},   {-1, "-1C/30F"}, {25, "25C/77F"}, {31.5, "32C/89F"},
                        {0, "0C/32F"},     {-2.5, "-2C/28F"},  // 1.8 x -2.5 + 32.5 is 28 exactly
                        {-12.5, "-12C/10F"}};
    for (const auto& t : temperatures) {
        temperatureText(t.celsius, text, sizeof text);
        EXPECT_STREQ(text, t.text);
    }
    // Cut towards zero, not rounded: rounding would give 10.55 here and -1.01 below.
    EXPECT_DOUBLE_EQ(cutToTwoDecimals(10.546875), 10.54);
    EXPECT_DOUBLE_EQ(cutToTwoDecimals(-1.009), -1.0);
    // With true the low 12 bits are the count, ABCh = 2748, and the result is cut to a whole
    // number. With false the same kind of word is read as LINEAR11: 2228h has exponent 4 and
    // mantissa 552.
    EXPECT_EQ(fanSpeed(0x4ABC, true), 314656);  // 2748 x 30 / 0.262
    EXPECT_EQ(fanSpeed(0x2228, false), 8832);   // 552 x 2^4
    EXPECT_EQ(fanSpeedOfByte(80), 9160);
    // 131 x 30 / 0.262 is 15000 exactly: the same on the 32-bit build, whose registers are wider.
    EXPECT_EQ(fanSpeed(131, true), 15000);
    EXPECT_EQ(fanSpeed(262, true), 30000);
    EXPECT_EQ(fanSpeedOfByte(131), 15000);
    // This factor is slightly below 30 / 0.262, so the product falls just short of 15000 and the
    // cut makes it 14999. fanSpeedOfByte gives 15000 for the same byte, so one can't replace the
    // other.
    EXPECT_EQ(fanSpeedFRU(131), 14999);  // 131 x 114.50381679389312
    EXPECT_EQ(fanSpeedFRU(82), 9389);
}

TEST(PMBusConvert, statusLayouts)
{
    char text[kStatusTextSize];
    // The old layout names a single condition: off goes before over current, and over current
    // before over temperature. The PMBus layout lists each one it knows. There bit 0 puts "OK" in
    // front and drops the hex value, so 41h is "OK[UNIT IS OFF]" while 40h shows its code.
    const struct {
        BYTE v;
        const char* old;
        const char* pmbus;
    } rows[] = {
        {0x00, " (00h)", "OK"},
        {0x01, "OK", "OK"},
        {0x02, "[Over Temperature Fault] (02h)", "OK"},
        {0x03, "[Over Temperature Fault] (03h)", "OK"},
        {0x09, "[Over Current Fault] (09h)", "OK[VIN_UV_FAULT]"},
        {0x0B, "[Over Current Fault] (0Bh)", "OK[VIN_UV_FAULT]"},
        {0x40, "[UNIT IS OFF] (40h)", "[UNIT IS OFF] (40h)"},
        {0x41, "[UNIT IS OFF] (41h)", "OK[UNIT IS OFF]"},
        {0x42, "[UNIT IS OFF] (42h)", "[UNIT IS OFF] (42h)"},
        {0xA0, " (A0h)", "[VOUT_OV_FAULT][UNIT WAS BUSY] (A0h)"},
        {0xFC, "[UNIT IS OFF] (FCh)",
         "[TEMPERATURE FAULT OR WARNING][VIN_UV_FAULT][IOUT_OC_FAULT][VOUT_OV_FAULT][UNIT IS OFF][UNIT WAS BUSY] (FCh)"},
    };
    for (const auto& r : rows) {
        statusTextOld(r.v, text, sizeof text);
        EXPECT_STREQ(text, r.old) << std::hex << int(r.v);
        statusTextPMBus(r.v, text, sizeof text);
        EXPECT_STREQ(text, r.pmbus) << std::hex << int(r.v);
    }
    // The second byte is printed first. Only its bit 3 means off: F7h has every bit but that one
    // and reads "OK", even with 40h set in the first byte.
    statusTextB0(0x00, 0x08, text, sizeof text);
    EXPECT_STREQ(text, "[OFF] (08 00)");
    statusTextB0(0x46, 0xF7, text, sizeof text);
    EXPECT_STREQ(text, "OK");
}

TEST(PMBusConvert, currentSharing)
{
    // The first byte chooses the text and is the one shown in brackets. The second matters for 00h
    // and FFh, where a pair of equal bytes means that sharing isn't supported.
    const struct {
        BYTE c0, c1;
        const char* text;
    } rows[] = {
        {0x00, 0x00, "Not supported"},        {0xFF, 0xFF, "Not supported"},
        {0x00, 0x01, "Active - Active (00)"}, {0xFF, 0x00, "Active - Standby (FF)"},
        {0x1A, 0x00, "Active - Standby (1A)"}, {0x13, 0x77, "Unknown (13)"},
        {0x20, 0x00, "Active - Active (20)"}, {0x19, 0x00, "Unknown (19)"},
        {0x0F, 0x00, "Active - Standby (0F)"},
    };
    char text[kStatusTextSize];
    for (const auto& r : rows) {
        curSharingText(r.c0, r.c1, text, sizeof text);
        EXPECT_STREQ(text, r.text) << std::hex << int(r.c0) << " " << int(r.c1);
    }
}

TEST(PMBusConvert, modelRules)
{
    EXPECT_TRUE(checkNoneStandardBVPowerSupplies("QPV-7Z93R-1R"));
    // The ending decides here: the same model with "-1R" is refused on the next line.
    EXPECT_TRUE(checkNoneStandardBVPowerSupplies("QPV-4F21P-2R"));
    EXPECT_FALSE(checkNoneStandardBVPowerSupplies("QPV-4F21P-1R"));  // the exempt one
    EXPECT_FALSE(checkNoneStandardBVPowerSupplies("QPV-1K62A-1R"));
    // "N/A" is the model name a battery record shows when its FRU can't be read, and a text like
    // that must not pass as a model.
    EXPECT_FALSE(checkNoneStandardBVPowerSupplies("N/A"));
    // The place of the dashes counts: "QPV-5T-8A" has the same characters up to there but isn't an
    // old model.
    EXPECT_TRUE(isBVOldPower("QPV-5T8A-01R"));
    EXPECT_FALSE(isBVOldPower("QPV-5T-8A"));
}

TEST(PMBusConvert, textsFromDevicesAreBoundedAndTerminated)
{
    BYTE bytes[80];
    // No terminator anywhere, so textOfBytes has to stop by the counts it is given.
    memset(bytes, 'A', sizeof bytes);
    char text[kPmTextSize];
    // Filled with another letter, so a missing terminator would show up as trailing "x"
    // characters.
    memset(text, 'x', sizeof text);
    textOfBytes(bytes, sizeof bytes, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(kPmTextSize - 1, 'A'));
    bytes[3] = 0;
    textOfBytes(bytes, sizeof bytes, text, sizeof text);
    EXPECT_STREQ(text, "AAA");
    // Here the count ends the text before the zero at position 3 is reached.
    textOfBytes(bytes, 2, text, sizeof text);
    EXPECT_STREQ(text, "AA");
}

TEST(PMBusAccess, busByPlatform)
{
    // The board name matters only for some platforms: "X-W4TRK-2" moves 82 from 11h to 1Bh, but
    // "W4TRK" changes nothing for 29. Platforms 0 and 121 get 07h, as 29 does.
    const struct {
        BYTE platform;
        bool boardKnown;
        const char* name;
        BYTE bus;
    } rows[] = {
        {4, false, "", 0x05},  {5, false, "", 0x05},  {9, false, "", 0x05},  {20, false, "", 0x03},
        {18, false, "", 0x17}, {22, false, "", 0x17}, {59, false, "", 0x17}, {75, false, "", 0x17},
        {82, true, "", 0x11},  {82, true, "X-W4TRK-2", 0x1B}, {83, true, "W7LNB", 0x0D},
        {83, false, "W7LNB", 0x11},  // the board identity could not be read
        {29, true, "W4TRK", 0x07}, {0, false, "", 0x07}, {121, false, "", 0x07},
    };
    for (const auto& r : rows) EXPECT_EQ(pmBusIdForPlatform(r.platform, r.boardKnown, r.name), r.bus) << int(r.platform);
}

TEST(PMBusAccess, ownFRUAddresses)
{
    // The supply's address comes first. In the 78h range its FRU lies 8 below, and in the B0h
    // range 10h below, so B0h goes with A0h.
    EXPECT_TRUE(isOwnFRUAddress(0x78, 0x70));
    EXPECT_TRUE(isOwnFRUAddress(0x7E, 0x76));
    EXPECT_TRUE(isOwnFRUAddress(0xB0, 0xA0));
    EXPECT_TRUE(isOwnFRUAddress(0xBA, 0xAA));
    // 8 below the B0h range: other supplies' sides, never this one's EEPROM.
    EXPECT_FALSE(isOwnFRUAddress(0xB8, 0xB0));
    EXPECT_FALSE(isOwnFRUAddress(0xBA, 0xB2));
    EXPECT_FALSE(isOwnFRUAddress(0xB0, 0xA8));
    // The distance of 8 is right, but 80h lies outside the 78h range, so the distance alone isn't
    // enough.
    EXPECT_FALSE(isOwnFRUAddress(0x80, 0x78));
}

}  // namespace
