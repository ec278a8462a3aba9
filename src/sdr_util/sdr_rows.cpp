// Rows of threshold-based sensors: classification, the whole-number row (temperatures,
// watts, RPM) and the decimal row, with their status rules. A value or threshold of 0.0
// stands for "absent" in these rows.
#include "sdr_rows.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "generic_util.h"

namespace {

// The binary noise a computed value may carry: a few units in the last place of its
// double. Only that much is taken away before a value is cut toward zero; a value that
// lies further below a digit step is cut below it (the formula's own digits).
constexpr double kNoiseUlps = 4;

// Every whole number up to 2^53 is a double: thousandths below it are counted exactly.
constexpr double kExactWholeLimit = 9007199254740992.0;

// x taken to the whole number next to it when it lies within the noise of it: 4.35 x 1000
// is 4350 even when the double for 4.35 lies just below it.
double snapToWhole(double x)
{
    if (!std::isfinite(x)) return x;
    double whole = std::round(x);
    double ulp = std::nextafter(std::fabs(x), INFINITY) - std::fabs(x);
    return std::fabs(x - whole) <= kNoiseUlps * ulp ? whole : x;
}

// v truncated toward zero as an int; false when it is no number or out of range.
bool truncateToInt(double v, int* out)
{
    double t = std::trunc(snapToWhole(v));
    if (!(t >= double(INT_MIN) && t <= double(INT_MAX))) return false;
    *out = int(t);
    return true;
}

// v cut to three decimals toward zero, as text: the whole part of v x 1000 (noise taken
// off), then the decimal point before its last three digits. A value cut to zero has no
// minus sign.
void cutToThousandthsText(double v, char* text, size_t size)
{
    if (!std::isfinite(v)) {
        snprintf(text, size, "%.3f", v);
        return;
    }
    double x = snapToWhole(v * 1000.0);
    if (std::fabs(x) < kExactWholeLimit) {
        long long k = static_cast<long long>(std::trunc(x));
        unsigned long long a = k < 0 ? 0ULL - static_cast<unsigned long long>(k) : k;
        snprintf(text, size, "%s%llu.%03llu", k < 0 ? "-" : "", a / 1000, a % 1000);
        return;
    }
    // Beyond, the double holds at most nine binary digits after the point: its exact
    // decimal digits, cut after the third.
    char digits[400];
    snprintf(digits, sizeof digits, "%.12f", v);
    char* point = strchr(digits, '.');
    if (point) point[4] = '\0';
    text[0] = '\0';
    strAppend(text, size, digits);
}
// Copies text into a row text, cut to what the text holds.
void setText(char* dest, const char* text)
{
    size_t n = strnlen(text, kRowTextSize - 1);
    memcpy(dest, text, n);
    dest[n] = '\0';
}

// "%dC/%dF": the Fahrenheit number is v x 1.8 + 32 + 0.5 truncated.
void temperatureText(double v, bool openBmc, char* dest)
{
    int c = 0;
    int f = 0;
    if ((openBmc && v == 0.0) || !truncateToInt(v, &c) || !truncateToInt(v * 1.8 + 32 + 0.5, &f)) {
        setText(dest, "N/A");
        return;
    }
    snprintf(dest, kRowTextSize, "%dC/%dF", c, f);
}

// "%d %s" with the value truncated, or "N/A" when that is 0.
void wholeLimitText(double t, const char* unitText, char* dest)
{
    int n = 0;
    if (!truncateToInt(t, &n) || n == 0) {
        setText(dest, "N/A");
        return;
    }
    snprintf(dest, kRowTextSize, "%d %s", n, unitText);
}

// "%.3f %s" with the value cut to three decimals.
void decimalText(double v, const char* unitText, char* dest)
{
    cutToThousandthsText(v, dest, kRowTextSize);
    strAppend(dest, kRowTextSize, " ");
    strAppend(dest, kRowTextSize, unitText);
}

bool isNodeVbat(const PlatformFlags& flags, const char* name)
{
    return flags.node && strstr(name, "VBAT") != nullptr;
}

// The status of a reading that is not 0.0, against its critical thresholds.
const char* readingStatus(double v, const double* th, const PlatformFlags& flags, const char* name)
{
    double lc = th[kLowerCritical];
    double uc = th[kUpperCritical];
    if (lc != 0.0 && v < lc) return "Fail";
    if (uc != 0.0 && v > uc) return isNodeVbat(flags, name) ? "OK" : "Fail";
    return "OK";
}

void clear(ThresholdRowTexts* row) { memset(row, 0, sizeof *row); }

void allNotAvailable(ThresholdRowTexts* row)
{
    setText(row->reading, "N/A");
    for (char* limit : row->limits) setText(limit, "N/A");
}

}  // namespace

SensorRule classifySensor(BYTE readingType, BYTE sensorType, BYTE unit)
{
    if (readingType == 0x00 && sensorType == 0x0A) return SensorRule::CoolingLeak;
    if (readingType == 0x03 || readingType == 0x06 || readingType == 0x09 ||
        (readingType != 0x00 && sensorType == 0x23))
        return SensorRule::GenericState;
    if (readingType == 0x6F) return SensorRule::SensorSpecific;
    if (sensorType == 0x05 || sensorType == 0x07 || sensorType == 0x15 || sensorType == 0xC0 ||
        (sensorType == 0x08 && unit != kUnitWatts))
        return SensorRule::RawState;
    return SensorRule::Threshold;
}

bool isWholeNumberUnit(BYTE unit)
{
    return unit == kUnitDegreesC || unit == kUnitDegreesF || unit == kUnitKelvin ||
           unit == kUnitWatts || unit == kUnitRpm;
}

void wholeNumberRow(BYTE unit, const char* unitText, const char* name, const SensorValues& values,
                    const PlatformFlags& flags, ThresholdRowTexts* row)
{
    clear(row);
    if (!values.available) {
        allNotAvailable(row);
        return;
    }
    double v = values.value;
    const double* th = values.thresholds;
    if (unit == kUnitDegreesC) {
        temperatureText(v, flags.openBmc, row->reading);
        for (int i = 0; i < kThresholdCount; ++i) temperatureText(th[i], flags.openBmc, row->limits[i]);
    } else {
        int n = 0;
        if (v == 0.0 || !truncateToInt(v, &n)) setText(row->reading, "N/A");
        else if (unit == kUnitWatts && flags.openBmc && v != std::trunc(v))
            snprintf(row->reading, kRowTextSize, "%.2f %s", v, unitText);
        else snprintf(row->reading, kRowTextSize, "%d %s", n, unitText);
        for (int i = 0; i < kThresholdCount; ++i) wholeLimitText(th[i], unitText, row->limits[i]);
    }

    if (v != 0.0) {
        setText(row->status, readingStatus(v, th, flags, name));
        return;
    }
    // A reading of 0.0: only ATEN firmware judges it, against the critical thresholds.
    double lc = th[kLowerCritical];
    double uc = th[kUpperCritical];
    if (!flags.aten || unit == kUnitWatts) return;
    if (unit == kUnitDegreesC) {
        if (!flags.openBmc) setText(row->status, lc > 0.0 || uc < 0.0 ? "Fail" : "OK");
        return;
    }
    setText(row->status, lc != 0.0 || uc != 0.0 ? "Fail" : "OK");
}

void decimalRow(const char* unitText, const char* name, const SensorValues& values,
                const PlatformFlags& flags, ThresholdRowTexts* row)
{
    clear(row);
    double v = values.value;
    if (values.available && v != 0.0) {
        decimalText(v, unitText, row->reading);
        setText(row->status, readingStatus(v, values.thresholds, flags, name));
    } else {
        setText(row->reading, "N/A");
    }
    for (int i = 0; i < kThresholdCount; ++i) {
        if (values.thresholds[i] == 0.0) setText(row->limits[i], "N/A");
        else decimalText(values.thresholds[i], unitText, row->limits[i]);
    }
    if (isNodeVbat(flags, name)) {
        setText(row->limits[kUpperCritical], "N/A");
        setText(row->limits[kUpperNonRecoverable], "N/A");
    }
}
