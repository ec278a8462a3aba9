// Get Sensor Reading and Get Sensor Thresholds for the sensors of the store, and what the
// listing makes of their answers.
#include "sdr_sensor.h"

#include <cstdio>
#include <cstring>

#include "bvcommon.h"
#include "reply.h"
#include "sdr_rows.h"
#include "sdr_util.h"

namespace {

// Sends one request per call and turns the raw answer into values through the SDR record in the
// same store slot. The slot-based calls take the sensor number from the record, fetch the bytes
// with readSensor and pass them to the sdr_convert functions. No answer is kept, so
// isReadingAvailable followed by calSensorReading asks the BMC twice and the two may differ. The
// store has to be filled by getSDRs first.
constexpr BYTE kNetFnSensor = 0x04;
constexpr BYTE kCmdGetSensorThresholds = 0x27;
constexpr BYTE kCmdGetSensorReading = 0x2D;
constexpr size_t kReadingMinimum = 2;  // the reading and its flags

}  // namespace

BYTE getSensorReading(BYTE sensorNumber, BYTE* reading, size_t* length)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnSensor, kCmdGetSensorReading,
                                              &sensorNumber, 1, buf, sizeof buf, &len);
    if (cc != 0) return cc;
    // The upper limit keeps the memcpy below inside the caller's buffer. An answer of 1 byte ends
    // the process, one of 2 passes.
    if (len > kSensorReadingSize || len < kReadingMinimum) printUnknownErrorAndExit();
    memcpy(reading, buf, len);
    if (length) *length = len;
    return 0;
}

SensorReading readSensor(BYTE sensorNumber)
{
    SensorReading r;
    r.cc = getSensorReading(sensorNumber, r.bytes, &r.length);
    return r;
}

int isReadingAvailable(BYTE index)
{
    return readingAvailable(readSensor(getSensorNumber(index))) ? 1 : 0;
}

double calSensorReading(BYTE index, int* available)
{
    SensorReading r = readSensor(getSensorNumber(index));
    bool there = readingAvailable(r);
    if (available) *available = there ? 1 : 0;
    return there ? convertRaw(conversionFactors(sdrRecords[index]), r.bytes[0]) : 0.0;
}

double sdr_convert_sensor_reading(BYTE index, BYTE raw)
{
    return convertRaw(conversionFactors(sdrRecords[index]), raw);
}

BYTE getThresholds(int index, BYTE sensorNumber, double* thresholds)
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnSensor, kCmdGetSensorThresholds,
                                              &sensorNumber, 1, buf, sizeof buf, &len);
    if (cc != 0) {
        for (int i = 0; i < kThresholdCount; ++i) thresholds[i] = 0.0;
        return cc;
    }
    Reply answer(buf, sizeof buf, len);
    if (!answer.has(kThresholdAnswerSize)) printUnknownErrorAndExit();
    // The factors come from slot `index` but the request used sensorNumber, so both have to name
    // the same sensor or the values are scaled wrongly.
    decodeThresholds(conversionFactors(sdrRecords[BYTE(index)]), buf, thresholds);
    return 0;
}

void calSensorReadingDiscrete(BYTE index, char* status, char* value)
{
    discreteSummary(getSensorType(index), readSensor(getSensorNumber(index)), status, value);
}

void getSDRUnit(BYTE index, char* unit)
{
    const char* text = baseUnitText(sdrRecords[index][kSdrBaseUnitAt]);
    if (text) snprintf(unit, kUnitTextSize, "%s", text);
}
