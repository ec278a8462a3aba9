// The SDR listing: the table frame, the platform flags, the classification of each record
// and the requests of its row.
#include "sdr_list.h"

#include <cstdio>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "sdr_rows.h"
#include "sdr_sensor.h"
#include "sdr_util.h"

namespace {

constexpr size_t kGuidBufSize = 256;
constexpr int kListedRecords = kSdrSlots;  // at most this many records are listed
constexpr BYTE kNodePlatforms[] = {19, 21};
constexpr BYTE kSensorTypeDriveSlot = 0x0D;
constexpr BYTE kSensorTypeNoThresholds = 0xC1;

// The printf formats of one table layout. Each takes only strings, and its number of columns must
// match the arguments of the function that prints it.
struct Frame {
    const char* header;
    const char* thresholdRow;
    const char* textRow;
    const char* driveSlotRow;
};

// A text row spans the reading and limit columns: 12 + 9 + 10 characters plus two separators of 3
// make 37. Changing a column width means changing this one too.
constexpr Frame kShortFrame = {
    "%-6s | %-24s | %12s | %-9s | %-10s |\n",
    "%6s | %-24s | %12s | %9s | %10s |\n",
    "%6s | %-24s | %37s |\n",
    "%6s | %-24s | %-s\n",
};

// The same sum for seven columns: 12 + 3 x 10 + 3 x 11 plus six separators of 3 make 93.
constexpr Frame kFullFrame = {
    "%-6s | %-24s | %12s | %-10s | %-10s | %-10s | %-11s | %-11s | %-11s |\n",
    "%6s | %-24s | %12s | %10s | %10s | %10s | %11s | %11s | %11s |\n",
    "%6s | %-24s | %93s |\n",
    "%6s | %-24s | %93s |\n",
};

PlatformFlags platformFlags()
{
    PlatformFlags flags;
    BYTE guid[kGuidBufSize] = {};
    DWORD len = 0;
    if (getSystemGUIDCommand(guid, sizeof guid, &len) != 0) return flags;
    BYTE aten = isATENGUID(guid);
    // isATENGUID returns a platform code rather than a yes or no, so the same result also serves
    // the node test below.
    flags.aten = aten != kPlatformUnknown;
    for (BYTE code : kNodePlatforms)
        if (aten == code) flags.node = true;
    flags.openBmc = isOpenBMCGUID(guid) != kPlatformUnknown;
    return flags;
}

void printHeader(bool full)
{
    const Frame& f = full ? kFullFrame : kShortFrame;
    if (full) {
        printf(f.header, "Status", "(#)Sensor", "Reading", "  Low NR", "  Low CT", "  Low NC",
               "  High NC", "  High CT", "  High NR");
        printf(f.header, "------", "---------", "-------", "----------", "----------", "----------",
               "-----------", "-----------", "-----------");
    } else {
        printf(f.header, "Status", "(#)Sensor", "Reading", "Low Limit", "High Limit");
        printf(f.header, "------", "---------", "-------", "---------", "----------");
    }
}

void printThresholdRow(bool full, const char* sensor, const ThresholdRowTexts& row)
{
    const auto& l = row.limits;
    if (full) {
        // The limits are picked by index so that they run outward from low to high, matching the
        // header: lower non-recoverable first, upper non-recoverable last.
        printf(kFullFrame.thresholdRow, row.status, sensor, row.reading, l[kLowerNonRecoverable],
               l[kLowerCritical], l[kLowerNonCritical], l[kUpperNonCritical], l[kUpperCritical],
               l[kUpperNonRecoverable]);
    } else {
        printf(kShortFrame.thresholdRow, row.status, sensor, row.reading, l[kLowerCritical],
               l[kUpperCritical]);
    }
}

// The format must take three strings. An empty text, as left by a failed table lookup, prints as
// N/A.
void printTextRow(const char* format, const char* sensor, const TextRowTexts& row)
{
    printf(format, row.status, sensor, row.text[0] ? row.text : "N/A");
}

// The row of a threshold-based sensor: availability, thresholds, then the reading.
void thresholdSensorRow(bool full, BYTE slot, const char* sensor, const char* name,
                        const PlatformFlags& flags)
{
    BYTE number = getSensorNumber(slot);
    BYTE type = getSensorType(slot);
    BYTE unit = sdrRecords[slot][kSdrBaseUnitAt];
    char unitText[kUnitTextSize] = {};
    getSDRUnit(slot, unitText);

    SensorValues values;
    values.available = isReadingAvailable(slot) != 0;
    // Thresholds are fetched even without a reading, because decimalRow still shows them in that
    // case. wholeNumberRow prints N/A throughout instead.
    getThresholds(slot, number, values.thresholds);
    // A threshold of 0.0 counts as absent, so the critical limits drop out of the comparison in
    // readingStatus.
    if (type == kSensorTypeNoThresholds)
        for (double& t : values.thresholds) t = 0.0;

    ThresholdRowTexts row;
    // The unit is tested before the sensor type, so a drive slot sensor with a whole-number unit
    // gets a threshold row.
    if (isWholeNumberUnit(unit)) {
        if (values.available) {
            int there = 0;
            // The conversion can still report that no reading is there. That result replaces the
            // earlier availability, so the row shows N/A instead of a meaningless value.
            values.value = calSensorReading(slot, &there);
            values.available = there != 0;
        }
        wholeNumberRow(unit, unitText, name, values, flags, &row);
    } else if (type == kSensorTypeDriveSlot) {
        TextRowTexts slotRow;
        // A drive slot has states instead of a measured value, so its raw answer is read by sensor
        // number. The row is text and is printed here, bypassing the threshold print at the end.
        driveSlotRow(readSensor(number), &slotRow);
        printTextRow((full ? kFullFrame : kShortFrame).driveSlotRow, sensor, slotRow);
        return;
    } else {
        if (values.available) {
            int there = 0;
            values.value = calSensorReading(slot, &there);
            values.available = there != 0;
        }
        decimalRow(unitText, name, values, flags, &row);
    }
    printThresholdRow(full, sensor, row);
}

// Works on the records already in sdrRecords and does not load them: with a count of 0 only the
// header appears. Live values are requested record by record, so rows come out as they are read.
void listSDR(bool full)
{
    const Frame& frame = full ? kFullFrame : kShortFrame;
    PlatformFlags flags = platformFlags();
    printHeader(full);

    for (int index = 0; index < sdrRecordCount; ++index) {
        // The count comes from the BMC and can exceed the store. The process then ends after the
        // rows that fit have been printed, before a slot past the end is touched.
        if (index >= kListedRecords) printUnknownErrorAndExit();
        BYTE slot = BYTE(index);
        BYTE recordType = getRecordType(slot);
        // getSDRs fills slots for full and compact sensor records only, so other slots have
        // nothing to list.
        if (recordType != kSdrFullSensor && recordType != kSdrCompactSensor) continue;

        int id = getRecordID(slot);
        BYTE number = getSensorNumber(slot);
        BYTE type = getSensorType(slot);
        BYTE readingType = getReadingType(slot);
        BYTE unit = sdrRecords[slot][kSdrBaseUnitAt];

        char name[kSensorNameSize] = {};
        int length = recordType == kSdrFullSensor ? getSensorIDStringLength(slot)
                                                  : getSensorIDType2StringLength(slot);
        // The length must be checked before the copy into name. The copy adds no terminator; the
        // zero-filled buffer supplies it.
        if (length > kSensorNameMax) printUnknownErrorAndExit();
        if (recordType == kSdrFullSensor) getSensorIDString(slot, length, name);
        else getSensorIDType2String(slot, length, name);
        char sensor[kSensorTextSize];
        // The text is cut to fit sensor, but the %-24s column only pads, so a longer text pushes
        // the later columns to the right.
        snprintf(sensor, sizeof sensor, "(%d) %s", id, name);
        // On OpenBMC these sensors are left out, before any reading is requested for them.
        if (flags.openBmc && strstr(sensor, "Pwm ")) continue;

        TextRowTexts text;
        // The first matching rule decides: sensor type 07h with reading type 6Fh is
        // SensorSpecific, but with reading type 01h it is RawState.
        switch (classifySensor(readingType, type, unit)) {
        case SensorRule::CoolingLeak:
            coolingLeakRow(readSensor(number), &text);
            printTextRow(frame.textRow, sensor, text);
            break;
        case SensorRule::GenericState:
            genericStateRow(readingType, readSensor(number), &text);
            printTextRow(frame.textRow, sensor, text);
            break;
        case SensorRule::SensorSpecific:
            // A false result means the record gets no line at all, not even an N/A one.
            if (sensorSpecificRow(type, readSensor(number), &text))
                printTextRow(frame.textRow, sensor, text);
            break;
        case SensorRule::RawState: {
            char word[kRowTextSize];
            char value[kDiscreteValueSize];
            // The buffers have the sizes discreteSummary asks for. rawStateRow then turns the pair
            // into a threshold-style row, so it lines up with the measured sensors.
            calSensorReadingDiscrete(slot, word, value);
            ThresholdRowTexts row;
            rawStateRow(word, value, &row);
            printThresholdRow(full, sensor, row);
            break;
        }
        case SensorRule::Threshold:
            thresholdSensorRow(full, slot, sensor, name, flags);
            break;
        }
    }
}

}  // namespace

void printSDR() { listSDR(false); }

void printFullSDR() { listSDR(true); }
