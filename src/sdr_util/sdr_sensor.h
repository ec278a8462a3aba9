// The requests behind one sensor of the listing: Get Sensor Reading and Get Sensor
// Thresholds for the sensor of a store slot, with the reading converted through the
// slot's record (sdr_convert.h).
#pragma once

#include <cstddef>

#include "bvipmi.h"
#include "sdr_convert.h"

// Get Sensor Reading; on completion code 0 the answer's bytes into `reading` (room for
// kSensorReadingSize) and their count into *length. An answer of more than 4 bytes, or of
// fewer than the reading and its flags, ends the process ("Unknown Error.", 11).
BYTE getSensorReading(BYTE sensorNumber, BYTE* reading, size_t* length = nullptr);
// The same into a SensorReading (bytes the answer did not carry are zero).
SensorReading readSensor(BYTE sensorNumber);

// 1 when the sensor of slot `index` has a reading now, else 0.
int isReadingAvailable(BYTE index);
// A fresh reading of the sensor of slot `index`, converted; 0.0 and *available 0 when
// there is none.
double calSensorReading(BYTE index, int* available = nullptr);
// `raw` converted with the factors of slot `index`.
double sdr_convert_sensor_reading(BYTE index, BYTE raw);
// Get Sensor Thresholds: the six values (sdr_convert.h order) of slot `index`'s sensor,
// each one the readable mask names converted, the others 0.0; all 0.0 on a failed
// request. An answer shorter than the mask and six values ends the process
// ("Unknown Error.", 11).
BYTE getThresholds(int index, BYTE sensorNumber, double* thresholds);
// The summary of a discrete sensor: status word (64 bytes) and value text (256 bytes).
void calSensorReadingDiscrete(BYTE index, char* status, char* value);
// The base unit's text into `unit` (kUnitTextSize bytes); a code without a name leaves it.
void getSDRUnit(BYTE index, char* unit);
