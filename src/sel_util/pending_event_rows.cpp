// Placeholder: empty event tables until the rows arrive (removed then).
#include "sel_tables.h"

// Defines the event tables as null rows with a count of zero, and the count functions to match, so
// the decoder's table lookups end without a match. findRow tests for null rows before it reads
// any, and getEventDesc then relies on its computed and fallback texts.
const EventTable<ipmi_event_sensor_types> generic_event_types = {nullptr, 0};
const EventTable<ipmi_event_sensor_types> sensor_specific_types1 = {nullptr, 0};
const EventTable<ipmi_event_sensor_types> sensor_specific_types2 = {nullptr, 0};
const EventTable<ipmi_event_sensor_types> sensor_specific_types3 = {nullptr, 0};
const EventTable<ipmi_event_sensor_types> sensor_specific_types4 = {nullptr, 0};
const EventTable<ipmi_event_sensor_types> sensor_specific_types5 = {nullptr, 0};
const EventTable<ipmi_event_sensor_types> mrc_code_grantley = {nullptr, 0};
const EventTable<ipmi_event_sensor_types> mrc_code_greenlow = {nullptr, 0};
const EventTable<ipmi_event_sensor_types> mrc_code_purley = {nullptr, 0};
const EventTable<ipmi_oem_event_sensor_types> oem_event_types = {nullptr, 0};
const EventTable<sensor_type> sensor_type_desc = {nullptr, 0};
int getGenericEventCount() { return 0; }
int getSpecEvent1Count() { return 0; }
int getSpecEvent2Count() { return 0; }
int getSpecEvent3Count() { return 0; }
int getSpecEvent4Count() { return 0; }
int getSpecEvent5Count() { return 0; }
// Writes nothing, so the caller's buffer must already hold a terminated string.
void getSensorTypeStr(BYTE, char*) {}
