// Sensor-specific offsets of the sensor types 10h to 1Fh (19h, the chip set, has its rows in
// the OEM table).
#include "sel_tables.h"
#include "sel_tables_build.h"

namespace {

using namespace sel_tables_build;

// The columns are offset, event data 2, severity and text. kAny in the second column lets one row
// stand for its offset whatever event data 2 holds. The number after the prefix is the identifier
// of the first row, and the rows count up from it in list order, here 0 to 6. A row put in the
// middle therefore renumbers those below it.
constexpr auto kEventLogging = block(0x10, kDiscrete, "Event Logging Disabled", "EVNT", 0, {
    {0x00, kAny, 1, "Correctable Memory Error Logging Disabled"},
    {0x01, kAny, 1, "Event Type Logging Disabled"},
    {0x02, kAny, 1, "Log Area Reset/Cleared"},
    {0x03, kAny, 1, "All Event Logging Disabled"},
    {0x04, kAny, 2, "System Event Log (SEL) is full"},
    {0x05, kAny, 1, "System Event Log (SEL) is almost full"},
    {0x06, kAny, 1, "Correctable Machine Check Error Logging Disabled"},
});

// These eight rows take the WDT numbers 0 to 7. The Watchdog 2 rows, sensor type 23h, carry the
// same prefix and start at 8, so a row added here would repeat a number used there.
constexpr auto kWatchdog1 = block(0x11, kDiscrete, "Watchdog 1", "WDT", 0, {
    {0x00, kAny, 1, "BIOS Watchdog Reset"},
    {0x01, kAny, 1, "OS Watchdog Reset"},
    {0x02, kAny, 1, "OS Watchdog Shut Down"},
    {0x03, kAny, 1, "OS Watchdog Power Down"},
    {0x04, kAny, 1, "OS Watchdog Power Cycle"},
    {0x05, kAny, 1, "OS Watchdog NMI / Diagnostic Interrupt"},
    {0x06, kAny, 1, "OS Watchdog Expired, status only"},
    {0x07, kAny, 1, "OS Watchdog pre-timeout Interrupt, non-NMI"},
});

// System Event: three plain offsets, then the auxiliary log entries (offset 03h, event data 2
// = log entry action << 4 | log type), the PEF actions (04h, one bit of event data 2 each) and
// the time stamp clock synchronisations (05h, bit 7 second of pair, bit 0 SDR clock).
constexpr auto kSystemEvent = [] {
    constexpr const char* kType = "System Event";
    // The position is the log entry action, which goes into the high nibble of event data 2.
    constexpr const char* kActions[] = {
        "entry added",
        "Entry added because event did not be map to standard IPMI event",
        "Entry added along with one or more corresponding SEL entries",
        "Log cleared",
        "Log disabled",
        "Log enabled",
    };
    // The position is the log type, which goes into the low nibble of event data 2.
    constexpr const char* kLogTypes[] = {"MCA Log", "OEM 1", "OEM 2"};
    // The values are single bits, listed from bit 5 down to bit 0. The list order sets the
    // identifiers, so the interrupt action gets 21 and the alert 26.
    constexpr Named kPefActions[] = {
        {0x20, "Diagnostic Interrupt (NMI)"},
        {0x10, "OEM action"},
        {0x08, "Power cycle"},
        {0x04, "Reset"},
        {0x02, "Power off"},
        {0x01, "Alert"},
    };
    // The four combinations of bit 7 and bit 0, the two bits that the texts below are chosen by.
    constexpr BYTE kClockSynch[] = {0x00, 0x01, 0x80, 0x81};

    // 3 plain rows + 6 x 3 auxiliary log rows + 6 PEF actions + 4 clock rows = 31.
    std::array<EventRow, 31> rows{};
    int n = 0;
    // Captures rows and n by reference, so each call fills the next free row and uses its index as
    // the identifier number. The order of the calls below thus fixes the identifiers, and moving
    // one renumbers the rows after it.
    auto add = [&](BYTE offset, BYTE data, BYTE severity,
                   std::initializer_list<std::string_view> desc) {
        rows[n] = eventRow(0x12, offset, data, kDiscrete, severity, "SYS", n, kType, desc);
        ++n;
    };
    add(0x00, kAny, 1, {"System Reconfigured"});
    add(0x01, kAny, 1, {"OEM System Boot Event"});
    add(0x02, kAny, 2, {"Undetermined system hardware failure"});
    // The bounds 6 and 3 are the lengths of kActions and kLogTypes. A new text in either list also
    // needs its bound, the size of rows and the start numbers of the later SYS blocks changed.
    for (int action = 0; action < 6; ++action) {
        for (int logType = 0; logType < 3; ++logType) {
            // For example, action 2 with log type 1 gives event data 2 = 21h and lands in row 3 +
            // 2 x 3 + 1 = 10.
            add(0x03, BYTE(action << 4 | logType), 1,
                {"Entry added to Auxiliary Log - Log Entry Action: ", kActions[action],
                 ", Log Type: ", kLogTypes[logType]});
        }
    }
    for (const Named& action : kPefActions) {
        // Each row holds one bit alone, so a byte with two bits set, such as 21h, has no row of
        // its own.
        add(0x04, action.value, 1, {"PEF Action - ", action.text});
    }
    for (BYTE data : kClockSynch) {
        // The two tests choose the words from the same byte that keys the row: 80h reads as the
        // second event of the pair for the SEL clock, 01h as the first for the SDR clock.
        add(0x05, data, 1,
            {"Timestamp Clock Synch - first/second: event is ", (data & 0x80) ? "second" : "first",
             " of pair, Timestamp Clock Type: ", (data & 0x01) ? "SDR" : "SEL",
             " Timestamp Clock updated"});
    }
    // In a constant evaluation, reaching a throw is a compile error, so a wrong total stops the
    // build instead of leaving blank rows at the end of the table. Too many rows fail earlier, at
    // the out-of-range index in add.
    if (n != int(rows.size())) {
        throw "System Event rows miscounted";
    }
    return rows;
}();

// Severity follows the kind of fault and not the offset order: the correctable bus error has 2,
// the uncorrectable one 3.
constexpr auto kCriticalInterrupt = block(0x13, kDiscrete, "Critical Interrupt", "CI", 0, {
    {0x00, kAny, 2, "Front Panel NMI / Diagnostic Interrupt"},
    {0x01, kAny, 2, "Bus Timeout"},
    {0x02, kAny, 2, "I/O channel check NMI"},
    {0x03, kAny, 2, "Software NMI"},
    {0x04, kAny, 3, "PCI PERR"},
    {0x05, kAny, 3, "PCI SERR"},
    {0x06, kAny, 2, "EISA Fail Safe Timeout"},
    {0x07, kAny, 2, "Bus Correctable Error"},
    {0x08, kAny, 3, "Bus Uncorrectable Error"},
    {0x09, kAny, 3, "Fatal NMI (port 61h, bit 7)"},
    {0x0A, kAny, 3, "Bus Fatal Error"},
    {0x0B, kAny, 2, "Bus Degraded (bus operating in a degraded performance state)"},
});

constexpr auto kButton = block(0x14, kDiscrete, "Button / Switch", "SW", 0, {
    {0x00, kAny, 1, "Power Button pressed"},
    {0x01, kAny, 1, "Sleep Button pressed"},
    {0x02, kAny, 1, "Reset Button pressed"},
    {0x03, kAny, 1, "FRU latch open (Switch)"},
    {0x04, kAny, 1, "FRU service request button (Switch)"},
});

// The type has a single row, offset 00h at severity 0, which still gives the table its name and
// prefix. The types 16h, 17h, 18h, 1Ah and 1Ch follow the same pattern.
constexpr auto kModule = block(0x15, kDiscrete, "Module / Board", "MB", 0, {{0x00, kAny, 0, ""}});

constexpr auto kMicrocontroller = block(0x16, kDiscrete, "Microcontroller / Coprocessor", "MCU",
                                        0, {{0x00, kAny, 0, ""}});

constexpr auto kAddInCard = block(0x17, kDiscrete, "Add-in Card", "AIC", 0, {{0x00, kAny, 0, ""}});

constexpr auto kChassis = block(0x18, kDiscrete, "Chassis", "CHAS", 0, {{0x00, kAny, 0, ""}});

// Takes FRU number 0; the FRU State rows, sensor type 2Ch, go on from 1.
constexpr auto kOtherFru = block(0x1A, kDiscrete, "Other FRU", "FRU", 0, {{0x00, kAny, 0, ""}});

constexpr auto kCable = block(0x1B, kDiscrete, "Cable / Interconnect", "CABLE", 0, {
    {0x00, kAny, 1, "Cable/Interconnect is connected"},
    {0x01, kAny, 2, "Configuration Error - Incorrect cable connected / Incorrect interconnection"},
});

constexpr auto kTerminator = block(0x1C, kDiscrete, "Terminator", "TER", 0, {{0x00, kAny, 0, ""}});

// Offset 07h carries the restart cause in event data 2.
constexpr auto kSystemBoot = block(0x1D, kDiscrete, "System Boot / Restart Initiated", "SYS", 31, {
    {0x00, kAny, 1, "Initiated by power up"},
    {0x01, kAny, 1, "Initiated by hard reset"},
    {0x02, kAny, 1, "Initiated by warm reset"},
    {0x03, kAny, 1, "User requested PXE boot"},
    {0x04, kAny, 1, "Automatic boot to diagnostic"},
    {0x05, kAny, 1, "OS / run-time software initiated hard reset"},
    {0x06, kAny, 1, "OS / run-time software initiated warm reset"},
    {0x07, 0x00, 1, "System restart due to  unknown"},
    {0x07, 0x01, 1, "System restart - Chassis Control command"},
    {0x07, 0x02, 1, "System restart - reset via pushbutton"},
    {0x07, 0x03, 1, "System restart - power-up via power pushbutton"},
    {0x07, 0x04, 1, "System restart - watchdog expiration"},
    {0x07, 0x05, 1, "System restart - OEM"},
    {0x07, 0x06, 1,
     "System restart - automatic power-up on AC being applied due to 'always restore' power "
     "restore policy"},
    {0x07, 0x07, 1,
     "System restart - automatic power-up on AC being applied due to 'restore previous power "
     "state' power restore policy"},
    {0x07, 0x08, 1, "System restart - reset via PEF"},
    {0x07, 0x09, 1, "System restart - power-cycle via PEF"},
    {0x07, 0x0A, 1, "System restart - soft reset (e.g. CTRL-ALT-DEL)"},
    {0x07, 0x0B, 1, "System restart - power-up via RTC (system real time clock) wakeup"},
});

// The SYS numbers run on through several blocks: System Event has 0 to 30, System Boot 31 to 49
// with its 19 rows, so this block starts at 50. A row added to an earlier block means moving the
// start of each later one.
constexpr auto kBootError = block(0x1E, kDiscrete, "Boot Error", "SYS", 50, {
    {0x00, kAny, 2, "No bootable media"},
    {0x01, kAny, 1, "Non-bootable diskette left in drive"},
    {0x02, kAny, 2, "PXE Server not found"},
    {0x03, kAny, 2, "Invalid boot sector"},
    {0x04, kAny, 1, "Timeout waiting for user selection of boot source"},
});

// Goes on from the five boot error rows, 50 to 54, and takes 55 to 65. The OS Stop block, sensor
// type 20h, carries on at 66.
constexpr auto kOsBoot = block(0x1F, kDiscrete, "Base OS Boot / Installation Status", "SYS", 55, {
    {0x00, kAny, 1, "A: boot completed"},
    {0x01, kAny, 1, "C: boot completed"},
    {0x02, kAny, 1, "PXE boot completed"},
    {0x03, kAny, 1, "Diagnostic boot completed"},
    {0x04, kAny, 1, "CD-ROM boot completed"},
    {0x05, kAny, 1, "ROM boot completed"},
    {0x06, kAny, 1, "boot completed - boot device not specified"},
    {0x07, kAny, 1, "Base OS/Hypervisor Installation started"},
    {0x08, kAny, 1, "Base OS/Hypervisor Installation completed"},
    {0x09, kAny, 1, "Base OS/Hypervisor Installation aborted"},
    {0x0A, kAny, 1, "Base OS/Hypervisor Installation failed"},
});

// The blocks follow in order of sensor type, with the end row last. Their order here does not
// affect the identifiers, which each block has already fixed.
constexpr auto kRows =
    join(kEventLogging, kWatchdog1, kSystemEvent, kCriticalInterrupt, kButton, kModule,
         kMicrocontroller, kAddInCard, kChassis, kOtherFru, kCable, kTerminator, kSystemBoot,
         kBootError, kOsBoot, kSensorSpecificEnd);
// 106 event rows and the end row. A row added to or dropped from any block must be matched here.
static_assert(kRows.size() == 107);

}  // namespace

// Points into kRows, which has static storage, so nothing is copied or freed. The count includes
// the end row.
const EventTable<ipmi_event_sensor_types> sensor_specific_types3 = {kRows.data(),
                                                                    int(kRows.size())};

// Returns 107, the end row included.
int getSpecEvent3Count() { return sensor_specific_types3.count; }
