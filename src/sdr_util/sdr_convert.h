// Sensor reading conversion: the IPMI formula of a full sensor record (M, B, exponents,
// analog data format, linearisation), the base unit names, and what one Get Sensor
// Reading or Get Sensor Thresholds answer says. Pure functions over a record slot and the
// answer bytes; the requests themselves are in sdr_sensor.h.
#pragma once

#include <cstddef>

#include "bvipmi.h"

// Record offsets (counted from the record ID, as the store keeps them).
constexpr size_t kSdrReadableMaskAt = 18;  // readable threshold mask (full records)
constexpr size_t kSdrUnits1At = 20;        // analog data format in bits 7:6 (full records)
constexpr size_t kSdrBaseUnitAt = 21;
constexpr size_t kSdrLinearizationAt = 23;
constexpr size_t kSdrMAt = 24;       // M bits 7:0; bits 9:8 in bits 7:6 of the next byte
constexpr size_t kSdrBAt = 26;       // B bits 7:0; bits 9:8 in bits 7:6 of the next byte
constexpr size_t kSdrExponentsAt = 29;  // result exponent bits 7:4, B exponent bits 3:0

// Base unit codes the listing knows.
constexpr BYTE kUnitNone = 0;
constexpr BYTE kUnitDegreesC = 1;
constexpr BYTE kUnitDegreesF = 2;
constexpr BYTE kUnitKelvin = 3;
constexpr BYTE kUnitVolts = 4;
constexpr BYTE kUnitAmps = 5;
constexpr BYTE kUnitWatts = 6;
constexpr BYTE kUnitRpm = 18;

constexpr size_t kUnitTextSize = 16;

// A Get Sensor Reading answer: completion code, data bytes (missing ones zero) and their count.
constexpr size_t kSensorReadingSize = 4;
constexpr BYTE kReadingUnavailable = 0x20;  // flags (byte 1): reading or state unavailable
struct SensorReading {
    BYTE cc = 0xFF;
    BYTE bytes[kSensorReadingSize] = {};
    size_t length = 0;
};

// Thresholds in the order of the answer: index 0 lower non-critical, 1 lower critical,
// 2 lower non-recoverable, 3 upper non-critical, 4 upper critical, 5 upper non-recoverable.
constexpr int kThresholdCount = 6;
constexpr int kLowerNonCritical = 0;
constexpr int kLowerCritical = 1;
constexpr int kLowerNonRecoverable = 2;
constexpr int kUpperNonCritical = 3;
constexpr int kUpperCritical = 4;
constexpr int kUpperNonRecoverable = 5;
// Mask byte and the six raw values.
constexpr size_t kThresholdAnswerSize = 1 + kThresholdCount;

enum class DataFormat { Unsigned, OnesComplement, TwosComplement, NoAnalogReading };

struct ConversionFactors {
    int m = 1;
    int b = 0;
    int bExp = 0;
    int rExp = 0;
    BYTE linearization = 0;
    DataFormat format = DataFormat::Unsigned;
};

// The factors of a record slot (the store's 256 bytes): a full record's own; a compact
// record has none, so its raw value stands as it is (M 1, B 0, linear, unsigned).
ConversionFactors conversionFactors(const BYTE* slot);

// The raw byte as a number of the data format (no analog reading: taken as unsigned).
int rawValue(DataFormat format, BYTE raw);
// y = (raw x M + B x 10^Bexp) x 10^Rexp, then the linearisation.
double convertRaw(const ConversionFactors& factors, BYTE raw);
// The IPMI linearisation of y; codes without a function (0, 12 and above, the OEM codes)
// leave it unchanged.
double linearize(BYTE code, double y);

// The text of a base unit code, or nullptr for a code the listing does not name.
const char* baseUnitText(BYTE code);

// A reading is there when the request succeeded, the flags do not say it is unavailable
// and the BMC did not answer FFh as the reading.
bool readingAvailable(const SensorReading& reading);

// The six thresholds of a Get Sensor Thresholds answer (kThresholdAnswerSize bytes):
// each one the readable mask names, converted; the others 0.0.
void decodeThresholds(const ConversionFactors& factors, const BYTE* answer, double* thresholds);
