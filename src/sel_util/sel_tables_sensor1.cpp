// Sensor-specific offsets of the sensor types 00h to 0Eh (08h, the power supply, has its
// rows in the OEM table).
#include "sel_tables.h"
#include "sel_tables_build.h"

namespace {

using namespace sel_tables_build;

// Only offset 00h has a row, as in the other single-row blocks of this file. They give the type a
// name and a prefix but no event text of its own.
constexpr auto kReserved = block(0x00, kDiscrete, "Reserved", "", 0, {{0x00, kAny, 0, ""}});

constexpr auto kTemperature =
    block(0x01, kDiscrete, "Temperature", "TEMP", 0, {{0x00, kAny, 0, ""}});

// Offset 00h has no row here, so a row's position in the block is not its offset: the first row is
// 01h.
constexpr auto kVoltage = block(0x02, kDiscrete, "Voltage", "VOLT", 0, {
    {0x01, kAny, 3, "Voltage Protection (Force Shutdown)"},
    {0x02, kAny, 2, "Hotswap controller healthy warning"},
});

constexpr auto kCurrent = block(0x03, kDiscrete, "Current", "CUR", 0, {{0x00, kAny, 0, ""}});

constexpr auto kFan = block(0x04, kDiscrete, "Fan", "FAN", 0, {{0x00, kAny, 0, ""}});

// Seven rows under the SEC prefix, starting at 0. The next block shares the prefix and starts
// after them, so a row added here also means raising the start given there.
constexpr auto kChassisSecurity = block(0x05, kDiscrete, "Physical Chassis Security", "SEC", 0, {
    {0x00, kAny, 3, "General Chassis Intrusion"},
    {0x01, kAny, 2, "Drive Bay intrusion"},
    {0x02, kAny, 2, "I/O Card area intrusion"},
    {0x03, kAny, 2, "Processor area intrusion"},
    {0x04, kAny, 2, "LAN Leash Lost"},
    {0x05, kAny, 2, "Unauthorized dock/undock"},
    {0x06, kAny, 2, "FAN area intrusion (supports detection of hot plug fan tampering)"},
});

// Starts at 7 because the chassis block above has seven SEC rows, 0 to 6. With a start of 0, the
// two blocks would give the same identifiers to different events.
constexpr auto kPlatformSecurity = block(0x06, kDiscrete, "Platform Security", "SEC", 7, {
    {0x00, kAny, 2, "Secure Mode (Front Panel Lockout) Violation attempt"},
    {0x01, kAny, 2, "Pre-boot Password Violation - user password"},
    {0x02, kAny, 2, "Pre-boot Password Violation attempt - setup password"},
    {0x03, kAny, 2, "Pre-boot Password Violation - network boot password"},
    {0x04, kAny, 2, "Other pre-boot Password Violation"},
    {0x05, kAny, 2, "Out-of-band Access Password Violation"},
});

// Offset 0Bh is marked uncorrectable in its text yet has severity 1, the same as the correctable
// error at 0Ch. Severity is set row by row and can't be derived from the wording.
constexpr auto kProcessor = block(0x07, kDiscrete, "Processor", "CPU", 0, {
    {0x00, kAny, 3, "IERR"},
    {0x01, kAny, 3, "Thermal Trip"},
    {0x02, kAny, 3, "FRB1/BIST failure"},
    {0x03, kAny, 3, "FRB2/Hang in POST failure"},
    {0x04, kAny, 3, "FRB3/Processor Startup/Initialization failure (CPU didn't start)"},
    {0x05, kAny, 2, "Configuration Error"},
    {0x06, kAny, 3, "SM BIOS 'Uncorrectable CPU-Complex Error'"},
    {0x07, kAny, 1, "Processor Presence detected"},
    {0x08, kAny, 1, "Processor disabled"},
    {0x09, kAny, 1, "Terminator Presence Detected"},
    {0x0A, kAny, 3, "Processor Automatically Throttled"},
    {0x0B, kAny, 1, "Machine Check Exception (Uncorrectable)"},
    {0x0C, kAny, 1, "Correctable Machine Check Error"},
});

// Starts at 12 because the power supply block in the OEM table also uses the PWR prefix and has
// twelve rows, 0 to 11. The two starts must be kept in step across the files, and no compile-time
// check ties them together.
constexpr auto kPowerUnit = block(0x09, kDiscrete, "Power Unit", "PWR", 12, {
    {0x00, kAny, 1, "Power Off / Power Down"},
    {0x01, kAny, 1, "Power Cycle"},
    {0x02, kAny, 1, "240VA Power Down"},
    {0x03, kAny, 1, "Interlock Power Down"},
    {0x04, kAny, 3, "AC lost / Power input lost"},
    {0x05, kAny, 3, "Soft Power Control Failure"},
    {0x06, kAny, 3, "Power Unit Failure detected"},
    {0x07, kAny, 2, "Predictive Failure"},
});

constexpr auto kCoolingDevice =
    block(0x0A, kDiscrete, "Cooling Device", "CD", 0, {{0x00, kAny, 0, ""}});

constexpr auto kOtherUnits =
    block(0x0B, kDiscrete, "Other Units-based Sensor", "OUS", 0, {{0x00, kAny, 0, ""}});

// Offsets 00h to 0Ah are listed without a gap, so position and offset agree here. Keep it that way
// by adding new offsets at the end.
constexpr auto kMemory = block(0x0C, kDiscrete, "Memory", "MEM", 0, {
    {0x00, kAny, 2, "Correctable ECC / other correctable memory error"},
    {0x01, kAny, 3, "Uncorrectable ECC / other uncorrectable memory error"},
    {0x02, kAny, 1, "Parity"},
    {0x03, kAny, 3, "Memory Scrub Failed (stuck bit)"},
    {0x04, kAny, 1, "Memory Device Disabled"},
    {0x05, kAny, 1, "Correctable ECC / other correctable memory error logging limit reached"},
    {0x06, kAny, 1, "Presence detected"},
    {0x07, kAny, 2, "Configuration error"},
    {0x08, kAny, 1, "Spare"},
    {0x09, kAny, 1, "Memory Automatically Throttled"},
    {0x0A, kAny, 2, "Critical Overtemperature"},
});

// The second set in the OEM table's add-on storage block repeats these nine events as A0h to A8h,
// with the offset in the low digit: 05h here is A5h there. They are separate copies and differ in
// places; Drive Presence has severity 2 here and 3 there. A change to one does not reach the
// other.
constexpr auto kDriveSlot = block(0x0D, kDiscrete, "Drive Slot (Bay)", "DRV", 0, {
    {0x00, kAny, 2, "Drive Presence"},
    {0x01, kAny, 3, "Drive Fault"},
    {0x02, kAny, 2, "Predictive Failure"},
    {0x03, kAny, 1, "Hot Spare"},
    {0x04, kAny, 1, "Consistency Check / Parity Check in progress"},
    {0x05, kAny, 3, "In Critical Array"},
    {0x06, kAny, 3, "In Failed Array"},
    {0x07, kAny, 1, "Rebuild/Remap in progress"},
    {0x08, kAny, 2, "Rebuild/Remap Aborted (was not completed normally)"},
});

constexpr auto kPostMemoryResize =
    block(0x0E, kDiscrete, "POST Memory Resize", "PMR", 0, {{0x00, kAny, 0, ""}});

// The blocks follow the order of the sensor types, with 08h left out. kSensorSpecificEnd comes
// after the last real block and has to stay there, as the end of the list.
constexpr auto kRows = join(kReserved, kTemperature, kVoltage, kCurrent, kFan, kChassisSecurity,
                            kPlatformSecurity, kProcessor, kPowerUnit, kCoolingDevice,
                            kOtherUnits, kMemory, kDriveSlot, kPostMemoryResize,
                            kSensorSpecificEnd);
// The fourteen blocks have 63 rows together; the remaining one comes from kSensorSpecificEnd. A
// new event row raises this number by one.
static_assert(kRows.size() == 64);

}  // namespace

// The count includes the closing row, so code that walks the table by count reaches that row too.
const EventTable<ipmi_event_sensor_types> sensor_specific_types1 = {kRows.data(),
                                                                    int(kRows.size())};

// Reads the count from the table, so it follows the rows without an edit here. It returns 64, one
// more than the number of event rows.
int getSpecEvent1Count() { return sensor_specific_types1.count; }
