// Rows of threshold-based sensors: classification, the whole-number row and the decimal
// row with their status rules and platform flags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sdr_rows.h"

namespace {

// Checks the path from a sensor's codes to the row printed for it. classifySensor picks a rule
// from three codes, tried in order so that the first match decides; for threshold sensors either
// wholeNumberRow or decimalRow then turns a SensorValues into status, reading and limit texts.
// Platform flags and the sensor name alter some of these rules, so the tables repeat the same
// numbers under different flags and names. Values are given already converted, which keeps raw
// bytes and factors out of these tests.
TEST(ClassifySensor, FirstRuleThatApplies)
{
    // The order of rules shows where codes overlap: 6Fh with type 23h is GenericState, though 6Fh
    // with other types is SensorSpecific. Type 0Ah is a cooling leak only together with R 00h. For
    // a power supply with R 01h the unit decides: 4 gives RawState, 6 gives Threshold.
    const struct {
        BYTE r, t, u;
        SensorRule rule;
    } rows[] = {
        {0x00, 0x0A, 0, SensorRule::CoolingLeak},
        {0x01, 0x0A, 0, SensorRule::Threshold},
        {0x03, 0x01, 1, SensorRule::GenericState},
        {0x06, 0x08, 6, SensorRule::GenericState},
        {0x09, 0x05, 0, SensorRule::GenericState},
        {0x6F, 0x23, 0, SensorRule::GenericState},   // watchdog 2
        {0x00, 0x23, 0, SensorRule::Threshold},      // R 00h: not generic
        {0x6F, 0x05, 0, SensorRule::SensorSpecific},
        {0x6F, 0x08, 0, SensorRule::SensorSpecific},
        {0x01, 0x05, 0, SensorRule::RawState},
        {0x07, 0x07, 0, SensorRule::RawState},
        {0x0B, 0x15, 0, SensorRule::RawState},
        {0x70, 0xC0, 0, SensorRule::RawState},
        {0x01, 0x08, 4, SensorRule::RawState},       // power supply in volts
        {0x01, 0x08, 6, SensorRule::Threshold},      // power supply in watts
        {0x01, 0x01, 1, SensorRule::Threshold},
        {0x01, 0x0D, 0, SensorRule::Threshold},      // drive slot: decided by the unit later
    };
    for (const auto& row : rows)
        EXPECT_EQ(classifySensor(row.r, row.t, row.u), row.rule)
            << std::hex << int(row.r) << " " << int(row.t) << " " << int(row.u);
}

SensorValues values(bool available, double v, double lc, double uc, double others = 0.0)
{
    SensorValues s;
    s.available = available;
    s.value = v;
    // Fills the whole array first; the two critical limits must be written afterwards or they
    // would be lost.
    for (double& t : s.thresholds) t = others;
    s.thresholds[kLowerCritical] = lc;
    s.thresholds[kUpperCritical] = uc;
    return s;
}

constexpr PlatformFlags kPlain{};
// The node and OpenBMC sets below also have `aten` on, so a rule meant for plain ATEN boards has
// to exclude them itself.
constexpr PlatformFlags kAten{.aten = true};
constexpr PlatformFlags kNode{.aten = true, .node = true};
constexpr PlatformFlags kOpenBmc{.aten = true, .openBmc = true};

struct RowCase {
    const char* what;
    BYTE unit;
    const char* name;
    SensorValues values;
    PlatformFlags flags;
    const char* status;
    const char* reading;
    const char* low;   // lower critical column
    const char* high;  // upper critical column
};

// Turns the null of an unnamed unit into "", as the row functions expect a printable text. Unit 19
// therefore prints "1.500 " with the separating space left at the end.
const char* unitTextOf(BYTE unit)
{
    const char* text = baseUnitText(unit);
    return text ? text : "";
}

// Temperatures also print in Fahrenheit: 41C is 105.8 and prints 106, -56C is -68.8 and prints
// -68, which fits adding a half and cutting toward zero. A zero limit stays "0C/32F" for
// temperatures except on OpenBMC, while for other units a limit that cuts to 0 is N/A. A reading
// of 0.0 is the delicate case: ATEN compares it with the lower limit, so 0 against 5 is Fail,
// OpenBMC shows N/A, and a plain board shows 0C without a status.
const RowCase kWholeRows[] = {
    {"temperature OK", 1, "CPU Temp", values(true, 41, 0, 95), kPlain, "OK", "41C/106F", "0C/32F", "95C/203F"},
    {"temperature OpenBMC: 0.0 is N/A", 1, "CPU Temp", values(true, 41, 0, 95), kOpenBmc, "OK", "41C/106F", "N/A", "95C/203F"},
    {"unsigned 200 stays 200", 1, "T", values(true, 200, 0, 95), kPlain, "Fail", "200C/392F", "0C/32F", "95C/203F"},
    {"signed -56", 1, "T", values(true, -56, -40, 95), kPlain, "Fail", "-56C/-68F", "-40C/-39F", "95C/203F"},
    {"temperature not available", 1, "T", values(false, 0, 5, 95), kAten, "", "N/A", "N/A", "N/A"},
    {"temperature 0.0, ATEN, LC above 0", 1, "T", values(true, 0, 5, 95), kAten, "Fail", "0C/32F", "5C/41F", "95C/203F"},
    {"temperature 0.0, ATEN", 1, "T", values(true, 0, 0, 95), kAten, "OK", "0C/32F", "0C/32F", "95C/203F"},
    {"temperature 0.0, OpenBMC", 1, "T", values(true, 0, 5, 95), kOpenBmc, "", "N/A", "5C/41F", "95C/203F"},
    {"temperature 0.0, not ATEN", 1, "T", values(true, 0, 5, 95), kPlain, "", "0C/32F", "5C/41F", "95C/203F"},
    {"fan 0 RPM, ATEN, LC 300", 18, "FAN1", values(true, 0, 300, 0), kAten, "Fail", "N/A", "300 RPM", "N/A"},
    {"fan 0 RPM, not ATEN", 18, "FAN1", values(true, 0, 300, 0), kPlain, "", "N/A", "300 RPM", "N/A"},
    {"fan 0 RPM, ATEN, no limits", 18, "FAN1", values(true, 0, 0, 0), kAten, "OK", "N/A", "N/A", "N/A"},
    {"fan below LC", 18, "FAN1", values(true, 200, 300, 0), kPlain, "Fail", "200 RPM", "300 RPM", "N/A"},
    {"fan limit under 1", 18, "FAN1", values(true, 900, 0.5, 0), kPlain, "OK", "900 RPM", "N/A", "N/A"},
    {"watts", 6, "PS1 Input", values(true, 123.75, 0, 1000), kPlain, "OK", "123 Watts", "N/A", "1000 Watts"},
    {"watts OpenBMC with a fraction", 6, "PS1 Input", values(true, 123.75, 0, 1000), kOpenBmc, "OK", "123.75 Watts", "N/A", "1000 Watts"},
    {"watts 0.0 on ATEN", 6, "PS1 Input", values(true, 0, 10, 1000), kAten, "", "N/A", "10 Watts", "1000 Watts"},
    {"kelvin above UC", 3, "K", values(true, 400, 0, 350), kPlain, "Fail", "400 K", "N/A", "350 K"},
    {"node VBAT above UC", 18, "VBAT", values(true, 400, 0, 350), kNode, "OK", "400 RPM", "N/A", "350 RPM"},
    {"VBAT elsewhere", 18, "VBAT", values(true, 400, 0, 350), kAten, "Fail", "400 RPM", "N/A", "350 RPM"},
    {"snaps binary noise", 18, "FAN1", values(true, 2.9999999999999996, 0, 0), kPlain, "OK", "3 RPM", "N/A", "N/A"},
    {"no number: N/A", 18, "FAN1", values(true, NAN, 0, INFINITY), kPlain, "OK", "N/A", "N/A", "N/A"},
};

TEST(WholeNumberRow, TextsAndStatus)
{
    for (const RowCase& c : kWholeRows) {
        ThresholdRowTexts row;
        // Takes the unit code as well as its text, since temperatures, fans and watts follow
        // different rules; decimalRow gets the text alone.
        wholeNumberRow(c.unit, unitTextOf(c.unit), c.name, c.values, c.flags, &row);
        EXPECT_STREQ(row.status, c.status) << c.what;
        EXPECT_STREQ(row.reading, c.reading) << c.what;
        // Just the two critical columns are compared; the remaining limits are 0.0 in these rows.
        EXPECT_STREQ(row.limits[kLowerCritical], c.low) << c.what;
        EXPECT_STREQ(row.limits[kUpperCritical], c.high) << c.what;
    }
}

// Three decimals are kept and the rest is cut: 12.3456 gives 12.345 and -1.2349 gives -1.234. The
// double for 4.35 lies slightly below 4.35, yet must print as 4.350, so binary noise has to be
// removed before the cut. Unlike an unavailable temperature, a missing reading keeps its limits.
// On a node the VBAT sensor ignores its upper limit: 3.5 against 3.2 is OK and the limit prints as
// N/A.
const RowCase kDecimalRows[] = {
    {"voltage OK", 4, "12V", values(true, 12.3456, 10.8, 13.2), kPlain, "OK", "12.345 V", "10.800 V", "13.200 V"},
    {"voltage high", 4, "12V", values(true, 13.5, 10.8, 13.2), kPlain, "Fail", "13.500 V", "10.800 V", "13.200 V"},
    {"voltage low", 4, "12V", values(true, 10.0, 10.8, 13.2), kPlain, "Fail", "10.000 V", "10.800 V", "13.200 V"},
    {"cut, not rounded", 4, "12V", values(true, 4.35, 0, 0), kPlain, "OK", "4.350 V", "N/A", "N/A"},
    {"negative cut toward zero", 5, "I", values(true, -1.2349, 0, 0), kPlain, "OK", "-1.234 Amps", "N/A", "N/A"},
    {"not available keeps limits", 4, "12V", values(false, 0, 10.8, 13.2), kPlain, "", "N/A", "10.800 V", "13.200 V"},
    {"0.0 is absent", 4, "12V", values(true, 0, 10.8, 13.2), kAten, "", "N/A", "10.800 V", "13.200 V"},
    {"unit 0", 0, "X", values(true, 1.5, 0, 2), kPlain, "OK", "1.500  ", "N/A", "2.000  "},
    {"unnamed unit", 19, "X", values(true, 1.5, 0, 2), kPlain, "OK", "1.500 ", "N/A", "2.000 "},
    {"node VBAT", 4, "P3V VBAT", values(true, 3.5, 2.5, 3.2), kNode, "OK", "3.500 V", "2.500 V", "N/A"},
    {"VBAT elsewhere", 4, "P3V VBAT", values(true, 3.5, 2.5, 3.2), kAten, "Fail", "3.500 V", "2.500 V", "3.200 V"},
};

TEST(DecimalRow, TextsAndStatus)
{
    for (const RowCase& c : kDecimalRows) {
        ThresholdRowTexts row;
        decimalRow(unitTextOf(c.unit), c.name, c.values, c.flags, &row);
        EXPECT_STREQ(row.status, c.status) << c.what;
        EXPECT_STREQ(row.reading, c.reading) << c.what;
        EXPECT_STREQ(row.limits[kLowerCritical], c.low) << c.what;
        EXPECT_STREQ(row.limits[kUpperCritical], c.high) << c.what;
    }
}

TEST(DecimalRow, NodeVbatHidesTheUpperNonRecoverableToo)
{
    ThresholdRowTexts row;
    // The last argument puts 3.1 in the thresholds other than the two critical ones, so the
    // non-recoverable limit has a real value to hide and the non-critical one shows that the
    // hiding stops there.
    decimalRow("V", "VBAT", values(true, 3.0, 2.5, 3.2, 3.1), kNode, &row);
    EXPECT_STREQ(row.limits[kUpperNonRecoverable], "N/A");
    EXPECT_STREQ(row.limits[kUpperNonCritical], "3.100 V");
}

}  // namespace
