// Sensor reading conversion: factors of a record, the formula, the linearisations, the
// availability of a reading and the thresholds of an answer.
#include "sdr_convert.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "sdr_util.h"

// Doubles are computed as doubles (SSE2 on 32-bit x86, not the x87 unit's extended
// precision), so that both word sizes print the same digits.
static_assert(FLT_EVAL_METHOD == 0, "build 32-bit x86 with -msse2 -mfpmath=sse");

namespace {

// A 10-bit two's-complement value: bits 7:0 from `low`, bits 9:8 from bits 7:6 of `high`.
int tenBitSigned(BYTE low, BYTE high)
{
    // Shifting left by 2 moves bits 7:6 to 9:8. Low FEh with high C0h gives 3FEh, or 1022, and the
    // sign step makes it -2.
    int v = low | ((high & 0xC0) << 2);
    return v & 0x200 ? v - 0x400 : v;
}

// Expects 0 to 15: Dh becomes -3, 7 stays 7.
int fourBitSigned(int nibble) { return nibble & 0x8 ? nibble - 0x10 : nibble; }

// The powers of ten the factors can ask for; each one is a double without rounding.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                   1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
constexpr int64_t kWholePowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                                         100000000};

// (product + B x 10^bExp) x 10^rExp. The sum is taken as a whole number n with the value
// n x 10^e (|n| < 2^44, so both it and the power are exact doubles), which one
// multiplication or division then rounds, once: the double next to the formula's value,
// the same on every machine.
double linearValue(int product, int b, int bExp, int rExp)
{
    int64_t n;
    int e;
    if (bExp >= 0) {
        n = product + b * kWholePowersOfTen[bExp];
        e = rExp;
    } else {
        n = product * kWholePowersOfTen[-bExp] + b;
        e = rExp + bExp;
    }
    double whole = static_cast<double>(n);
    return e >= 0 ? whole * kPowersOfTen[e] : whole / kPowersOfTen[-e];
}

}  // namespace

ConversionFactors conversionFactors(const BYTE* slot)
{
    ConversionFactors f;
    // The record type must be tested first, since the offsets below hold these factors only in a
    // full record; other types keep the defaults.
    if (slot[3] != kSdrFullSensor) return f;
    f.m = tenBitSigned(slot[kSdrMAt], slot[kSdrMAt + 1]);
    f.b = tenBitSigned(slot[kSdrBAt], slot[kSdrBAt + 1]);
    f.bExp = fourBitSigned(slot[kSdrExponentsAt] & 0x0F);
    f.rExp = fourBitSigned(slot[kSdrExponentsAt] >> 4);
    f.linearization = slot[kSdrLinearizationAt];
    switch (slot[kSdrUnits1At] >> 6) {
    case 1: f.format = DataFormat::OnesComplement; break;
    case 2: f.format = DataFormat::TwosComplement; break;
    case 3: f.format = DataFormat::NoAnalogReading; break;
    default: f.format = DataFormat::Unsigned; break;
    }
    return f;
}

int rawValue(DataFormat format, BYTE raw)
{
    switch (format) {
    // FEh gives -1, and FFh, the negative zero, gives 0.
    case DataFormat::OnesComplement: return raw & 0x80 ? -(~raw & 0x7F) : raw;
    case DataFormat::TwosComplement: return raw & 0x80 ? raw - 0x100 : raw;
    default: return raw;
    }
}

namespace {

// The logarithms and powers are taken in the x87 unit's extended precision and rounded to
// a double once: the C library's extended functions give the same bits on 32-bit and
// 64-bit x86 (its double ones do not, in the last place), and a result of at least double
// precision.
double extended(long double v) { return static_cast<double>(v); }

// The cube root: an estimate from the extended logarithm and power, then one Newton step
// in extended precision, rounded once (the C library's cube roots differ in the last
// place between the word sizes).
double cubeRoot(double y)
{
    if (y == 0.0 || !std::isfinite(y)) return y;
    long double a = std::fabs(static_cast<long double>(y));
    long double r = exp2l(log2l(a) / 3.0L);
    r -= (r * r * r - a) / (3.0L * r * r);
    return extended(y < 0 ? -r : r);
}

}  // namespace

double linearize(BYTE code, double y)
{
    switch (code) {
    case 1: return extended(logl(y));
    case 2: return extended(log10l(y));
    case 3: return extended(log2l(y));
    case 4: return extended(expl(y));
    case 5: return extended(powl(10.0L, y));
    case 6: return extended(exp2l(y));
    case 7: return 1.0 / y;
    case 8: return y * y;
    case 9: return y * y * y;
    case 10: return std::sqrt(y);
    case 11: return cubeRoot(y);
    default: return y;
    }
}

double convertRaw(const ConversionFactors& f, BYTE raw)
{
    // |raw x M| stays below 2^17: the integer product cannot overflow.
    int product = rawValue(f.format, raw) * f.m;
    return linearize(f.linearization, linearValue(product, f.b, f.bExp, f.rExp));
}

bool readingAvailable(const SensorReading& reading)
{
    if (reading.cc != 0) return false;
    if (reading.bytes[1] & kReadingUnavailable) return false;
    // Compares the raw byte, before any data format applies.
    return reading.bytes[0] != 0xFF;
}

void decodeThresholds(const ConversionFactors& factors, const BYTE* answer, double* thresholds)
{
    // Bit i governs answer[1 + i]: a mask of 18h converts answer[4] and answer[5], the upper
    // non-critical and upper critical values. A 0.0 can therefore also mean not readable.
    BYTE readable = answer[0];
    for (int i = 0; i < kThresholdCount; ++i)
        thresholds[i] = readable & (1 << i) ? convertRaw(factors, answer[1 + i]) : 0.0;
}
