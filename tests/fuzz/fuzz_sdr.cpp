// The sensor rows of the SDR listing from any record bytes and any Get Sensor Reading and
// Get Sensor Thresholds answer: the record's factors and conversion, the classification
// and every row form, printed into a buffer as the listing prints them.
//
// Input: byte 0 platform flags (bits 0 ATEN, 1 node, 2 OpenBMC); bytes 1-6 the reading
// answer (completion code, data length 2 to 4, four data bytes); bytes 7-13 the threshold
// answer (mask and six raw values); the rest the record (at most a store slot).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sdr_convert.h"
#include "sdr_rows.h"
#include "sdr_util.h"

namespace {

char line[512];

void printThreshold(const char* sensor, const ThresholdRowTexts& row)
{
    snprintf(line, sizeof line, "%6s | %-24s | %12s | %10s | %10s | %10s | %11s | %11s | %11s |\n",
             row.status, sensor, row.reading, row.limits[kLowerNonRecoverable],
             row.limits[kLowerCritical], row.limits[kLowerNonCritical], row.limits[kUpperNonCritical],
             row.limits[kUpperCritical], row.limits[kUpperNonRecoverable]);
}

void printText(const char* sensor, const TextRowTexts& row)
{
    snprintf(line, sizeof line, "%6s | %-24s | %93s |\n", row.status, sensor,
             row.text[0] ? row.text : "N/A");
}

// A decimal reading is the value cut toward zero at the third decimal: never further from
// zero than the value (beyond its binary noise), less than a thousandth nearer, and a
// value cut to zero has no minus sign.
void checkCut(double v, const char* reading)
{
    if (v == 0.0 || !std::isfinite(v) || std::fabs(v) > 1e12) return;
    if (strncmp(reading, "-0.000 ", 7) == 0) abort();
    double shown = strtod(reading, nullptr);
    double noise = std::fabs(v) * 1e-15;
    if (std::fabs(shown) > std::fabs(v) + noise) abort();
    if (std::fabs(v) - std::fabs(shown) >= 0.001 + noise) abort();
    if (shown != 0.0 && (shown < 0) != (v < 0)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHead = 14;
    if (size < kHead) return 0;
    PlatformFlags flags;
    flags.aten = data[0] & 1;
    flags.node = data[0] & 2;
    flags.openBmc = data[0] & 4;

    SensorReading reading;
    reading.cc = data[1] & 0x80 ? data[1] : 0;
    reading.length = 2 + data[2] % 3;
    memcpy(reading.bytes, data + 3, reading.length);  // bytes the answer lacks stay zero
    const BYTE* thresholdAnswer = data + 7;

    BYTE slot[kSdrSlotSize] = {};
    size_t recordSize = size - kHead < sizeof slot ? size - kHead : sizeof slot;
    memcpy(slot, data + kHead, recordSize);

    ConversionFactors factors = conversionFactors(slot);
    BYTE unit = slot[kSdrBaseUnitAt];
    const char* unitText = baseUnitText(unit);
    if (!unitText) unitText = "";

    // The name as the listing takes it: at most 48 characters.
    char name[kSensorNameSize] = {};
    bool full = slot[3] == kSdrFullSensor;
    int length = (full ? slot[47] : slot[31]) & 0x3F;
    if (length > kSensorNameMax) length = kSensorNameMax;
    memcpy(name, slot + (full ? 48 : 32), size_t(length));
    char sensor[kSensorTextSize];
    snprintf(sensor, sizeof sensor, "(%d) %s", slot[0] | (slot[1] << 8), name);

    SensorValues values;
    values.available = readingAvailable(reading);
    values.value = values.available ? convertRaw(factors, reading.bytes[0]) : 0.0;
    decodeThresholds(factors, thresholdAnswer, values.thresholds);

    ThresholdRowTexts thresholdRow;
    TextRowTexts textRow;
    BYTE readingType = slot[13];
    BYTE sensorType = slot[12];
    switch (classifySensor(readingType, sensorType, unit)) {
    case SensorRule::CoolingLeak:
        coolingLeakRow(reading, &textRow);
        printText(sensor, textRow);
        break;
    case SensorRule::GenericState:
        genericStateRow(readingType, reading, &textRow);
        printText(sensor, textRow);
        break;
    case SensorRule::SensorSpecific:
        if (sensorSpecificRow(sensorType, reading, &textRow)) printText(sensor, textRow);
        break;
    case SensorRule::RawState: {
        char word[kRowTextSize];
        char value[kDiscreteValueSize];
        discreteSummary(sensorType, reading, word, value);
        rawStateRow(word, value, &thresholdRow);
        printThreshold(sensor, thresholdRow);
        break;
    }
    case SensorRule::Threshold:
        if (isWholeNumberUnit(unit)) {
            wholeNumberRow(unit, unitText, name, values, flags, &thresholdRow);
            printThreshold(sensor, thresholdRow);
        } else if (sensorType == 0x0D) {
            driveSlotRow(reading, &textRow);
            printText(sensor, textRow);
        } else {
            decimalRow(unitText, name, values, flags, &thresholdRow);
            printThreshold(sensor, thresholdRow);
        }
        break;
    }
    // Every raw value through the record's factors, as thresholds are.
    for (int raw = 0; raw < 256; ++raw) {
        SensorValues all = values;
        all.value = convertRaw(factors, BYTE(raw));
        all.available = true;
        wholeNumberRow(unit, unitText, name, all, flags, &thresholdRow);
        decimalRow(unitText, name, all, flags, &thresholdRow);
        checkCut(all.value, thresholdRow.reading);
    }
    return 0;
}
