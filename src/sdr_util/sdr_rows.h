// The rows of the SDR listing as texts: the classification of a sensor record, the
// threshold-sensor rows (whole-number and decimal) and the discrete-sensor rows. Pure
// functions of the record's fields and the BMC's answers; sdr_list.cpp sends the
// requests and prints.
#pragma once

#include <cstddef>

#include "bvipmi.h"
#include "sdr_convert.h"

constexpr size_t kRowTextSize = 64;  // status, sensor, reading, threshold and row texts
constexpr size_t kSensorTextSize = 64;

// Taken once per listing from the System GUID; all false when it cannot be read.
struct PlatformFlags {
    bool aten = false;     // ATEN firmware
    bool node = false;     // node platform (platform codes 19 and 21)
    bool openBmc = false;  // OpenBMC firmware
};

// What the listing does with a record (the first rule that applies).
enum class SensorRule {
    CoolingLeak,     // 1: R 00h, T 0Ah
    GenericState,    // 2: R 03h, 06h, 09h; or a watchdog 2 (T 23h) with R not 00h
    SensorSpecific,  // 3: R 6Fh
    RawState,        // 4: T 05h, 07h, 15h, C0h; or a power supply (T 08h) not in watts
    Threshold,       // 5: everything else
};
SensorRule classifySensor(BYTE readingType, BYTE sensorType, BYTE unit);

// Units of the whole-number row: degrees C, F, kelvin, watts, RPM.
bool isWholeNumberUnit(BYTE unit);

// A threshold-style row: status, reading and the six threshold texts (threshold order).
struct ThresholdRowTexts {
    char status[kRowTextSize];
    char reading[kRowTextSize];
    char limits[kThresholdCount][kRowTextSize];
};

// A text row: status and one text ("" prints as "N/A").
struct TextRowTexts {
    char status[kRowTextSize];
    char text[kRowTextSize];
};

// The sensor's live values for a threshold row.
struct SensorValues {
    bool available = false;  // the reading is there
    double value = 0.0;      // the converted reading, when available
    double thresholds[kThresholdCount] = {};
};

// Rows of threshold-based sensors. `unitText` is the base unit's text ("" when the code
// has none), `name` the sensor's name.
void wholeNumberRow(BYTE unit, const char* unitText, const char* name, const SensorValues& values,
                    const PlatformFlags& flags, ThresholdRowTexts* row);
void decimalRow(const char* unitText, const char* name, const SensorValues& values,
                const PlatformFlags& flags, ThresholdRowTexts* row);

// The summary of a discrete sensor: a status word (64 bytes) and the value text (the four
// answer bytes in hex, or "N/A"; 256 bytes).
constexpr size_t kDiscreteValueSize = 256;
void discreteSummary(BYTE sensorType, const SensorReading& reading, char* status, char* value);

// Discrete rows.
void coolingLeakRow(const SensorReading& reading, TextRowTexts* row);
void genericStateRow(BYTE readingType, const SensorReading& reading, TextRowTexts* row);
// false when the record gets no row (sensor type C3h).
bool sensorSpecificRow(BYTE sensorType, const SensorReading& reading, TextRowTexts* row);
// The raw state row of a summary: status word and value text as discreteSummary gives them.
void rawStateRow(const char* word, const char* value, ThresholdRowTexts* row);
void driveSlotRow(const SensorReading& reading, TextRowTexts* row);

// The highest set bit of `bits` (0 to 7), or -1 when none is set.
int highestBit(BYTE bits);

// Fixed texts (sdr_tables.cpp).
constexpr int kDriveSlotMessageCount = 12;
const char* driveSlotMessage(int entry);
struct LeakState {
    BYTE state;
    const char* status;
    const char* text;
};
const LeakState* leakState(BYTE state);  // nullptr for a state without a row
const char* powerSupplyState(int offset);
