// The generic event/reading type table (threshold and generic discrete codes 01h to 0Ch)
// and the sensor type names.
#include <cstring>

#include "sel_tables.h"
#include "sel_tables_build.h"

namespace {

using namespace sel_tables_build;

// Builds, at compile time, the table that maps an event/reading type and offset to a severity,
// identifier and text, and holds the names of the sensor types. Blocks with one code each are made
// separately and joined in order into one array, which the exported EventTable objects expose as a
// pointer and a row count. Nothing changes the data at run time. Identifiers depend on a row's
// position in its block, so the order of the rows is part of the data.
constexpr std::array<EventRow, 12> kThresholdRows = [] {
    // Listed by event offset, because the loop index serves as offset, name index and identifier
    // number together.
    constexpr const char* kNames[12] = {
        "Lower Non-critical - going low",     "Lower Non-critical - going high",
        "Lower Critical - going low",         "Lower Critical - going high",
        "Lower Non-recoverable - going low",  "Lower Non-recoverable - going high",
        "Upper Non-critical - going low",     "Upper Non-critical - going high",
        "Upper Critical - going low",         "Upper Critical - going high",
        "Upper Non-recoverable - going low",  "Upper Non-recoverable - going high",
    };
    std::array<EventRow, 12> rows{};
    for (int offset = 0; offset < 12; ++offset) {
        // The non-critical offsets warn; critical and non-recoverable ones are critical.
        const bool nonCritical = offset == 0 || offset == 1 || offset == 6 || offset == 7;
        // Offset 7, for example, becomes severity 2 (warning), identifier IPMI-0007 and "Upper
        // Non-critical - going high"; offset 9 gets severity 3. kAny leaves event data 2
        // unchecked.
        rows[offset] = eventRow(0x01, BYTE(offset), kAny, kThreshold, nonCritical ? 2 : 3,
                                "IPMI", offset, "Threshold", {kNames[offset]});
    }
    return rows;
}();

// The generic discrete codes are numbered on from IPMI-9000 in table order.
constexpr auto kUsageState = block(0x02, kDiscrete, "Usage State", "IPMI", 9000, {
    {0x00, kAny, 1, "Transition to Idle"},
    {0x01, kAny, 1, "Transition to Active"},
    {0x02, kAny, 1, "Transition to Busy"},
});

// The first number of a block is written by hand and must follow the previous block's last one:
// the three rows before end at 9002, so this starts at 9003. A row added inside a block renumbers
// those after it and, unless the later starts are moved too, repeats the next block's first
// identifier.
constexpr auto kDigitalState = block(0x03, kDigital, "Digital State", "IPMI", 9003, {
    {0x00, kAny, 1, "State Deasserted"},
    {0x01, kAny, 1, "State Asserted"},
});

// The type text is the same for codes 03h to 06h; the code, identifier and description tell them
// apart. The asserted state warns here, while both states of code 03h are informational.
constexpr auto kPredictiveFailure = block(0x04, kDigital, "Digital State", "IPMI", 9005, {
    {0x00, kAny, 1, "Predictive Failure deasserted"},
    {0x01, kAny, 2, "Predictive Failure asserted"},
});

constexpr auto kLimit = block(0x05, kDigital, "Digital State", "IPMI", 9007, {
    {0x00, kAny, 1, "Limit Not Exceeded"},
    {0x01, kAny, 2, "Limit Exceeded"},
});

constexpr auto kPerformance = block(0x06, kDigital, "Digital State", "IPMI", 9009, {
    {0x00, kAny, 1, "Performance Met"},
    {0x01, kAny, 1, "Performance Lags"},
});

// The nine rows take IPMI-9011 to IPMI-9019. They share severity 1, so even a transition to
// critical or non-recoverable is reported as informational.
constexpr auto kSeverityState = block(0x07, kDiscrete, "Severity State", "IPMI", 9011, {
    {0x00, kAny, 1, "Transition to OK"},
    {0x01, kAny, 1, "Transition to Non-Critical from OK"},
    {0x02, kAny, 1, "Transition to Critical from less severe"},
    {0x03, kAny, 1, "Transition to Non-recoverable from less severe"},
    {0x04, kAny, 1, "Transition to Non-Critical from more severe"},
    {0x05, kAny, 1, "Transition to Critical from Non-recoverable"},
    {0x06, kAny, 1, "Transition to Non-recoverable"},
    {0x07, kAny, 1, "Monitor"},
    {0x08, kAny, 1, "Informational"},
});

// Code 08h resumes at 9020, right after the nine severity states. Removal and insertion are both
// informational.
constexpr auto kPresence = block(0x08, kDigital, "Availability State", "IPMI", 9020, {
    {0x00, kAny, 1, "Device Removed / Device Absent"},
    {0x01, kAny, 1, "Device Inserted / Device Present"},
});

constexpr auto kEnabled = block(0x09, kDigital, "Availability State", "IPMI", 9022, {
    {0x00, kAny, 1, "Device Disabled"},
    {0x01, kAny, 1, "Device Enabled"},
});

// Takes IPMI-9024 to IPMI-9032. Offset 08h is the one state here that warns.
constexpr auto kAvailability = block(0x0A, kDiscrete, "Availability State", "IPMI", 9024, {
    {0x00, kAny, 1, "Transition to Running"},
    {0x01, kAny, 1, "Transition to In Test"},
    {0x02, kAny, 1, "Transition to Power Off"},
    {0x03, kAny, 1, "Transition to On Line"},
    {0x04, kAny, 1, "Transition to Off Line"},
    {0x05, kAny, 1, "Transition to Off Duty"},
    {0x06, kAny, 1, "Transition to Degraded"},
    {0x07, kAny, 1, "Transition to Power Save"},
    {0x08, kAny, 2, "Install Error"},
});

// The state name followed by what it means.
constexpr auto kRedundancy = block(0x0B, kDiscrete, "Redundancy State", "IPMI", 9033, {
    {0x00, kAny, 1, "Fully Redundant Full redundancy has been regained"},
    {0x01, kAny, 2,
     "Redundancy Lost Entered any non-redundant state, including Non-redundant:Insufficient "
     "Resources"},
    {0x02, kAny, 2,
     "Redundancy Degraded Redundancy still exists, but at less than its full level"},
    {0x03, kAny, 1,
     "Non-redundant:Sufficient Resources from Redundant Redundancy has been lost, but the unit "
     "still has the minimum resources needed for normal operation"},
    {0x04, kAny, 1,
     "Non-redundant:Sufficient Resources from Insufficient Resources The unit has regained the "
     "minimum resources needed for normal operation, but is not redundant"},
    {0x05, kAny, 1,
     "Non-redundant:Insufficient Resources The unit is not redundant and lacks the resources "
     "needed for normal operation"},
    {0x06, kAny, 2,
     "Redundancy Degraded from Fully Redundant The unit has lost some redundant resources but "
     "is still redundant"},
    {0x07, kAny, 2,
     "Redundancy Degraded from Non-redundant The unit has regained some resources and is "
     "redundant again, though not fully"},
});

// The last numbered block, IPMI-9041 to IPMI-9044; its start follows the eight redundancy rows
// from 9033 to 9040.
constexpr auto kAcpiDeviceState = block(0x0C, kDiscrete, "ACPI Device Power State", "IPMI", 9041, {
    {0x00, kAny, 1, "D0 Power State"},
    {0x01, kAny, 1, "D1 Power State"},
    {0x02, kAny, 1, "D2 Power State"},
    {0x03, kAny, 1, "D3 Power State"},
});

// Selected by event/reading type 00h with offset 0.
constexpr std::array<EventRow, 1> kGenericEnd = {
    eventRow(0x00, 0x00, kAny, kDiscrete, 0, "", 0, "", {"Unknown event"})};

// Tables are searched from the first row, so the order of the blocks is the order of the search.
// The unknown-event row comes last and has no identifier.
constexpr auto kGenericRows =
    join(kThresholdRows, kUsageState, kDigitalState, kPredictiveFailure, kLimit, kPerformance,
         kSeverityState, kPresence, kEnabled, kAvailability, kRedundancy, kAcpiDeviceState,
         kGenericEnd);
// Holds the total that the header states for getGenericEventCount: 12 threshold rows, 45 numbered
// discrete rows and the end row. Adding a row means changing both numbers.
static_assert(kGenericRows.size() == 58);

// A name can have at most kSensorTypeNameSize - 1 = 35 characters, or the initializer does not
// compile. The rows stop at 2Ch, so higher types, OEM ones among them, have no name here.
constexpr sensor_type kSensorTypeNames[] = {
    {0x00, "reserved"},
    {0x01, "Temperature"},
    {0x02, "Voltage"},
    {0x03, "Current"},
    {0x04, "Fan"},
    {0x05, "Physical Chassis Security"},
    {0x06, "Platform Security"},
    {0x07, "Processor"},
    {0x08, "Power Supply"},
    {0x09, "Power Unit"},
    {0x0A, "Cooling Device"},
    {0x0B, "Other Units-based Sensor"},
    {0x0C, "Memory"},
    {0x0D, "Drive Slot (Bay)"},
    {0x0E, "POST Memory Resize"},
    {0x0F, "System Firmware Progress"},
    {0x10, "Event Logging Disabled"},
    {0x11, "Watchdog 1"},
    {0x12, "System Event"},
    {0x13, "Critical Interrupt"},
    {0x14, "Button / Switch"},
    {0x15, "Module / Board"},
    {0x16, "Microcontroller / Coprocessor"},
    {0x17, "Add-in Card"},
    {0x18, "Chassis"},
    {0x19, "Chip Set"},
    {0x1A, "Other FRU"},
    {0x1B, "Cable / Interconnect"},
    {0x1C, "Terminator"},
    {0x1D, "System Boot / Restart Initiated"},
    {0x1E, "Boot Error"},
    {0x1F, "Base OS Boot / Installation Status"},
    {0x20, "OS Stop / Shutdown"},
    {0x21, "Slot / Connector"},
    {0x22, "System ACPI Power State"},
    {0x23, "Watchdog 2"},
    {0x24, "Platform Alert"},
    {0x25, "Entity Presence"},
    {0x26, "Monitor ASIC / IC"},
    {0x27, "LAN"},
    {0x28, "Management Subsystem Health"},
    {0x29, "Battery"},
    {0x2A, "Session Audit"},
    {0x2B, "Version Change"},
    {0x2C, "FRU State"},
};
// One row for each type from 00h to 2Ch, which makes 45.
static_assert(std::size(kSensorTypeNames) == 45);

}  // namespace

// The pointer refers to an array with static storage, so it stays valid for the whole run. The
// extern declaration in the header gives this const object external linkage; without it the name
// would be local to its source file.
const EventTable<ipmi_event_sensor_types> generic_event_types = {kGenericRows.data(),
                                                                 int(kGenericRows.size())};
const EventTable<sensor_type> sensor_type_desc = {kSensorTypeNames,
                                                  int(std::size(kSensorTypeNames))};

int getGenericEventCount() { return generic_event_types.count; }

void getSensorTypeStr(BYTE sensorType, char* sensorTypeStr)
{
    // Compares the index field instead of using the type as a subscript, so a type beyond the
    // table, such as C0h, passes all rows and ends without a write. A caller that wants a fallback
    // text must put it in the buffer beforehand.
    for (int i = 0; i < sensor_type_desc.count; ++i) {
        const sensor_type& row = sensor_type_desc.rows[i];
        if (row.index == sensorType) {
            // Every name fits its field, so the copy with its terminator fits the caller's
            // kSensorTypeNameSize bytes.
            memcpy(sensorTypeStr, row.sensorType, strlen(row.sensorType) + 1);
            return;
        }
    }
}
