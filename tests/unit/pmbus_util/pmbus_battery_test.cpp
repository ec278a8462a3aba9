// A battery module's record from its 256-byte image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pmbus_util.h"

namespace {

// Appends one field: a byte with the type in its top two bits and the length in the low six, then
// the text. "BVTEST" gives C6h and six characters. The text must stay under 64 characters, or its
// length would spill into the type bits.
void field(std::vector<BYTE>& out, const std::string& text)
{
    out.push_back(BYTE(0xC0 | text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// A product area at 8-byte unit `at` holding the model name.
void productArea(BYTE* image, size_t at, const std::string& model)
{
    // Format version, length and language. The length isn't known yet and is filled in below.
    std::vector<BYTE> a = {0x01, 0x00, 0x00};
    for (const std::string& f : {std::string("BVTEST"), model, std::string("P"), std::string("1.0"),
                                 std::string("S1"), std::string(""), std::string("")})
        field(a, f);
    // The end mark, followed by zeros until the area is one byte short of a multiple of 8, which
    // leaves exactly the place of the checksum.
    a.push_back(0xC1);
    while ((a.size() + 1) % 8) a.push_back(0);
    // Counted in units of 8 bytes with the checksum included. For "QPV-7Z40B-2T" the padding ends
    // at 39 bytes, so the length is 5. It has to be set before the sum, which covers it.
    a[1] = BYTE((a.size() + 1) / 8);
    unsigned sum = 0;
    for (BYTE b : a) sum += b;
    // The negated sum makes all bytes of the area add up to 0 modulo 256.
    a.push_back(BYTE(-sum));
    memcpy(image + at * 8, a.data(), a.size());
}

// Writes the 8-byte common header. Both positions are in units of 8 bytes, and 0 means that the
// image has no such area.
void header(BYTE* image, BYTE internalAt, BYTE productAt)
{
    const BYTE h[7] = {0x01, internalAt, 0, 0, productAt, 0, 0};
    unsigned sum = 0;
    // Copies each byte and adds it to the sum in one step, so the checksum in byte 7 covers what
    // was written.
    for (int i = 0; i < 7; ++i) sum += image[i] = h[i];
    image[7] = BYTE(-sum);
}

// Internal-use area at 08h: pack temperature, power status and firmware version.
void withInternal(BYTE* image, BYTE pack, BYTE status, BYTE firmware, const std::string& model)
{
    // The internal-use area starts at byte 8 and the product area at byte 24, so the firmware byte
    // at 22 still belongs to the first.
    header(image, 1, 3);
    image[8] = 0x01;
    image[9] = pack;
    image[12] = status;
    image[22] = firmware;
    productArea(image, 3, model);
}

// Fills the live registers, which lie outside the FRU areas. Both words are stored low byte first:
// -100 hundredths of an ampere is FF9Ch and goes in as 9Ch, FFh.
void live(BYTE* image, unsigned mv, int centiAmps, BYTE boardTemp)
{
    image[0xE1] = BYTE(mv);
    image[0xE2] = BYTE(mv >> 8);
    image[0xE3] = BYTE(centiAmps);
    image[0xE4] = BYTE(unsigned(centiAmps) >> 8);
    image[0xEF] = boardTemp;
}

TEST(PMBusBattery, voltageAndCurrentTexts)
{
    // Up to 1000 mV or 1000 mA, whatever the sign, the text stays in the small unit; 1001 mV and
    // 101 hundredths already switch. 65535 ends in .53 and 12345 in .35 because the binary values
    // of 65.535 and 12.345 lie just below and just above the halfway point.
    const struct {
        unsigned mv;
        int centiAmps;
        const char* volts;
        const char* amps;
    } rows[] = {
        {1000, 100, "1000 mV", "1000 mA"}, {1001, 101, "1.00 V", "1.01 A"},
        {0, -100, "0 mV", "-1000 mA"},     {65535, -101, "65.53 V", "-1.01 A"},
        {12345, -32768, "12.35 V", "-327.68 A"},
    };
    for (const auto& r : rows) {
        BYTE image[kBatteryImageSize] = {};
        live(image, r.mv, r.centiAmps, 0);
        BatteryHealth rec;
        decodeBatteryImage(image, &rec);
        EXPECT_STREQ(rec.batteryVoltage, r.volts) << r.mv;
        EXPECT_STREQ(rec.batteryCurrent, r.amps) << r.centiAmps;
    }
}

TEST(PMBusBattery, firmwareAndTemperatures)
{
    // 21h becomes "2.01" and 35h "3.05": the high digit, then the low one in two places; 1Fh gives
    // plain "1.0". A pack byte of 0 is shown as "N/A", but a board byte of 0 as an empty text. For
    // the 5T model a board register other than 0 replaces the pack byte, so 30 and 25 give 25C.
    const struct {
        BYTE firmware;
        const char* model;
        BYTE pack, board;
        const char* firmwareText;
        const char* packText;
        const char* boardText;
    } rows[] = {
        {0x1F, "QPV-7Z40B-2T", 28, 33, "1.0", "28C/82F", "33C/91F"},
        {0x21, "QPV-7Z40B-2T", 0, 0, "2.01", "N/A", ""},
        {0x35, "QPV-7Z40C-5T", 30, 25, "3.05", "25C/77F", ""},  // the board register is the pack's
        {0x35, "QPV-7Z40C-5T", 30, 0, "3.05", "30C/86F", ""},
        {0x35, "QPV-7Z40C-5T", 0, 0, "3.05", "N/A", ""},
    };
    for (const auto& r : rows) {
        BYTE image[kBatteryImageSize] = {};
        // The status byte 81h is the same in all rows and has to read "Normal" whatever the model.
        withInternal(image, r.pack, 0x81, r.firmware, r.model);
        live(image, 0, 0, r.board);
        BatteryHealth rec;
        decodeBatteryImage(image, &rec);
        EXPECT_STREQ(rec.firmwareVersion, r.firmwareText) << int(r.firmware);
        EXPECT_STREQ(rec.batteryPackTemp, r.packText) << r.model << int(r.board);
        EXPECT_STREQ(rec.boardTemperature, r.boardText);
        EXPECT_STREQ(rec.batteryPowerStatus, "Normal");
    }
}

TEST(PMBusBattery, noValuesOfTheModuleReadBefore)
{
    BYTE first[kBatteryImageSize] = {};
    withInternal(first, 30, 0x81, 0x21, "QPV-7Z40B-2T");
    // One record is used for all three images without being cleared, so any field a decode doesn't
    // write would still show the module before.
    BatteryHealth rec;
    decodeBatteryImage(first, &rec);
    EXPECT_STREQ(rec.firmwareVersion, "2.01");

    // No internal-use area: what came from there is not available.
    BYTE second[kBatteryImageSize] = {};
    header(second, 0, 1);
    productArea(second, 1, "QPV-7Z40B-2T");
    decodeBatteryImage(second, &rec);
    EXPECT_STREQ(rec.firmwareVersion, "N/A");
    EXPECT_STREQ(rec.batteryPackTemp, "N/A");
    EXPECT_STREQ(rec.batteryPowerStatus, "N/A");
    EXPECT_STREQ(rec.modelName, "QPV-7Z40B-2T");

    // An internal-use area without its second eight bytes: a firmware byte of 0, not 21h.
    decodeBatteryImage(first, &rec);
    BYTE third[kBatteryImageSize] = {};
    // The internal-use area is the only one in this image. Just bytes 8 and 12 are set, so the
    // firmware byte at 22 is 0 and gives "1.0".
    header(third, 1, 0);
    third[8] = 0x01;
    third[12] = 0x40;
    decodeBatteryImage(third, &rec);
    EXPECT_STREQ(rec.firmwareVersion, "1.0");
    EXPECT_STREQ(rec.batteryPowerStatus, "Not Operational");
}

TEST(PMBusBattery, malformedImageShowsItsFRUFieldsAsNotAvailable)
{
    BYTE image[kBatteryImageSize] = {};
    // 1Fh x 8 is byte 248, which leaves only 8 bytes before the end of the image.
    header(image, 0, 0x1F);  // a product area that runs past the image
    live(image, 1001, 0, 0);
    image[0xE0] = 55;
    BatteryHealth rec;
    decodeBatteryImage(image, &rec);
    EXPECT_STREQ(rec.manufacturer, "N/A");
    EXPECT_STREQ(rec.modelName, "N/A");
    EXPECT_STREQ(rec.firmwareVersion, "N/A");
    // The live registers are decoded even though the FRU part failed.
    EXPECT_STREQ(rec.batteryVoltage, "1.00 V");
    EXPECT_STREQ(rec.remainingEnergy, "55%");
}

TEST(PMBusBattery, dischargeAndStatusWord)
{
    BYTE image[kBatteryImageSize] = {};
    // The status word is also low byte first: 60h and 18h make 1860h, which is both returned and
    // shown as text.
    image[0xE5] = 0x60;
    image[0xE6] = 0x18;
    image[0xE9] = 0xC5;
    // BFh is the top bit, for automatic, with 3Fh in the low bits, which is 63 days. In the second
    // pass 3Fh lacks the top bit, so the setting is "User" and the days aren't shown.
    image[0xEA] = 0xBF;
    BatteryHealth rec;
    EXPECT_EQ(decodeBatteryImage(image, &rec), DWORD(0x1860));
    EXPECT_STREQ(rec.batteryStatus, "0x1860");
    EXPECT_STREQ(rec.dischargeStatus, "Discharging (auto)");
    EXPECT_STREQ(rec.dischargeSetting, "Auto (63 days)");
    EXPECT_STREQ(rec.dischargeRemainingDays, "5 days");
    image[0xE9] = 0x41;
    image[0xEA] = 0x3F;
    decodeBatteryImage(image, &rec);
    EXPECT_STREQ(rec.dischargeStatus, "Discharging (user)");
    EXPECT_STREQ(rec.dischargeSetting, "User");
    EXPECT_STREQ(getBatteryStatusDescription(0x0020), "[FULLY CHARGED]");
    // Words without a description give null, so a caller has to test the result before printing
    // it.
    EXPECT_EQ(getBatteryStatusDescription(0x0001), nullptr);
    EXPECT_EQ(getBatteryStatusDescription(0x8000), nullptr);
}

}  // namespace
