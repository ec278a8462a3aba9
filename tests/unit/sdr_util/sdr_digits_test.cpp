// The printed digits of threshold sensors against an exact reference: the formula
// (raw x M + B x 10^Bexp) x 10^Rexp worked out in whole numbers, then cut toward zero at
// the third decimal (decimal rows) or at the whole number (whole-number rows). Factor sets
// are drawn at random (a fixed seed), half of them with a B of a few units at the smallest
// B exponent, so that many exact values sit just below or just above a digit step.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "sdr_convert.h"
#include "sdr_rows.h"

namespace {

using Wide = int64_t;

struct Draw {
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int in(int low, int high) { return low + int(next() % uint64_t(high - low + 1)); }
};

Wide power10(int e)
{
    Wide p = 1;
    while (e-- > 0) p *= 10;
    return p;
}

// The exact value as n x 10^e.
void exactValue(int product, int b, int bExp, int rExp, Wide* n, int* e)
{
    if (bExp >= 0) {
        *n = product + Wide(b) * power10(bExp);
        *e = rExp;
    } else {
        *n = Wide(product) * power10(-bExp) + b;
        *e = rExp + bExp;
    }
}

// n x 10^e x 10^shift, truncated toward zero, when its magnitude stays below `limit`.
bool truncated(Wide n, int e, int shift, Wide limit, Wide* out)
{
    int s = e + shift;
    if (s < 0) {
        *out = n / power10(-s);
    } else {
        if ((n < 0 ? -n : n) >= limit / power10(s) + 1) return false;
        *out = n * power10(s);
    }
    return *out > -limit && *out < limit;
}

std::string thousandthsText(Wide k)
{
    long long v = (long long)k;
    unsigned long long a = v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v;
    char text[64];
    snprintf(text, sizeof text, "%s%llu.%03llu V", v < 0 ? "-" : "", a / 1000, a % 1000);
    return text;
}

TEST(SensorDigits, TheFormulasValueCutAsTheRowShowsIt)
{
    constexpr Wide kExact = Wide(1) << 53;  // thousandths the program counts exactly
    Draw draw;
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        ConversionFactors f;
        f.m = draw.in(-512, 511);
        bool nearStep = draw.next() & 1;
        f.b = nearStep ? draw.in(-3, 3) : draw.in(-512, 511);
        f.bExp = nearStep ? -8 : draw.in(-8, 7);
        f.rExp = draw.in(-8, 7);
        BYTE raw = BYTE(draw.in(1, 254));
        Wide n;
        int e;
        exactValue(raw * f.m, f.b, f.bExp, f.rExp, &n, &e);
        if (n == 0) continue;  // 0.0 is an absent value in these rows
        const double v = convertRaw(f, raw);
        SensorValues values;
        values.available = true;
        values.value = v;
        ThresholdRowTexts row;

        Wide k;
        if (truncated(n, e, 3, kExact, &k)) {
            decimalRow("V", "S", values, PlatformFlags{}, &row);
            ASSERT_EQ(row.reading, thousandthsText(k))
                << "raw " << int(raw) << " M " << f.m << " B " << f.b << " Bexp " << f.bExp
                << " Rexp " << f.rExp;
            ++compared;
        }
        Wide whole;
        if (truncated(n, e, 0, Wide(INT_MAX) + 1, &whole)) {
            wholeNumberRow(kUnitRpm, "RPM", "S", values, PlatformFlags{}, &row);
            ASSERT_EQ(row.reading, std::to_string((long long)whole) + " RPM")
                << "raw " << int(raw) << " M " << f.m << " B " << f.b << " Bexp " << f.bExp
                << " Rexp " << f.rExp;
        }
    }
    EXPECT_GT(compared, 100000);  // the draw reaches the cases it is meant for
}

}  // namespace
