// Rows of discrete sensors: state bits to status word and text (event tables, power
// supply, drive slot, cooling leak texts) and the raw summary.
#include <gtest/gtest.h>

#include <string>

#include "sdr_rows.h"

namespace {

// Checks how the state bits of a discrete sensor become a status word and a text. reading() builds
// an answer in wire order, raw byte, flags, then two state bytes, with defaults for a successful
// and available reading; the tables pass such answers to one row function each and compare both
// texts. The last two tests cover the summary path, where discreteSummary makes a word and a hex
// string that rawStateRow then turns into a table row. No state is shared between tests.
SensorReading reading(BYTE cc, BYTE state, BYTE state2 = 0, BYTE flags = 0xC0, BYTE raw = 0)
{
    SensorReading r;
    r.cc = cc;
    r.bytes[0] = raw;
    r.bytes[1] = flags;
    r.bytes[2] = state;
    r.bytes[3] = state2;
    r.length = 4;
    return r;
}

// One call and the texts it must produce; the cooling leak test leaves `code` unused, since
// coolingLeakRow takes just the reading.
struct TextCase {
    const char* what;
    BYTE code;  // R for generic rows, T for the others
    SensorReading reading;
    const char* status;
    const char* text;  // "" prints as N/A
};

// With several bits set the highest one decides: 03h on a power supply reports bit 1, the failure,
// and 82h on a processor reports bit 7, presence, so its status stays OK. What no bit means
// depends on the type: OK for chassis intrusion, no status for memory, "Not Present" for a drive
// slot. Liquid cooling treats the byte as a whole value instead, so 03h is "Unknown" and not the
// text of bit 1.
const TextCase kSensorSpecific[] = {
    {"power supply present", 0x08, reading(0, 0x01), "OK", "Presence detected"},
    {"power supply: highest bit wins", 0x08, reading(0, 0x03), "Fail", "Power Supply Failure detected"},
    {"power supply inactive", 0x08, reading(0, 0x80), "Fail", "Power Supply Inactive (in standby state)"},
    {"processor present", 0x07, reading(0, 0x80), "OK", "Processor Presence detected"},
    {"processor present and tripped", 0x07, reading(0, 0x82), "OK", "Processor Presence detected"},
    {"processor IERR", 0x07, reading(0, 0x01), "Fail", "IERR"},
    {"memory, no bit", 0x0C, reading(0, 0x00), "", ""},
    {"memory present", 0x0C, reading(0, 0x40), "OK", "Presence detected"},
    {"memory uncorrectable", 0x0C, reading(0, 0x02), "Fail", "Uncorrectable ECC / other uncorrectable memory error"},
    {"chassis intrusion, no bit", 0x05, reading(0, 0x00), "OK", "OK"},
    {"chassis intrusion", 0x05, reading(0, 0x01), "Fail", "General Chassis Intrusion"},
    {"drive slot, no bit", 0x0D, reading(0, 0x00), "", "Not Present"},
    {"drive slot present", 0x0D, reading(0, 0x01), "OK", "Drive Presence"},
    {"drive slot fault", 0x0D, reading(0, 0x02), "Fail", "Drive Fault"},
    {"drive slot parity check", 0x0D, reading(0, 0x10), "OK", "Consistency Check / Parity Check in progress"},
    {"drive slot: byte 3 not looked at", 0x0D, reading(0, 0x00, 0x01), "", "Not Present"},
    {"temperature type: no row for offset 3", 0x01, reading(0, 0x08), "", ""},
    {"liquid cooling 01h: the table's text", 0xEB, reading(0, 0x01), "Fail", "Liquid cooling device"},
    {"liquid cooling 02h: the leak text", 0xEB, reading(0, 0x02), "Fail", "PCIe Switch Cold Plate leakage"},
    {"liquid cooling 00h", 0xEB, reading(0, 0x00), "OK", "OK"},
    {"liquid cooling 03h", 0xEB, reading(0, 0x03), "", "Unknown"},
    {"failed reading", 0x08, reading(0xCB, 0x01), "", ""},
    {"failed reading of a C3h sensor", 0xC3, reading(0xD5, 0x01), "", ""},
};

TEST(SensorSpecificRow, StatusAndText)
{
    for (const TextCase& c : kSensorSpecific) {
        TextRowTexts row;
        // ASSERT ends the test at the first sensor that yields no row, as the text checks below
        // mean nothing without one.
        ASSERT_TRUE(sensorSpecificRow(c.code, c.reading, &row)) << c.what;
        EXPECT_STREQ(row.status, c.status) << c.what;
        // Maps "N/A" to "" before comparing, so that the tables can write an absent text as "".
        // The std::string on the right makes this a comparison of characters and not of pointers.
        EXPECT_EQ(std::string(row.text) == "N/A" ? "" : row.text, std::string(c.text)) << c.what;
    }
}

TEST(SensorSpecificRow, NoRowForC3h)
{
    TextRowTexts row;
    // The refusal applies to a successful reading; the table above expects a row for the same
    // sensor type when the reading failed.
    EXPECT_FALSE(sensorSpecificRow(0xC3, reading(0, 0x05), &row));
}

TEST(SensorSpecificRow, LongDescriptionsAreCut)
{
    TextRowTexts row;
    ASSERT_TRUE(sensorSpecificRow(0x0C, reading(0, 0x20), &row));  // offset 5, 70 characters
    // The first 63 characters end with the space after "limit", so the word "reached" is what gets
    // lost.
    EXPECT_EQ(std::string(row.text), std::string("Correctable ECC / other correctable memory error logging limit reached").substr(0, 63));
}

// The state byte is masked before the lookup: E1h & 1Fh = 01h, which is "State Deasserted";
// without the mask bit 7 would be the highest. "Device Disabled" has a text but no status, so the
// two columns must be checked apart.
const TextCase kGeneric[] = {
    {"digital, no bit", 0x03, reading(0, 0x00), "", ""},
    {"digital asserted", 0x03, reading(0, 0x02), "OK", "State Asserted"},
    {"digital deasserted", 0x03, reading(0, 0x01), "OK", "State Deasserted"},
    {"digital: bits above 4 masked", 0x03, reading(0, 0xE1), "OK", "State Deasserted"},
    {"performance met", 0x06, reading(0, 0x01), "OK", "Performance Met"},
    {"performance lags", 0x06, reading(0, 0x02), "Fail", "Performance Lags"},
    {"device enabled", 0x09, reading(0, 0x02), "OK", "Device Enabled"},
    {"device disabled", 0x09, reading(0, 0x01), "", "Device Disabled"},
    {"watchdog 2 of type 6Fh: no generic text", 0x6F, reading(0, 0x01), "", ""},
    {"failed reading", 0x03, reading(0xC1, 0x01), "", ""},
};

TEST(GenericStateRow, StatusAndText)
{
    for (const TextCase& c : kGeneric) {
        TextRowTexts row;
        // There is no result to test here: a type without generic texts, such as 6Fh, still gets a
        // row, with an empty status and N/A.
        genericStateRow(c.code, c.reading, &row);
        EXPECT_STREQ(row.status, c.status) << c.what;
        EXPECT_EQ(std::string(row.text) == "N/A" ? "" : row.text, std::string(c.text)) << c.what;
    }
}

TEST(CoolingLeakRow, ByStateByte)
{
    // The state byte must match one leak value exactly, so 03h, two leaks at once, is "Unknown"
    // without a status. The failed reading carries state 00h on purpose: if the completion code
    // were not looked at first, it would report "Does not have leakage".
    const TextCase cases[] = {
        {"none", 0, reading(0, 0x00), "OK", "Does not have leakage"},
        {"CPU", 0, reading(0, 0x01), "Fail", "CPU Cold Plate leakage"},
        {"PLX", 0, reading(0, 0x10), "Fail", "PLX Cold Plate leakage"},
        {"two at once", 0, reading(0, 0x03), "", "Unknown"},
        {"failed", 0, reading(0xFF, 0x00), "", ""},
    };
    for (const TextCase& c : cases) {
        TextRowTexts row;
        coolingLeakRow(c.reading, &row);
        EXPECT_STREQ(row.status, c.status) << c.what;
        EXPECT_EQ(std::string(row.text) == "N/A" ? "" : row.text, std::string(c.text)) << c.what;
    }
}

TEST(DriveSlotRow, FirstStateThatHolds)
{
    // Here the lowest state wins, the reverse of the sensor-specific rows: 03h is presence and not
    // a fault. The second state byte counts too, so 00h 01h is an aborted rebuild where
    // sensorSpecificRow says "Not Present". Bits without a text of their own, such as 40h in the
    // second byte, give "Unknown" with Fail.
    const struct {
        SensorReading r;
        const char* status;
        const char* text;
    } cases[] = {
        {reading(0, 0x01), "OK", "Drive Presence"},
        {reading(0, 0x03), "OK", "Drive Presence"},
        {reading(0, 0x02), "Fail", "Drive Fault"},
        {reading(0, 0x10), "OK", "Consistency Check/Parity Check in progress"},
        {reading(0, 0x80), "Fail", "Rebuild/Remap in progress"},
        {reading(0, 0x00, 0x01), "Fail", "Rebuild/Remap Aborted (was not completed normally)"},
        {reading(0, 0x00, 0x00), "", "Not Present"},
        {reading(0, 0x00, 0x40), "Fail", "Unknown"},
        {reading(0xCB, 0x01), "", "No reading"},
    };
    for (const auto& c : cases) {
        TextRowTexts row;
        driveSlotRow(c.r, &row);
        EXPECT_STREQ(row.status, c.status) << c.text;
        // Compared without the N/A mapping, because a failed reading has a text of its own here,
        // "No reading".
        EXPECT_STREQ(row.text, c.text);
    }
}

TEST(DiscreteSummary, StatusWordAndRawBytes)
{
    // `word` and `value` come from discreteSummary, `rowStatus` from rawStateRow fed with them.
    // The value is the four answer bytes in hex in their order, so raw 12h, flags C0h and states
    // 01h 00h print as "12 C0 01 00". For the OEM type, "High" and "Overheat" are words of the
    // summary that become OK in the row, while the word "N/A" leaves the row's status empty.
    const struct {
        const char* what;
        BYTE type;
        SensorReading r;
        const char* word;
        const char* value;
        const char* rowStatus;
    } cases[] = {
        {"power supply present", 0x08, reading(0, 0x01, 0x00, 0xC0, 0x12), "OK", "12 C0 01 00", "OK"},
        {"power supply failed", 0x08, reading(0, 0x03), "Fail", "00 C0 03 00", "Fail"},
        {"processor, no state", 0x07, reading(0, 0x00), "OK", "00 C0 00 00", "OK"},
        {"OEM C0h high", 0xC0, reading(0, 0x02), "High", "00 C0 02 00", "OK"},
        {"OEM C0h overheat", 0xC0, reading(0, 0x04), "Overheat", "00 C0 04 00", "OK"},
        {"OEM C0h state 3", 0xC0, reading(0, 0x03), "N/A", "N/A", ""},
        {"OEM C0h unavailable", 0xC0, reading(0, 0x00, 0x00, 0xE0), "N/A", "N/A", ""},
        {"failed reading", 0x07, reading(0xCB, 0x00), "", "N/A", "OK"},
    };
    for (const auto& c : cases) {
        char word[kRowTextSize];
        char value[kDiscreteValueSize];
        // Must run before rawStateRow, which reads the two buffers filled here.
        discreteSummary(c.type, c.r, word, value);
        EXPECT_STREQ(word, c.word) << c.what;
        EXPECT_STREQ(value, c.value) << c.what;
        ThresholdRowTexts row;
        rawStateRow(word, value, &row);
        EXPECT_STREQ(row.status, c.rowStatus) << c.what;
        EXPECT_STREQ(row.reading, c.value) << c.what;
        // A discrete sensor has no thresholds, so its limit column has to read N/A.
        EXPECT_STREQ(row.limits[kUpperCritical], "N/A") << c.what;
    }
}

TEST(DiscreteSummary, ShortAnswerShowsZeros)
{
    SensorReading r;  // a 2-byte answer: state bytes stay zero
    r.cc = 0;
    r.bytes[0] = 0x05;
    r.bytes[1] = 0xC0;
    // The state bytes are never assigned, yet the value must still show four bytes, the last two
    // as 00.
    r.length = 2;
    char word[kRowTextSize];
    char value[kDiscreteValueSize];
    discreteSummary(0x07, r, word, value);
    EXPECT_STREQ(value, "05 C0 00 00");
}

}  // namespace
