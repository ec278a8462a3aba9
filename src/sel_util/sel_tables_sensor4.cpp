// Sensor-specific offsets of the sensor types 20h to 2Ch (26h, Monitor ASIC / IC, has no
// offsets). Slot states, watchdog 2 actions and version changes are generated from their
// lists: one row per state and value of event data 2.
#include "sel_tables.h"
#include "sel_tables_build.h"

namespace {

using namespace sel_tables_build;

// Carries on the SYS numbers after the Base OS Boot block, which ends at 65, and takes 66 to 71.
constexpr auto kOsStop = block(0x20, kDiscrete, "OS Stop / Shutdown", "SYS", 66, {
    {0x00, kAny, 3, "Critical stop during OS load / initialization"},
    {0x01, kAny, 3, "Run-time Critical Stop"},
    {0x02, kAny, 2, "OS Graceful Stop"},
    {0x03, kAny, 2, "OS Graceful Shutdown"},
    {0x04, kAny, 2, "Soft Shutdown initiated by PEF"},
    {0x05, kAny, 2, "Agent Not Responding"},
});

// Slot / Connector: offsets 00h to 09h, each with event data 2 = slot type 00h to 0Bh.
constexpr auto kSlot = [] {
    // The position is the event offset, 00h to 09h. A new state must go at the end, or the later
    // ones would answer to the wrong offset.
    constexpr const char* kStates[] = {
        "Fault status asserted",
        "Identify status asserted",
        "Slot / Connector Device installed/attached",
        "Slot / Connector Ready for Device Installation",
        "Slot / Connector Ready for Device Removal",
        "Slot Power is Off",
        "Slot / Connector Device Removal Request",
        "Interlock asserted",
        "Slot is Disabled",
        "Slot holds spare device",
    };
    // The position is the slot type in event data 2, 00h to 0Bh, so PCI Express at position 9
    // answers to 09h.
    constexpr const char* kSlotTypes[] = {
        "PCI",
        "Drive Array",
        "External Peripheral Connector",
        "Docking",
        "other standard internal expansion slot",
        "slot associated with entity specified by Entity ID for sensor",
        "AdvancedTCA",
        "DIMM/memory device",
        "FAN",
        "PCI Express",
        "SCSI (parallel)",
        "SATA/SAS",
    };
    // 10 states x 12 slot types = 120 rows. The size follows the lists, but the total asserted for
    // kRows does not and has to be changed by hand.
    std::array<EventRow, std::size(kStates) * std::size(kSlotTypes)> rows{};
    int n = 0;
    for (int offset = 0; offset < int(std::size(kStates)); ++offset) {
        for (int slotType = 0; slotType < int(std::size(kSlotTypes)); ++slotType, ++n) {
            // n is offset x 12 + slot type, and serves as index and identifier number. An
            // installed device (offset 02h) in a PCI Express slot (09h) is 2 x 12 + 9 = 33. A
            // thirteenth slot type would renumber the rows of every state but the first. Only the
            // fault state, offset 00h, has severity 2.
            rows[n] = eventRow(0x21, BYTE(offset), BYTE(slotType), kDiscrete, offset == 0 ? 2 : 1,
                               "SLOT", n, "Slot / Connector",
                               {kStates[offset], " - slot type: ", kSlotTypes[slotType]});
        }
    }
    return rows;
}();

// There is no row for offset 0Dh. The identifiers count rows and not offsets, so "Unknown", offset
// 0Eh, is number 13 and not 14. Filling the gap would move it to 14.
constexpr auto kAcpiState = block(0x22, kDiscrete, "System ACPI Power State", "ACPI", 0, {
    {0x00, kAny, 1, "S0 / G0 working"},
    {0x01, kAny, 1, "S1 sleeping with system hardware and processor context maintained"},
    {0x02, kAny, 1, "S2 sleeping, processor context lost"},
    {0x03, kAny, 1, "S3 sleeping, processor and hardware context lost, memory retained"},
    {0x04, kAny, 1, "S4 non-volatile sleep / suspend-to-disk"},
    {0x05, kAny, 1, "S5 / G2 soft-off"},
    {0x06, kAny, 1, "S4 / S5 soft-off, particular S4 / S5 state cannot be determined"},
    {0x07, kAny, 1, "G3 / Mechanical Off"},
    {0x08, kAny, 1, "Sleeping in an S1, S2, or S3 states"},
    {0x09, kAny, 1, "G1 sleeping"},
    {0x0A, kAny, 1, "S5 entered by override"},
    {0x0B, kAny, 1, "Legacy ON state"},
    {0x0C, kAny, 1, "Legacy OFF state"},
    {0x0E, kAny, 1, "Unknown"},
});

// Watchdog 2: the timer actions, each with event data 2 = interrupt type << 4 | timer use.
constexpr auto kWatchdog2 = [] {
    // The value is the event offset and differs from the position at the end: the timer interrupt
    // is offset 08h but the fifth entry, so its rows follow those of offset 03h without a gap in
    // the numbers.
    constexpr Named kActions[] = {
        {0x00, "Timer expired, status only"},
        {0x01, "Hard Reset"},
        {0x02, "Power Down"},
        {0x03, "Power Cycle"},
        {0x08, "Timer interrupt"},
    };
    // The high nibble of event data 2. The values 4h to Eh are not listed and get no rows.
    constexpr Named kInterrupts[] = {
        {0x0, "none"}, {0x1, "SMI"}, {0x2, "NMI"}, {0x3, "Messaging Interrupt"},
        {0xF, "unspecified"},
    };
    // The low nibble of event data 2. The list starts at 1h, so a byte whose low nibble is 0 has
    // no row.
    constexpr Named kTimerUses[] = {
        {0x1, "BIOS FRB2"}, {0x2, "BIOS/POST"}, {0x3, "OS Load"}, {0x4, "SMS/OS"},
        {0x5, "OEM"},       {0xF, "unspecified"},
    };
    // 5 actions x 5 interrupt types x 6 timer uses = 150 rows.
    std::array<EventRow, std::size(kActions) * std::size(kInterrupts) * std::size(kTimerUses)>
        rows{};
    int n = 0;
    for (const Named& action : kActions) {
        for (const Named& interrupt : kInterrupts) {
            for (const Named& use : kTimerUses) {
                // The identifiers start at 8 because Watchdog 1 holds the WDT numbers 0 to 7. A
                // hard reset with an NMI during OS load has event data 2 = 2h << 4 | 3h = 23h; its
                // row is 1 x 30 + 2 x 6 + 2 = 44 and its number 52. The last row has number 157.
                // The number comes from the list positions, so a new entry in any of the three
                // lists shifts the rows after it.
                rows[n] = eventRow(0x23, action.value, BYTE(interrupt.value << 4 | use.value),
                                   kDiscrete, 1, "WDT", 8 + n, "Watchdog 2",
                                   {action.text, " - interrupt type: ", interrupt.text,
                                    ", timer use at expiration: ", use.text});
                ++n;
            }
        }
    }
    return rows;
}();

// Keyed by the offset alone, with the PA numbers 0 to 3.
constexpr auto kPlatformAlert = block(0x24, kDiscrete, "Platform Alert", "PA", 0, {
    {0x00, kAny, 1, "Platform generated page"},
    {0x01, kAny, 1, "Platform generated LAN alert"},
    {0x02, kAny, 1, "Platform Event Trap generated"},
    {0x03, kAny, 1, "Platform generated SNMP trap, OEM format"},
});

constexpr auto kEntityPresence = block(0x25, kDiscrete, "Entity Presence", "EP", 0, {
    {0x00, kAny, 1, "Entity Present"},
    {0x01, kAny, 1, "Entity Absent"},
    {0x02, kAny, 1, "Entity Disabled"},
});

// Takes the LAN numbers 0 and 1. The System NIC rows, sensor type D0h, share the prefix and start
// at 2.
constexpr auto kLan = block(0x27, kDiscrete, "LAN", "LAN", 0, {
    {0x00, kAny, 2, "LAN Heartbeat Lost"},
    {0x01, kAny, 1, "LAN Heartbeat"},
});

// The last row is a second offset-01h row, for the storage controllers' events (event type
// 70h), which the decoder reaches as the second match.
constexpr auto kSubsystemHealth = block(0x28, kDiscrete, "Management Subsystem Health", "SUB", 0, {
    {0x00, kAny, 2, "Sensor access degraded or unavailable"},
    {0x01, kAny, 2, "Controller access degraded or unavailable"},
    {0x02, kAny, 1, "Management controller off-line"},
    {0x03, kAny, 1, "Management controller unavailable"},
    {0x04, kAny, 2, "Sensor failure"},
    {0x05, kAny, 2, "FRU failure"},
    {0x01, kAny, 3, "access degraded or unavailable"},
});

// The second set, the battery backup unit's (event type 70h), is reached as the second match.
constexpr auto kBattery = block(0x29, kDiscrete, "Battery", "BAT", 0, {
    {0x00, kAny, 2, "Battery low"},
    {0x01, kAny, 3, "Battery failed"},
    {0x02, kAny, 1, "Battery presence detected"},
    {0x00, kAny, 2, "BBU low"},
    {0x01, kAny, 3, "BBU failed"},
    {0x02, kAny, 1, "BBU presence"},
});

constexpr auto kSessionAudit = block(0x2A, kDiscrete, "Session Audit", "SA", 0, {
    {0x00, kAny, 1, "Session Activated"},
    {0x01, kAny, 1, "Session Deactivated"},
    {0x02, kAny, 1, "Invalid Username or Password"},
    {0x03, kAny, 1, "Invalid password disable"},
});

// Version Change: offsets 00h to 07h, each with event data 2 = version change type 00h to 17h;
// the identifier number is offset x 24 + type.
constexpr auto kVersionChange = [] {
    // The position is the event offset, 00h to 07h.
    constexpr const char* kChanges[] = {
        "Hardware change detected with associated Entity",
        "Firmware or software change detected with associated Entity",
        "Hardware incompatibility detected with associated Entity",
        "Firmware or software incompatibility detected with associated Entity",
        "Entity is of an invalid or unsupported hardware version",
        "Entity contains an invalid or unsupported firmware or software version",
        "Hardware Change detected with associated Entity was successful",
        "Software or F/W Change detected with associated Entity was successful",
    };
    // The position is the version change type in event data 2, 00h to 17h. The length also enters
    // each identifier number, so a 25th text would make offset 01h start at 25 instead of 24 and
    // move all later offsets too.
    constexpr const char* kChangeTypes[] = {
        "unspecified",
        "management controller device ID",
        "management controller firmware revision",
        "management controller device revision",
        "management controller manufacturer ID",
        "management controller IPMI version",
        "management controller auxiliary firmware ID",
        "management controller firmware boot block",
        "other management controller firmware",
        "system firmware (EFI / BIOS) change",
        "SMBIOS change",
        "operating system change",
        "operating system loader change",
        "service or diagnostic partition change",
        "management software agent change",
        "management software application change",
        "management software middleware change",
        "programmable hardware change (e.g. FPGA)",
        "board/FRU module change",
        "board/FRU component change",
        "board/FRU replaced with equivalent version",
        "board/FRU replaced with newer version",
        "board/FRU replaced with older version",
        "board/FRU hardware configuration change (e.g. strap, jumper, cable change)",
    };
    constexpr int kTypeCount = int(std::size(kChangeTypes));
    // 8 changes x 24 types = 192 rows, the largest block of this table.
    std::array<EventRow, std::size(kChanges) * std::size(kChangeTypes)> rows{};
    int n = 0;
    for (int offset = 0; offset < int(std::size(kChanges)); ++offset) {
        for (int type = 0; type < kTypeCount; ++type, ++n) {
            // The number equals n here, since both loops run over their full lists. A firmware
            // change (offset 01h) of the system firmware (type 09h) is 1 x 24 + 9 = 33.
            rows[n] = eventRow(0x2B, BYTE(offset), BYTE(type), kDiscrete, 1, "VER",
                               offset * kTypeCount + type, "Version Change",
                               {kChanges[offset], ", Version change type: ", kChangeTypes[type]});
        }
    }
    return rows;
}();

// Starts at 1 because the Other FRU row, sensor type 1Ah, has FRU number 0; the eight states take
// 1 to 8, each one above its offset.
constexpr auto kFruState = block(0x2C, kDiscrete, "FRU State", "FRU", 1, {
    {0x00, kAny, 1, "FRU Not Installed"},
    {0x01, kAny, 1, "FRU Inactive"},
    {0x02, kAny, 1, "FRU Activation Requested"},
    {0x03, kAny, 1, "FRU Activation In Progress"},
    {0x04, kAny, 1, "FRU Active"},
    {0x05, kAny, 1, "FRU Deactivation Requested"},
    {0x06, kAny, 1, "FRU Deactivation In Progress"},
    {0x07, kAny, 1, "FRU Communication Lost"},
});

// The order matters inside a block where offsets repeat: kSubsystemHealth and kBattery hold their
// second rows after the first ones, and the decoder tells them apart by which match comes first.
// Sorting the joined rows by text or severity would break that.
constexpr auto kRows =
    join(kOsStop, kSlot, kAcpiState, kWatchdog2, kPlatformAlert, kEntityPresence, kLan,
         kSubsystemHealth, kBattery, kSessionAudit, kVersionChange, kFruState,
         kSensorSpecificEnd);
// 516 event rows, of which 462 are generated by the three lambdas, and the end row. A longer list
// in a lambda resizes its array without an error, so this is the check that notices it.
static_assert(kRows.size() == 517);

}  // namespace

// Holds a pointer into the static kRows and its length, with the end row counted.
const EventTable<ipmi_event_sensor_types> sensor_specific_types4 = {kRows.data(),
                                                                    int(kRows.size())};

// Returns 517, the end row included.
int getSpecEvent4Count() { return sensor_specific_types4.count; }
