// The event description tables: constant rows that turn the fields of an IPMI event
// (sensor type, event/reading type, event data 1 to 3) into a severity, the tool's event
// identifier, a type text and a description. Read by the SEL decoding and by the SDR
// listing's discrete-sensor rows; nothing writes them.
#pragma once

#include "bvipmi.h"

constexpr BYTE IPMI_EVENT_CLASS_DISCRETE = 0;
constexpr BYTE IPMI_EVENT_CLASS_DIGITAL = 1;
constexpr BYTE IPMI_EVENT_CLASS_THRESHOLD = 2;
constexpr BYTE IPMI_EVENT_CLASS_OEM = 3;

constexpr BYTE SEVERITY_NULL = 0;
constexpr BYTE SEVERITY_INFORMATION = 1;
constexpr BYTE SEVERITY_WARNING = 2;
constexpr BYTE SEVERITY_CRITICAL = 3;

constexpr int kEventIdSize = 16;
constexpr int kEventTypeSize = 48;
constexpr int kEventDescSize = 256;
constexpr int kSensorTypeNameSize = 36;

// Generic, sensor-specific and memory-reference-code rows.
struct ipmi_event_sensor_types {
    BYTE code;    // event/reading type (generic), sensor type (sensor-specific), ED1 (MRC)
    BYTE offset;  // event offset; ED2 in the memory-reference-code tables
    BYTE data;    // required event data 2, FFh = any
    BYTE class_;  // IPMI_EVENT_CLASS_*; the decoder does not read it
    BYTE severity;
    BYTE de_severity;
    char eventID[kEventIdSize];  // "" for none
    char type[kEventTypeSize];
    char desc[kEventDescSize];
};

// The OEM rows.
struct ipmi_oem_event_sensor_types {
    BYTE sensorType;
    BYTE offset;
    BYTE data2;  // required event data 2, FFh = any
    BYTE data3;  // required event data 3, FFh = any
    BYTE severity;
    BYTE de_severity;
    char eventID[kEventIdSize];
    char type[kEventTypeSize];
    char desc[kEventDescSize];
};

struct sensor_type {
    BYTE index;
    char sensorType[kSensorTypeNameSize];
};

// A table and its row count, searched from its first row.
template <typename Row>
struct EventTable {
    const Row* rows;
    int count;
};

extern const EventTable<ipmi_event_sensor_types> generic_event_types;
extern const EventTable<ipmi_event_sensor_types> sensor_specific_types1;
extern const EventTable<ipmi_event_sensor_types> sensor_specific_types2;
extern const EventTable<ipmi_event_sensor_types> sensor_specific_types3;
extern const EventTable<ipmi_event_sensor_types> sensor_specific_types4;
extern const EventTable<ipmi_event_sensor_types> sensor_specific_types5;
extern const EventTable<ipmi_event_sensor_types> mrc_code_grantley;
extern const EventTable<ipmi_event_sensor_types> mrc_code_greenlow;
extern const EventTable<ipmi_event_sensor_types> mrc_code_purley;
extern const EventTable<ipmi_oem_event_sensor_types> oem_event_types;
extern const EventTable<sensor_type> sensor_type_desc;

// Row counts, for the SDR listing.
int getGenericEventCount();  // 58
int getSpecEvent1Count();    // 64
int getSpecEvent2Count();    // 72
int getSpecEvent3Count();    // 107
int getSpecEvent4Count();    // 517
int getSpecEvent5Count();    // 317

// Copies the name of sensor type `sensorType` into sensorTypeStr (at least
// kSensorTypeNameSize bytes); a type without a row leaves the buffer unchanged.
void getSensorTypeStr(BYTE sensorType, char* sensorTypeStr);
